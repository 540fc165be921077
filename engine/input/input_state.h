// engine/input/input_state.h — engine-internal: the input module's state and its mutators.
// Included only by engine/input/*.cpp. Devices (SDL events, simulator commands) change the
// state only through the Apply* functions, which keep the per-frame edges consistent: a key is
// "down this frame" when its combined held state goes from up to held, whichever device did it.
// Everything a query reads is gated by `focused()`.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/input/cursor.h"
#include "engine/input/input_module.h"
#include "engine/input/key.h"
#include "engine/input/touch.h"

namespace ostrel {

// Which devices hold a key or button (bit set).
enum InputSource : uint8_t { kSourceKeyboard = 1, kSourcePad = 2, kSourceSim = 4, kSourceMouse = 8 };

struct ButtonState {
    uint8_t sources = 0;
    bool down = false;  // went from released to held this frame
    bool up = false;    // went from held to released this frame
    bool held() const { return sources != 0; }
};

struct TouchRecord {
    Touch touch;
    bool endPending = false;  // ended in the frame it began: report Ended next frame
    bool simulated = false;
    int64_t deviceId = 0;  // SDL touch device and finger (real touches)
    int64_t deviceFinger = 0;
};

struct PadRecord {
    void* controller = nullptr;  // SDL_GameController*
    int32_t instanceId = -1;
    float axes[4] = {0, 0, 0, 0};  // left x, left y (down +), right x, right y (down +): -1..1
    uint32_t buttons = 0;          // bit per SDL_GameControllerButton
};

// Queued simulator commands, applied at the next BeginFrame in call order.
struct SimCommand {
    enum class Kind : uint8_t {
        SetAxis,
        ReleaseAxis,
        KeyDown,
        KeyUp,
        MouseMove,
        MousePosition,
        MouseDown,
        MouseUp,
        Wheel,
        TouchBegin,
        TouchMove,
        TouchEnd,
        Focus,
        ReleaseAll,
        PadConnect,
        PadDisconnect
    };
    Kind kind;
    std::string axis;
    float value = 0;
    Key key = Key::None;
    int id = 0;  // mouse button or finger id; focus flag
    Vec2 v;
    int delayFrames = 0;  // > 0: applied that many frames later (TapKey's release)
};

struct InputModule::State {
    std::array<ButtonState, kKeyCount> keys{};
    std::array<ButtonState, MouseButton::Count> mouse{};
    bool anyDown = false;

    Vec2 mousePosition;
    Vec2 mouseDelta;  // pixels this frame, +y up
    Vec2 wheel;       // notches this frame

    std::vector<TouchRecord> touches;
    std::vector<PadRecord> pads;
    // The controller the player used last (or plugged in last); -1 none. activePadLost is set
    // for one frame when that controller disconnects.
    int32_t activePad = -1;
    bool activePadLost = false;
    // Walking keys (forward, back, left, right); the arrows always walk as well.
    std::array<Key, 4> moveKeys{Key::W, Key::S, Key::A, Key::D};

    // Axis values of this frame (computed at the end of BeginFrame).
    float horizontalSmoothed = 0, verticalSmoothed = 0;
    float horizontal = 0, vertical = 0, horizontalRaw = 0, verticalRaw = 0;
    float mouseX = 0, mouseY = 0, scroll = 0;
    std::vector<std::pair<std::string, float>> axisOverrides;
    std::vector<std::string> unknownAxesLogged;

    std::vector<SimCommand> queue;
    std::vector<SimCommand> applying;  // swapped with queue while applying (no allocation)

    bool deviceFocus = true;  // the SDL window (always true headless)
    bool simFocus = true;     // the simulator's word
    bool focused() const { return deviceFocus && simFocus; }

    CursorLockMode lockState = CursorLockMode::None;
    bool cursorVisible = true;
    // What was last handed to SDL.
    bool appliedRelative = false;
    bool appliedGrab = false;
    bool appliedVisible = true;

    bool controllersReady = false;     // controller support was set up (first frame with video)
    bool controllerSubsystem = false;  // we initialised SDL's game controller subsystem
    float lastWindowHeight = 0, lastWindowWidth = 0;

    // --- mutators (input_state.cpp) ---
    void BeginFrameReset();
    void SetButtonSource(ButtonState& b, uint8_t source, bool held);
    void SetKeySource(Key key, uint8_t source, bool held);
    void SetMouseSource(int button, uint8_t source, bool held);
    void SetFocus(bool deviceFocus, bool simFocus);
    // Forgets a controller (its SDL handle is closed by the caller); notes a lost active pad.
    void PadRemoved(int32_t instanceId);
    void ReleaseEverything();
    void ReleaseSource(uint8_t source);
    // Touches: `fingerId` < 0 asks for a fresh small id (real devices).
    void TouchBegan(int fingerId, Vec2 pos, float pressure, bool simulated, int64_t dev, int64_t devFinger);
    void TouchMoved(TouchRecord& t, Vec2 pos, float pressure);
    void TouchEnded(TouchRecord& t);
    TouchRecord* FindSimTouch(int fingerId);
    TouchRecord* FindDeviceTouch(int64_t dev, int64_t finger);
    void ApplySimCommands();
    void ComputeAxes(float dt);
    float AxisValue(std::string_view name, bool raw);
};

}  // namespace ostrel
