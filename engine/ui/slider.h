// engine/ui/slider.h — a value between minValue and maxValue picked by dragging a handle.
// Pressing on the track jumps the value to the pointer; dragging moves it (no drag threshold);
// left/right arrows (d-pad) step it while the slider is selected: by 1 with wholeNumbers, else
// by a tenth of the range. Every value is clamped to the range and rounded with wholeNumbers.
// SetValue fires onValueChanged(value) when the stored value changed — the same as a drag, so
// code that loads settings runs the player's handlers; SetValueWithoutNotify does not fire.
// fillRect (anchored from the start to the value) and handleRect (anchored at the value) are
// children of the track area whose rect defines the full travel.
#pragma once

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace ostrel {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // Changing the range or rounding re-clamps the value (firing when it changes).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool whole);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnMove(AxisEventData& e) override;
    void OnEnable() override;

private:
    float Validate(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    RectTransform* TrackRect() const;
    bool horizontal() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    }
    bool reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    float value_ = 0, min_ = 0, max_ = 1;
    bool whole_ = false;
    Vec2 grabOffset_;
};

}  // namespace ostrel
