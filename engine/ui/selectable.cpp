/*
 * Derives one visual state from the control's flags and fades the target graphic to that state's
 * tint, and picks the control that takes the focus on a directional move. Event handlers set the
 * pointer and selection flags and refresh the tint at once, while Update refreshes it again each
 * frame to catch changes that arrive without an event. Enabling registers the control with the
 * UIModule, whose list the automatic neighbour search walks, and disabling takes it out again.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_module.h"

namespace ostrel {

// The tints are copied out of the theme, so changing one control's colors leaves the others alone.
ColorBlock ColorBlock::Default() {
    const Theme& t = Theme::current();
    return {t.normalTint, t.highlightedTint, t.pressedTint, t.selectedTint, t.disabledTint, 0.1f};
}

Selectable::Selectable() : colors(ColorBlock::Default()) {}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // Walks from this object up to the root, and one enabled group that is not interactable is
    // enough to block the control. A group with ignoreParentGroups still has its own say before it
    // ends the walk.
    for (Transform* t = &transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

SelectionState Selectable::currentSelectionState() const {
    // The order of the tests is the priority: disabled beats pressed, pressed beats highlighted,
    // and a focused control under the pointer shows as highlighted. Focus is shown only while the
    // event system asks for it.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_ || Time::unscaledTime() < flashUntil_) return SelectionState::Pressed;
    if (isPointerInside_) return SelectionState::Highlighted;
    if (hasSelection_) {
        const EventSystem* es = EventSystem::current();
        if (es && es->showsFocus()) return SelectionState::Selected;
    }
    return SelectionState::Normal;
}

void Selectable::UpdateVisual(bool instant) {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    g->CrossFadeColor(c, colors.fadeDuration, instant);
}

void Selectable::Select() {
    // hasSelection_ is not touched here; it follows in OnSelect and OnDeselect.
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable()) return;
    if (navigation.mode != NavigationMode::None) Select();
    isPointerDown_ = true;
    UpdateVisual(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // Interactability is not tested, so a control disabled in the middle of a press still drops
    // its pressed flag on release.
    if (e.button != InputButton::Left) return;
    isPointerDown_ = false;
    UpdateVisual(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    UpdateVisual(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    UpdateVisual(false);
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    UpdateVisual(false);
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    UpdateVisual(false);
}

void Selectable::FlashPressed() { flashUntil_ = Time::unscaledTime() + colors.fadeDuration + 0.05f; }

Selectable* Selectable::FindSelectable(MoveDirection dir) const {
    if (navigation.mode == NavigationMode::None || dir == MoveDirection::None) return nullptr;
    if (navigation.mode == NavigationMode::Explicit) {
        Ref<Selectable> r;
        switch (dir) {
        case MoveDirection::Up: r = navigation.selectOnUp; break;
        case MoveDirection::Down: r = navigation.selectOnDown; break;
        case MoveDirection::Left: r = navigation.selectOnLeft; break;
        case MoveDirection::Right: r = navigation.selectOnRight; break;
        default: break;
        }
        Selectable* s = r.get();
        // An unusable explicit neighbour ends the search with nullptr; neither its own neighbours
        // nor the automatic search are tried.
        return (s && s->isActiveAndEnabled() && s->IsInteractable()) ? s : nullptr;
    }
    auto* ui = Engine::exists() ? Engine::current().FindModule<UIModule>() : nullptr;
    if (!ui) return nullptr;
    const Vec2 d = dir == MoveDirection::Up     ? Vec2{0, 1}
                   : dir == MoveDirection::Down ? Vec2{0, -1}
                   : dir == MoveDirection::Left ? Vec2{-1, 0}
                                                : Vec2{1, 0};
    const Rect from = RectTransform::Of(gameObject()).worldRect();
    // Start from the edge facing the direction, so wide rows still reach their neighbours.
    const Vec2 origin{from.center().x + d.x * from.width * 0.5f, from.center().y + d.y * from.height * 0.5f};
    const Canvas* layer = UIModule::LayerOf(gameObject());
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : ui->selectables()) {
        if (s == this || !s->isActiveAndEnabled() || !s->IsInteractable()) continue;
        if (s->navigation.mode == NavigationMode::None) continue;
        if (UIModule::LayerOf(s->gameObject()) != layer) continue;
        const Rect r = RectTransform::Of(s->gameObject()).worldRect();
        const Vec2 v = r.center() - origin;
        const float dot = Vec2::Dot(d, v);
        // Drops controls behind the starting edge or level with it.
        if (dot <= 0) continue;
        // This equals the cosine of the angle divided by the distance, so near and straight ahead
        // wins. A control 100 units ahead scores 100 / 10000 = 0.01, while one 100 ahead and 100
        // aside scores 100 / 20000 = 0.005. On a tie the one listed first stays.
        const float score = dot / std::max(1e-3f, v.SqrLength());
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

void Selectable::OnMove(AxisEventData& e) {
    if (Selectable* next = FindSelectable(e.moveDir)) next->Select();
}

void Selectable::OnEnable() {
    Engine::current().GetOrAddModule<UIModule>().RegisterSelectable(this);
    UpdateVisual(true);
}

void Selectable::OnDisable() {
    // The engine or the module may already be gone during shutdown, so neither is created here.
    if (Engine::exists())
        if (auto* ui = Engine::current().FindModule<UIModule>()) ui->UnregisterSelectable(this);
    // Without this, a control disabled while held would still look pressed when enabled again.
    isPointerDown_ = isPointerInside_ = false;
}

void Selectable::Update() {
    UpdateVisual(!updatedOnce_);
    updatedOnce_ = true;
}

}  // namespace ostrel
