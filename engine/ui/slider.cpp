/*
 * Maps a value in a configurable range to anchors of a fill and a handle, and maps pointer
 * positions and arrow keys back to a value. Changes to the value, the range or the rounding end in
 * Set, which validates, stores, redraws and then notifies. Pointer input works on a normalized 0
 * to 1 position along the track and passes through SetNormalizedValue. OnPointerDown prepares
 * grabOffset_ for the drags that follow.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace ostrel {

float Slider::Validate(float v) const {
    // The limits may be given in either order, so they are sorted before clamping.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = Mathf::Clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Validate(v);
    const bool changed = v != value_;
    value_ = v;
    // Redraws even when the value is unchanged, because a new minimum or maximum moves the handle
    // for the same value.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it counts as the start of the track.
    if (min_ == max_) return 0;
    return Mathf::InverseLerp(min_, max_, value_);
}

// With a range of 10 to 20, n = 0.25 gives 12.5, which whole numbers then round to 13.
void Slider::SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * Mathf::Clamp01(n)); }

void Slider::SetMinValue(float v) {
    min_ = v;
    // Moving both limits can fire twice: from 0..1 at value 0, a minimum of 10 first clamps to 1,
    // and a maximum of 20 then clamps to 10.
    Set(value_, true);
}
void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}
void Slider::SetWholeNumbers(bool whole) {
    whole_ = whole;
    Set(value_, true);
}

RectTransform* Slider::TrackRect() const {
    // The handle's parent wins over the fill's, as grabOffset_ is measured in that same space.
    if (RectTransform* h = handleRect.get()) return h->parentRect();
    if (RectTransform* f = fillRect.get()) return f->parentRect();
    return nullptr;
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int axis = horizontal() ? 0 : 1;
    if (RectTransform* f = fillRect.get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        // The fill grows from the far end when reversed: n = 0.3 spans 0.7 to 1 instead of 0 to
        // 0.3.
        if (reversed()) (axis == 0 ? mn.x : mn.y) = 1 - n;
        else (axis == 0 ? mx.x : mx.y) = n;
        f->anchorMin = mn;
        f->anchorMax = mx;
    }
    if (RectTransform* h = handleRect.get()) {
        const float a = reversed() ? 1 - n : n;
        Vec2 mn{0, 0}, mx{1, 1};
        (axis == 0 ? mn.x : mn.y) = a;
        (axis == 0 ? mx.x : mx.y) = a;
        h->anchorMin = mn;
        h->anchorMax = mx;
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* track = TrackRect();
    if (!track) track = &RectTransform::Of(gameObject());
    const RectGeometry g = track->geometry();
    // The offset is a full vector, but only its part along the slider's axis is read below.
    const Vec2 local = g.ScreenToLocal(e.position) - grabOffset_;
    const int axis = horizontal() ? 0 : 1;
    const float start = axis == 0 ? g.local.x : g.local.y;
    const float len = axis == 0 ? g.local.width : g.local.height;
    if (len <= 0) return;
    float n = ((axis == 0 ? local.x : local.y) - start) / len;
    if (reversed()) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable()) return;
    Selectable::OnPointerDown(e);
    grabOffset_ = {};
    RectTransform* h = handleRect.get();
    // A hidden handle cannot be grabbed, so a press at its place counts as a press on the track.
    if (h && h->gameObject().activeInHierarchy() && h->ContainsScreenPoint(e.position)) {
        // Grabbed the handle: keep the grab point under the pointer, no jump.
        RectTransform* track = TrackRect();
        if (track) {
            const RectGeometry tg = track->geometry();
            const Vec2 hc = tg.ScreenToLocal(h->worldRect().center());
            grabOffset_ = tg.ScreenToLocal(e.position) - hc;
        }
    } else {
        UpdateDrag(e);  // click on the track jumps there
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable() || !isActiveAndEnabled()) return;
    UpdateDrag(e);
}

void Slider::OnMove(AxisEventData& e) {
    if (!IsInteractable() || !isActiveAndEnabled()) {
        Selectable::OnMove(e);
        return;
    }
    const float step = whole_ ? 1.0f : (max_ - min_) * 0.1f;
    const bool h = horizontal();
    const float sign = reversed() ? -1.0f : 1.0f;
    if (h && (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right)) {
        SetValue(value_ + (e.moveDir == MoveDirection::Right ? step : -step) * sign);
    } else if (!h && (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down)) {
        SetValue(value_ + (e.moveDir == MoveDirection::Up ? step : -step) * sign);
    } else {
        // Moves across the slider's axis change the focus, while moves along it are used up here
        // even at the end of the range.
        Selectable::OnMove(e);
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

}  // namespace ostrel
