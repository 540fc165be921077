/*
 * Funnels clicks, submits and code changes through one setter that stores the state, syncs the
 * mark and only then notifies listeners.
 */
#include "engine/ui/toggle.h"

namespace ostrel {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    const bool changed = on != isOn_;
    isOn_ = on;
    // Runs even when the state is unchanged, so a mark assigned after construction still gets
    // matched to it.
    UpdateMark();
    if (changed && notify) onValueChanged.Invoke(on);
}

void Toggle::UpdateMark() {
    if (Graphic* g = graphic.get()) g->enabled = isOn_;
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateMark();
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable() || !isActiveAndEnabled()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnSubmit() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    FlashPressed();
    SetIsOn(!isOn_);
}

}  // namespace ostrel
