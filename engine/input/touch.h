// engine/input/touch.h — one finger on the screen, as Input::GetTouch reports it.
// Positions are window pixels with the origin at the bottom-left corner (y up), like the UI.
// A touch is Began in the first frame it is seen, Moved or Stationary while held, and Ended
// (or Canceled, when the window loses focus) in exactly one frame before it disappears.
// fingerId is small and stable for the life of the touch; ids are reused after it ends.
#pragma once

#include "engine/core/math.h"

namespace ostrel {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // window pixels, origin bottom-left
    Vec2 deltaPosition;  // movement since the previous frame, pixels
    TouchPhase phase = TouchPhase::Began;
    float pressure = 1.0f;
};

}  // namespace ostrel
