// engine/ui/pointer_event_data.h — what an event handler learns about a pointer.
// One PointerEventData lives per pointer (the mouse, each finger) from press to release, so
// handlers may keep nothing but read it during the call. Positions are window pixels, origin
// bottom-left, y up. pointerId: -1 the left mouse button, -2 right, -3 middle; touches use
// their finger id (0, 1, ...). pointerPress / pointerDrag are the objects that took the press
// and the drag; Use() marks the event consumed (ScrollRect reads it for nested scrolling).
#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace ostrel {

class GameObject;

enum class InputButton { Left, Right, Middle };

class PointerEventData {
public:
    int pointerId = -1;
    InputButton button = InputButton::Left;
    Vec2 position;       // now
    Vec2 delta;          // since the previous event of this pointer
    Vec2 pressPosition;  // where it went down
    Vec2 scrollDelta;    // wheel steps (y > 0 = away from the user)
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;  // a handler of OnInitializePotentialDrag may clear it
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last click
    bool isTouch = false;

    Ref<GameObject> pointerEnter;           // object under the pointer (topmost graphic's object)
    Ref<GameObject> pointerPress;           // object that handled the press (or the click target)
    Ref<GameObject> rawPointerPress;        // object hit at the press
    Ref<GameObject> pointerDrag;            // object receiving drags
    Ref<GameObject> pointerCurrentRaycast;  // graphic object hit by the latest raycast

    void Use() { used_ = true; }
    bool used() const { return used_; }
    void Reset() { used_ = false; }

private:
    bool used_ = false;
};

// Keyboard/gamepad navigation direction.
enum class MoveDirection { None, Left, Up, Right, Down };

struct AxisEventData {
    MoveDirection moveDir = MoveDirection::None;
    Vec2 moveVector;
};

}  // namespace ostrel
