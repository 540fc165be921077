// engine/input/input.h — what the game reads about the player's hands, once per frame.
// Everything here is a snapshot taken at the start of the frame (the input module's BeginFrame):
// values are the same in FixedUpdate, Update, routines and LateUpdate of that frame, and the
// edges (GetKeyDown / GetKeyUp / GetMouseButtonDown / Up) last exactly that one frame.
// While the window has no focus every query reads as "nothing pressed, no motion".
// Axes: see engine/input/README.md for their scales. Drive it in tests with InputSimulator.
#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/input/key.h"
#include "engine/input/touch.h"

namespace ostrel {

class Input {
public:
    // "Horizontal", "Vertical": keyboard (A/D, W/S and the arrows) smoothed towards -1..1 at
    // 3 units/s (snapping through 0 on reversal), or the left stick (already analogue).
    // "Mouse X", "Mouse Y": this frame's mouse motion in pixels x 0.1 (+Y is up), plus the
    // right stick as a turn rate. "Mouse ScrollWheel": wheel notches this frame x 0.1.
    // An unknown name logs one error and reads 0.
    static float GetAxis(std::string_view axisName);
    // Like GetAxis without the keyboard smoothing: -1, 0 or 1 for keys.
    static float GetAxisRaw(std::string_view axisName);

    static bool GetKey(Key key);      // held now
    static bool GetKeyDown(Key key);  // went down this frame (a held key goes down once)
    static bool GetKeyUp(Key key);    // went up this frame
    static bool anyKey();             // some key or mouse button is held
    static bool anyKeyDown();         // some key or mouse button went down this frame

    // Buttons numbered as ostrel::MouseButton (0 left, 1 right, 2 middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    // Window pixels, origin bottom-left.
    static Vec2 mousePosition();
    // Wheel notches this frame (x sideways, y away from the player positive).
    static Vec2 mouseScrollDelta();

    static int touchCount();
    // Touches in the order they began; an index out of range gives a default Touch and logs.
    static Touch GetTouch(int index);

    // The game window has keyboard focus (always true headless, unless the simulator says not).
    static bool hasFocus();
    // Game controllers currently connected.
    static int connectedControllers();
    // True in the frame the controller the player was using (the last one that sent input or
    // was plugged in) disconnected. A controller plugged in mid-game is read at once.
    static bool activeControllerLost();
    // The physical keys that walk (forward, back, left, right) for "Horizontal"/"Vertical";
    // W, S, A, D until changed; the arrow keys always walk as well. Per engine.
    static void SetMoveKeys(Key forward, Key back, Key left, Key right);
};

}  // namespace ostrel
