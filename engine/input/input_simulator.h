// engine/input/input_simulator.h — scripted input for tests and automation (no SDL needed).
// Every call is queued and takes effect at the start of the next frame, exactly like a device
// event would: PressKey(E) then Step() gives one frame with GetKeyDown(E); the key stays held
// (no further key-down) until ReleaseKey. Simulated and real devices are separate sources of
// the same keys, so releasing a simulated key never releases a real one. SetFocus(false) makes
// the game see an unfocused window (all input blocked, held keys released).
//   InputSimulator::SetAxis("Horizontal", 1);  InputSimulator::MoveMouse({40, 0});  h.Step();
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace ostrel {

class InputSimulator {
public:
    // Forces an axis to `value` (both GetAxis and GetAxisRaw) until ReleaseAxis / ReleaseAll.
    static void SetAxis(std::string_view axisName, float value);
    static void ReleaseAxis(std::string_view axisName);

    static void PressKey(Key key);
    static void ReleaseKey(Key key);
    // Press now, release one frame later: one frame with GetKeyDown and GetKey.
    static void TapKey(Key key);

    // Relative motion in pixels (+y up), seen as "Mouse X"/"Mouse Y" in the next frame; moves
    // the pointer position too while the cursor is not locked.
    static void MoveMouse(Vec2 deltaPixels);
    // Absolute pointer position, window pixels from the bottom-left (no motion delta).
    static void SetMousePosition(Vec2 positionPixels);
    static void PressMouseButton(int button);
    static void ReleaseMouseButton(int button);
    static void ScrollWheel(Vec2 notches);

    // Fingers by the caller's ids (>= 0); positions in window pixels from the bottom-left.
    static void BeginTouch(int fingerId, Vec2 positionPixels);
    static void MoveTouch(int fingerId, Vec2 positionPixels);
    static void EndTouch(int fingerId);

    // The window gains or loses focus.
    static void SetFocus(bool focused);

    // A game controller with this id is plugged in (it becomes the active one) / pulled out.
    static void ConnectController(int id);
    static void DisconnectController(int id);

    // Releases every simulated key, button, touch and axis override.
    static void ReleaseAll();
};

}  // namespace ostrel
