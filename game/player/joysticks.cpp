// game/player/joysticks.cpp
#include "game/player/joysticks.h"

namespace kelvane {
float JoystickLeft::positionX = 0;
float JoystickLeft::positionY = 0;
float JoystickRight::rotX = 0;
float JoystickRight::rotY = 0;
float JoystickRight::positionX = 0;
float JoystickRight::positionY = 0;
}  // namespace kelvane
