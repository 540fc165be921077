// engine/ui/rect_transform.h — the layout rectangle of a UI object.
// A UI object is an ordinary GameObject with a RectTransform added beside its Transform. The
// rectangle is computed from the parent chain's RectTransforms: the anchors are fractions of
// the parent's rect, the pivot a fraction of this rect, anchoredPosition the pivot's offset
// from the anchor reference point, sizeDelta the size beyond the anchors' span. Units are
// canvas units (the 1920×1080 reference space of the root Canvas); world values are window
// pixels, origin bottom-left. The core Transform mirrors the pivot (its position() is the pivot
// in window pixels) and writes to it are adopted into anchoredPosition the next time the rect is
// computed; rotation is ignored, localScale x/y scales around the pivot. Read geometry() first.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace ostrel {

class Canvas;
class GameObject;

enum class RectAxis { Horizontal = 0, Vertical = 1 };

// Where a rect sits on screen: its pivot in window pixels, pixels per local unit, and the rect
// relative to the pivot in local units.
struct RectGeometry {
    Vec2 worldPivot;
    Vec2 scale{1, 1};
    Rect local;
    Rect world() const {
        return {worldPivot.x + local.x * scale.x, worldPivot.y + local.y * scale.y, local.width * scale.x,
                local.height * scale.y};
    }
    Vec2 LocalToScreen(Vec2 p) const { return {worldPivot.x + p.x * scale.x, worldPivot.y + p.y * scale.y}; }
    Vec2 ScreenToLocal(Vec2 p) const {
        return {scale.x != 0 ? (p.x - worldPivot.x) / scale.x : 0.0f,
                scale.y != 0 ? (p.y - worldPivot.y) / scale.y : 0.0f};
    }
};

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;     // pivot offset from the anchor reference point, canvas units
    Vec2 sizeDelta{100, 100};  // size minus the anchors' span, canvas units

    // This rect relative to its pivot, in local (canvas) units.
    Rect rect() const { return geometry().local; }
    // Full placement, computed from the parent chain now.
    RectGeometry geometry() const;
    // The rect in window pixels.
    Rect worldRect() const { return geometry().world(); }
    // Corners in window pixels: bottom-left, top-left, top-right, bottom-right (z = 0).
    void GetWorldCorners(Vec3 corners[4]) const;
    // The pivot in window pixels; SetPosition moves the rect so its pivot lands there.
    Vec2 position() const { return geometry().worldPivot; }
    void SetPosition(Vec2 screen);
    bool ContainsScreenPoint(Vec2 screen) const { return worldRect().Contains(screen); }
    Vec2 ScreenToLocalPoint(Vec2 screen) const { return geometry().ScreenToLocal(screen); }

    // Offsets of the lower-left / upper-right corners from their anchors.
    Vec2 offsetMin() const { return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
    Vec2 offsetMax() const { return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)}; }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Makes the rect's size along `axis` equal to `size`, keeping anchors and pivot.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Fills the parent, `inset` units in from every edge.
    void Stretch(float inset = 0);

    // Nearest Canvas on this object or an ancestor; nullptr outside any canvas.
    Canvas* canvas() const;
    // The RectTransform of the parent object, if it has one.
    RectTransform* parentRect() const;

    // The RectTransform of `go`, added if missing.
    static RectTransform& Of(GameObject& go);

    // --- used by the layout system (engine/ui/layout.*) ---
    float layoutMin[2] = {0, 0}, layoutPreferred[2] = {0, 0}, layoutFlexible[2] = {0, 0};
    bool drivenByLayout[2] = {false, false};  // a layout group sets this axis
    int layoutStamp[2] = {-1, -1};            // layout pass that last measured this rect

private:
    RectGeometry Compute(const RectGeometry* parentGeom) const;
    void AdoptTransformEdit() const;
    void WriteTransform(Vec2 pivotInParent) const;
    friend class UIModule;
    mutable Vec3 written_;  // local position last written to the Transform
    mutable bool wroteOnce_ = false;
};

}  // namespace ostrel
