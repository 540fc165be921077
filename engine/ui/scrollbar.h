// engine/ui/scrollbar.h — a draggable bar that shows and sets a scroll position.
// value 0..1 is the handle's position along the track (BottomToTop: 0 bottom, 1 top, as a
// vertical ScrollRect's verticalNormalizedPosition), size 0..1 the handle's share of the
// track. Dragging the handle moves it with the pointer; pressing the track jumps the handle's
// centre there. onValueChanged fires on changed values, from code (SetValue) as from the user.
#pragma once

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace ostrel {

enum class ScrollbarDirection { BottomToTop, TopToBottom, LeftToRight, RightToLeft };

class Scrollbar : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    Ref<RectTransform> handleRect;  // child of the track (sliding area)
    ScrollbarDirection direction = ScrollbarDirection::BottomToTop;
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float size() const { return size_; }
    void SetSize(float s);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnMove(AxisEventData& e) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void DragTo(const PointerEventData& e);
    bool vertical() const {
        return direction == ScrollbarDirection::BottomToTop || direction == ScrollbarDirection::TopToBottom;
    }
    bool reversed() const {
        return direction == ScrollbarDirection::TopToBottom || direction == ScrollbarDirection::RightToLeft;
    }
    float value_ = 0, size_ = 0.2f;
    float grabOffset_ = 0;  // pointer minus handle centre along the axis, track units
};

}  // namespace ostrel
