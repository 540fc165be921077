/*
 * Turns pointer drags, track presses and arrow keys into a value from 0 to 1 and shows it by
 * writing the handle's anchors. Value changes go through Set, which clamps, stores, moves the
 * handle and then notifies. A press records in grabOffset_ where the handle was caught and later
 * drags subtract it, so OnPointerDown has to come before OnDrag.
 */
#include "engine/ui/scrollbar.h"

namespace ostrel {

// The value and the handle are updated before the event, so a listener that reads value() sees the
// new state, and one that sets the same value again does not fire it a second time.
void Scrollbar::Set(float v, bool notify) {
    v = Mathf::Clamp01(v);
    const bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::SetSize(float s) {
    size_ = Mathf::Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    const float v = reversed() ? 1 - value_ : value_;
    // The handle slides only over what its own size leaves free: value 0.5 with size 0.2 starts at
    // 0.5 * 0.8 = 0.4 and ends at 0.6.
    const float start = v * (1 - size_);
    Vec2 mn{0, 0}, mx{1, 1};
    const int axis = vertical() ? 1 : 0;
    (axis == 0 ? mn.x : mn.y) = start;
    (axis == 0 ? mx.x : mx.y) = start + size_;
    h->anchorMin = mn;
    h->anchorMax = mx;
}

void Scrollbar::DragTo(const PointerEventData& e) {
    RectTransform* h = handleRect.get();
    RectTransform* track = h ? h->parentRect() : &RectTransform::Of(gameObject());
    if (!track) return;
    const RectGeometry g = track->geometry();
    const Vec2 local = g.ScreenToLocal(e.position);
    const int axis = vertical() ? 1 : 0;
    const float start = axis == 0 ? g.local.x : g.local.y;
    const float len = axis == 0 ? g.local.width : g.local.height;
    const float travel = len * (1 - size_);
    // A handle as long as the track has no travel, and the division below needs a positive one.
    if (travel <= 0) return;
    // Handle centre wanted at the pointer minus the grab offset.
    const float centre = (axis == 0 ? local.x : local.y) - grabOffset_ - start;
    // Inverts UpdateVisuals: on a 100-unit track with size 0.2, a centre at 50 gives (50 - 10) /
    // 80 = 0.5.
    float v = (centre - len * size_ * 0.5f) / travel;
    if (reversed()) v = 1 - v;
    SetValue(v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable()) return;
    Selectable::OnPointerDown(e);
    grabOffset_ = 0;
    RectTransform* h = handleRect.get();
    if (h && h->ContainsScreenPoint(e.position)) {
        RectTransform* track = h->parentRect();
        if (track) {
            const RectGeometry g = track->geometry();
            const Vec2 p = g.ScreenToLocal(e.position), c = g.ScreenToLocal(h->worldRect().center());
            grabOffset_ = vertical() ? p.y - c.y : p.x - c.x;
        }
    } else {
        DragTo(e);
    }
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::OnDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable() || !isActiveAndEnabled()) return;
    DragTo(e);
}

void Scrollbar::OnMove(AxisEventData& e) {
    const bool v = vertical();
    // A reversed bar negates the step, so the handle still moves the way the key points.
    const float step = 0.1f * (reversed() ? -1.0f : 1.0f);
    if (IsInteractable() && v && (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down))
        SetValue(value_ + (e.moveDir == MoveDirection::Up ? step : -step));
    else if (IsInteractable() && !v && (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right))
        SetValue(value_ + (e.moveDir == MoveDirection::Right ? step : -step));
    else Selectable::OnMove(e);
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

}  // namespace ostrel
