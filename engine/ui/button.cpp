/*
 * Turns a left click or a submit into one onClick call, provided the button is interactable,
 * active and enabled.
 */
#include "engine/ui/button.h"

namespace ostrel {

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::OnSubmit() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    FlashPressed();
    onClick.Invoke();
}

}  // namespace ostrel
