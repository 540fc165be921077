// game/player/joysticks.h — what the on-screen joysticks publish for the player on phones.
// JoystickLeft publishes the movement deflection (length at most 1); JoystickRight accumulates
// the look yaw and pitch in degrees and receives the look sensitivity. The touch widgets
// themselves come with the phone controls; the statics are read by the player every step.
#pragma once

#include "engine/core/core.h"

namespace kelvane {

class JoystickLeft : public ostrel::Component {
public:
    static float positionX;
    static float positionY;
};

class JoystickRight : public ostrel::Component {
public:
    static float rotX;  // yaw, degrees
    static float rotY;  // pitch, degrees (positive looks up)
    static float positionX;
    static float positionY;
    float sensitivity = 1.0f;
};

}  // namespace kelvane
