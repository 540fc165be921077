// engine/ui/toggle.h — an on/off control with a check mark.
// SetIsOn changes the state and fires onValueChanged(newValue) when it changed, exactly as a
// click does, so code that fills settings from a saved record runs the same handlers as the
// player's click; SetIsOnWithoutNotify changes it silently. The check mark graphic is drawn
// exactly while the toggle is on.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace ostrel {

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Ref<Graphic> graphic;  // the check mark
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void OnEnable() override;

private:
    void Set(bool on, bool notify);
    void UpdateMark();
    bool isOn_ = false;
};

}  // namespace ostrel
