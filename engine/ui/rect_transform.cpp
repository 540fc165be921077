/*
 * Turns anchors, pivot, anchoredPosition and sizeDelta into a placement on screen, working down
 * from the root canvas or the window. Nothing is cached: each geometry() call recomputes the whole
 * parent chain. Reading also writes, despite the const: Compute first adopts outside moves of the
 * Transform, then stores the new pivot there. The setters change only the anchor fields, so the
 * Transform follows at the next read.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"

namespace ostrel {

// Looks at the direct parent only: a plain object in between ends the chain, and Compute then
// places the rect against the window.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

RectTransform& RectTransform::Of(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
    return go.AddComponent<RectTransform>();
}

// Before the first write there is nothing to compare with, so a local position set earlier is
// overwritten. After it, the difference counts as a move: written x 10, found 25, adds 15 to
// anchoredPosition.x.
void RectTransform::AdoptTransformEdit() const {
    if (!wroteOnce_) return;
    const Vec3 lp = transform().localPosition();
    if (lp.x != written_.x || lp.y != written_.y) {
        // Someone moved the Transform (e.g. SetPosition in window pixels): keep that placement.
        auto* self = const_cast<RectTransform*>(this);
        self->anchoredPosition += Vec2{lp.x - written_.x, lp.y - written_.y};
        written_ = lp;
    }
}

void RectTransform::WriteTransform(Vec2 pivotInParent) const {
    const Vec3 lp = transform().localPosition();
    const Vec3 want{pivotInParent.x, pivotInParent.y, lp.z};
    if (!wroteOnce_ || lp.x != want.x || lp.y != want.y) transform().SetLocalPosition(want);
    written_ = want;
    wroteOnce_ = true;
}

// A caller that already holds the parent's geometry can pass it to save the walk up the chain; it
// must be that of parentRect().
RectGeometry RectTransform::Compute(const RectGeometry* parentGeom) const {
    RectGeometry g;
    const Vec3 ls = transform().localScale();
    Canvas* own = gameObject().GetComponent<Canvas>();
    // The layout fields of a root canvas are overwritten on every call, so edits to them do not
    // last. A 1280×720 window at scaleFactor 0.5 gives a size of 2560×1440 units and a pivot at
    // pixel (640, 360).
    if (own && own->isRootCanvas()) {
        // The root canvas covers the window; its units are reference pixels.
        const float sf = own->scaleFactor();
        const float w = float(Screen::width()), h = float(Screen::height());
        auto* self = const_cast<RectTransform*>(this);
        self->anchorMin = self->anchorMax = Vec2{0, 0};
        self->pivot = Vec2{0.5f, 0.5f};
        self->sizeDelta = Vec2{w / sf, h / sf};
        self->anchoredPosition = Vec2{w * 0.5f, h * 0.5f};
        g.scale = Vec2{sf, sf};
        g.worldPivot = Vec2{w * 0.5f, h * 0.5f};
        g.local = Rect(-w / sf * 0.5f, -h / sf * 0.5f, w / sf, h / sf);
        const Vec3 want{w * 0.5f, h * 0.5f, 0};
        if (transform().localPosition() != want) transform().SetLocalPosition(want);
        if (ls.x != sf || ls.y != sf) transform().SetLocalScale({sf, sf, 1});
        written_ = want;
        wroteOnce_ = true;
        return g;
    }

    RectGeometry parent;
    if (parentGeom) {
        parent = *parentGeom;
    } else if (RectTransform* p = parentRect()) {
        parent = p->geometry();
    } else {
        // Outside any canvas: the parent is the window at one pixel per unit.
        parent.worldPivot = Vec2{0, 0};
        parent.scale = Vec2{1, 1};
        parent.local = Rect(0, 0, float(Screen::width()), float(Screen::height()));
    }

    // Must come before anchoredPosition is read below and before WriteTransform, which would erase
    // the outside move.
    AdoptTransformEdit();
    const Rect& pr = parent.local;
    // Anchors 0 and 1 across a parent 1920 wide span 1920, so a sizeDelta.x of -20 gives a width
    // of 1900. Equal anchors span nothing, and sizeDelta is then the size itself.
    const Vec2 aMin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
    const Vec2 aMax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
    const Vec2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
    const Vec2 ref{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};
    const Vec2 pivotInParent = ref + anchoredPosition;
    WriteTransform(pivotInParent);

    g.worldPivot = parent.LocalToScreen(pivotInParent);
    g.scale = Vec2{parent.scale.x * ls.x, parent.scale.y * ls.y};
    g.local = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    return g;
}

RectGeometry RectTransform::geometry() const { return Compute(nullptr); }

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
    const Rect r = worldRect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::SetPosition(Vec2 screen) {
    const RectGeometry g = geometry();
    if (g.scale.x == 0 || g.scale.y == 0) return;
    // The parent's scale maps anchoredPosition units to pixels.
    const Vec3 ls = transform().localScale();
    // g.scale includes this object's own localScale, which does not affect where its pivot goes,
    // so it is divided out. With parent scale 0.5 and own scale 2, a move of 10 pixels adds 20
    // units.
    const Vec2 parentScale{ls.x != 0 ? g.scale.x / ls.x : g.scale.x, ls.y != 0 ? g.scale.y / ls.y : g.scale.y};
    anchoredPosition += Vec2{(screen.x - g.worldPivot.x) / parentScale.x, (screen.y - g.worldPivot.y) / parentScale.y};
}

// Moves the lower-left corner and keeps the opposite one: with pivot 0.5 and d.x = 10 the width
// shrinks by 10 and the pivot shifts by 5, so the right edge stays.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 d = v - offsetMin();
    sizeDelta -= d;
    anchoredPosition += Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += Vec2{d.x * pivot.x, d.y * pivot.y};
}

// The anchors' span already supplies part of the size: in a parent 400 wide with anchors 0.25 and
// 0.75 it is 200, so asking for 250 stores a sizeDelta of 50.
void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const int a = int(axis);
    RectTransform* p = parentRect();
    const Rect pr = p ? p->rect() : Rect(0, 0, float(Screen::width()), float(Screen::height()));
    const float parentSize = a == 0 ? pr.width : pr.height;
    const float span = a == 0 ? (anchorMax.x - anchorMin.x) : (anchorMax.y - anchorMin.y);
    (a == 0 ? sizeDelta.x : sizeDelta.y) = size - parentSize * span;
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsetMin({inset, inset});
    SetOffsetMax({-inset, -inset});
}

}  // namespace ostrel
