// engine/ui/button.h — a pressable control.
// onClick fires once per click: press and release over the button with the left button or a
// finger, or Return/Space/gamepad A while it is selected — never while it is not interactable.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace ostrel {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
};

}  // namespace ostrel
