/*
 * Scrolls by changing the content's anchoredPosition, with distances measured in viewport-local
 * units by Bounds. Drag, wheel and inertia all go through MoveContent, then Clamp, then
 * NotifyIfMoved, which updates the scrollbar and fires the event. LateUpdate repeats the clamp and
 * the notification each frame, so changes in content size are picked up too. It also samples the
 * velocity during a drag that inertia spends after release.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace ostrel {

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return &RectTransform::Of(gameObject());
}

// Content corners go through window pixels into viewport units, so the two may differ in scale or
// parent. Without content both rects are equal, which reads as nothing to scroll.
void ScrollRect::Bounds(Rect& view, Rect& contentRect) const {
    RectTransform* v = View();
    const RectGeometry vg = v->geometry();
    view = vg.local;
    contentRect = view;
    if (RectTransform* c = content.get()) {
        const Rect w = c->worldRect();
        const Vec2 a = vg.ScreenToLocal(w.min()), b = vg.ScreenToLocal(w.max());
        contentRect = Rect::MinMax(a.x, a.y, b.x, b.y);
    }
}

float ScrollRect::verticalNormalizedPosition() const {
    Rect view, c;
    Bounds(view, c);
    const float hidden = c.height - view.height;
    // Content that fits, give or take half a unit, counts as being at the top; this also keeps the
    // division below away from zero. With content 1000 high in a view of 400, hidden is 600, and
    // an offset of 150 gives 0.75.
    if (hidden <= 0.5f) return 1.0f;
    const float offset = c.yMax() - view.yMax();  // how far the top is scrolled away
    return Mathf::Clamp01(1.0f - offset / hidden);
}

float ScrollRect::horizontalNormalizedPosition() const {
    Rect view, c;
    Bounds(view, c);
    const float hidden = c.width - view.width;
    if (hidden <= 0.5f) return 0.0f;
    return Mathf::Clamp01((view.x - c.x) / hidden);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    Rect view, c;
    Bounds(view, c);
    const float hidden = std::max(0.0f, c.height - view.height);
    const float wantOffset = (1.0f - Mathf::Clamp01(v)) * hidden;
    const float offset = c.yMax() - view.yMax();
    // Positive y moves the content up and reveals what is lower down. With 600 hidden, v = 0.75
    // wants an offset of 150.
    MoveContent({0, wantOffset - offset});
    velocity_ = {};
    NotifyIfMoved();
}

void ScrollRect::MoveContent(Vec2 localDelta) {
    RectTransform* c = content.get();
    if (!c) return;
    // Content's anchoredPosition is in its parent's units; the viewport is that parent normally.
    const RectGeometry vg = View()->geometry();
    const RectGeometry pg = c->parentRect() ? c->parentRect()->geometry() : vg;
    // Converts viewport units to the units of the content's parent: at viewport scale 1 and parent
    // scale 2, 10 units become 5. The ratio is 1 when the viewport is the parent.
    const float kx = pg.scale.x != 0 ? vg.scale.x / pg.scale.x : 1.0f;
    const float ky = pg.scale.y != 0 ? vg.scale.y / pg.scale.y : 1.0f;
    if (!horizontal) localDelta.x = 0;
    if (!vertical) localDelta.y = 0;
    c->anchoredPosition += Vec2{localDelta.x * kx, localDelta.y * ky};
}

void ScrollRect::Clamp() {
    if (movementType != ScrollMovement::Clamped || !content) return;
    Rect view, c;
    Bounds(view, c);
    Vec2 d;
    if (vertical) {
        const float hidden = std::max(0.0f, c.height - view.height);
        const float offset = c.yMax() - view.yMax();
        // The offset stays within 0 and hidden: with 600 hidden, 650 is pulled back by 50. Content
        // shorter than the view has hidden 0 and so sits at the top.
        const float clamped = Mathf::Clamp(offset, 0.0f, hidden);
        d.y = clamped - offset;
        if (d.y != 0) velocity_.y = 0;
    }
    if (horizontal) {
        const float hidden = std::max(0.0f, c.width - view.width);
        const float offset = view.x - c.x;
        const float clamped = Mathf::Clamp(offset, 0.0f, hidden);
        // This offset grows as the content moves left, hence the minus sign: a gap of 20 at the
        // left edge gives offset -20 and d.x = -20.
        d.x = -(clamped - offset);
        if (d.x != 0) velocity_.x = 0;
    }
    if (d.x != 0 || d.y != 0) MoveContent(d);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // A press stops a running glide even if no drag follows.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
    dragging_ = true;
    // From the press point, so the content stays under the finger across the drag threshold.
    dragStartLocal_ = View()->ScreenToLocalPoint(e.pressPosition);
    contentStart_ = content->anchoredPosition;
    prevContentPos_ = contentStart_;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    const Vec2 now = View()->ScreenToLocalPoint(e.position);
    // Each event starts again from the position at the start of the drag, so movement lost to the
    // clamp does not build up: after pulling 80 units past an edge, the content moves again only
    // once the pointer has come back those 80.
    content->anchoredPosition = contentStart_;
    MoveContent(now - dragStartLocal_);
    Clamp();
    NotifyIfMoved();
}

// velocity_ is left as it is, so LateUpdate carries on with it as inertia.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    Vec2 d = e.scrollDelta;
    if (vertical && !horizontal && d.y == 0) d.y = d.x;  // a sideways wheel scrolls a list too
    // Wheel away from the player shows what is above: the content moves down.
    MoveContent({-d.x * scrollSensitivity, -d.y * scrollSensitivity});
    velocity_ = {};
    Clamp();
    NotifyIfMoved();
    e.Use();
}

void ScrollRect::OnEnable() {
    prevContentPos_ = content ? content->anchoredPosition : Vec2{};
    // Taking the current position as already notified keeps enabling from firing onValueChanged by
    // itself.
    lastNotified_ = normalizedPosition();
}

void ScrollRect::OnScrollbarChanged(float v) {
    if (vertical) SetVerticalNormalizedPosition(v);
}

void ScrollRect::SyncScrollbar() {
    // Runs again whenever verticalScrollbar is replaced, so the old bar loses its listener before
    // the new one gets it.
    if (hookedScrollbar_.get() != verticalScrollbar.get()) {
        if (Scrollbar* old = hookedScrollbar_.get()) old->onValueChanged.RemoveListener(scrollbarListener_);
        hookedScrollbar_ = verticalScrollbar;
        scrollbarListener_ = 0;
        if (Scrollbar* sb = verticalScrollbar.get()) {
            Ref<ScrollRect> self(this);
            scrollbarListener_ = sb->onValueChanged.AddListener([self](float v) {
                if (ScrollRect* s = self.get()) s->OnScrollbarChanged(v);
            });
        }
    }
    if (Scrollbar* sb = verticalScrollbar.get()) {
        Rect view, c;
        Bounds(view, c);
        sb->SetSize(c.height > 0 ? Mathf::Clamp01(view.height / c.height) : 1.0f);
        // A notifying setter would come back through OnScrollbarChanged, which clears the velocity
        // and would end every glide.
        sb->SetValueWithoutNotify(verticalNormalizedPosition());
    }
}

void ScrollRect::NotifyIfMoved() {
    const Vec2 n = normalizedPosition();
    SyncScrollbar();
    if (n != lastNotified_) {
        // Stored before the event fires, so a handler that sets the position again does not get
        // the same value twice.
        lastNotified_ = n;
        onValueChanged.Invoke(n);
    }
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    if (!dragging_ && inertia && (velocity_.x != 0 || velocity_.y != 0) && dt > 0) {
        MoveContent(velocity_ * dt);
        // Raising the rate to dt makes the decay independent of frame rate: 0.135 remains after
        // one second, whether in one step or in two halves of about 0.367 each.
        velocity_ = velocity_ * std::pow(decelerationRate, dt);
        if (velocity_.Length() < 1.0f) velocity_ = {};
    }
    Clamp();
    if (dragging_ && dt > 0) {
        // Velocity in viewport units per second, from the content's movement this frame.
        const Vec2 moved = c->anchoredPosition - prevContentPos_;
        // Blends towards the newest sample to smooth jitter: at dt = 0.02 the weight is 0.2, so 10
        // units moved (500 per second) lift a velocity of 0 to 100. Sampling after Clamp means
        // pushing against an edge adds no speed.
        velocity_ = Vec2::Lerp(velocity_, moved / dt, 10.0f * dt);
    }
    if (!inertia) velocity_ = {};
    prevContentPos_ = c->anchoredPosition;
    NotifyIfMoved();
}

}  // namespace ostrel
