// engine/ui/scroll_rect.h — a viewport that scrolls a larger content rect.
// The content (a child of the viewport, usually pivoted at its top) moves under the viewport
// by mouse wheel (scrollSensitivity canvas units per notch), by dragging anywhere on it (with
// inertia after release) and by the optional vertical scrollbar. Clamped movement keeps the
// content's edges at or beyond the viewport's, and content shorter than the viewport sits at
// the top. verticalNormalizedPosition is 1 at the top and 0 at the bottom; setting it (e.g.
// to 1 to show a document from its start) fires onValueChanged like scrolling does. The
// viewport (with a RectMask2D) clips drawing and pointer hits of the content.
#pragma once

#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/ui_event.h"

namespace ostrel {

enum class ScrollMovement { Clamped, Unrestricted };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    static constexpr int kExecutionOrder = 100;  // after the content's own updates

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // defaults to this object's rect
    bool horizontal = false;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    float scrollSensitivity = 60.0f;  // canvas units per wheel notch
    Ref<Scrollbar> verticalScrollbar;
    UIEvent<Vec2> onValueChanged;  // normalized position (x, y)

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const;
    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    void OnEnable() override;
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // Content bounds and view bounds in viewport-local units.
    void Bounds(Rect& view, Rect& contentRect) const;
    void MoveContent(Vec2 localDelta);
    void Clamp();
    void SyncScrollbar();
    void NotifyIfMoved();
    void OnScrollbarChanged(float v);

    bool dragging_ = false;
    Vec2 dragStartLocal_, contentStart_;
    Vec2 velocity_;
    Vec2 prevContentPos_;
    Vec2 lastNotified_;
    Ref<Scrollbar> hookedScrollbar_;
    int scrollbarListener_ = 0;
};

}  // namespace ostrel
