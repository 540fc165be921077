// Input, Cursor and InputSimulator: the static faces of the current engine's input module.
#include "engine/input/input.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/cursor.h"
#include "engine/input/input_simulator.h"
#include "engine/input/input_state.h"

namespace ostrel {

namespace {

// Null only when no engine exists. Otherwise the module is created on demand, so even a plain
// query can add it to the engine.
InputModule::State* Current() {
    if (!Engine::exists()) return nullptr;
    return &InputModule::Ensure().state();
}

// Null stands for "not pressed", which lets the key queries share one test. It covers a missing
// engine, lost focus and a key code outside 1..kKeyCount - 1.
const ButtonState* KeyState(Key key) {
    InputModule::State* s = Current();
    int i = int(key);
    if (!s || !s->focused() || i <= 0 || i >= kKeyCount) return nullptr;
    return &s->keys[size_t(i)];
}

const ButtonState* MouseState(int button) {
    InputModule::State* s = Current();
    if (!s || !s->focused() || button < 0 || button >= MouseButton::Count) return nullptr;
    return &s->mouse[size_t(button)];
}

// Simulated input changes nothing at once: it waits here until the module's BeginFrame applies the
// queue. Without an engine the command is dropped.
void Queue(SimCommand c) {
    if (InputModule::State* s = Current()) s->queue.push_back(std::move(c));
}

}  // namespace

// --- Input ---

float Input::GetAxis(std::string_view name) {
    InputModule::State* s = Current();
    return s ? s->AxisValue(name, false) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
    InputModule::State* s = Current();
    // The flag selects the raw value; GetAxis passes false for the smoothed one.
    return s ? s->AxisValue(name, true) : 0.0f;
}
bool Input::GetKey(Key key) {
    const ButtonState* b = KeyState(key);
    return b && b->held();
}
bool Input::GetKeyDown(Key key) {
    const ButtonState* b = KeyState(key);
    return b && b->down;
}
bool Input::GetKeyUp(Key key) {
    const ButtonState* b = KeyState(key);
    return b && b->up;
}
bool Input::anyKey() {
    InputModule::State* s = Current();
    if (!s || !s->focused()) return false;
    for (const auto& k : s->keys)
        if (k.held()) return true;
    for (const auto& b : s->mouse)
        if (b.held()) return true;
    return false;
}
bool Input::anyKeyDown() {
    InputModule::State* s = Current();
    // Reads one flag kept for the frame, where anyKey has to scan every key and button.
    return s && s->focused() && s->anyDown;
}
bool Input::GetMouseButton(int button) {
    const ButtonState* b = MouseState(button);
    return b && b->held();
}
bool Input::GetMouseButtonDown(int button) {
    const ButtonState* b = MouseState(button);
    return b && b->down;
}
Vec2 Input::mousePosition() {
    InputModule::State* s = Current();
    // Not tied to focus, unlike the wheel: the last stored position is still returned while the
    // window is unfocused.
    return s ? s->mousePosition : Vec2();
}
Vec2 Input::mouseScrollDelta() {
    InputModule::State* s = Current();
    return s && s->focused() ? s->wheel : Vec2();
}
int Input::touchCount() {
    InputModule::State* s = Current();
    return s && s->focused() ? int(s->touches.size()) : 0;
}
Touch Input::GetTouch(int index) {
    // touchCount() is 0 without an engine or focus, so every index is refused then and Current()
    // below cannot be null.
    if (index < 0 || index >= touchCount()) {
        Debug::LogError("Input.GetTouch: index " + std::to_string(index) + " out of range");
        return {};
    }
    return Current()->touches[size_t(index)].touch;
}
bool Input::hasFocus() {
    InputModule::State* s = Current();
    // With no engine the answer is true, whereas the pressed and motion queries fall back to false
    // or zero.
    return !s || s->focused();
}
int Input::connectedControllers() {
    InputModule::State* s = Current();
    // Not tied to focus: controllers stay listed while the window is in the background.
    return s ? int(s->pads.size()) : 0;
}
bool Input::activeControllerLost() {
    InputModule::State* s = Current();
    return s && s->activePadLost;
}
void Input::SetMoveKeys(Key forward, Key back, Key left, Key right) {
    if (InputModule::State* s = Current()) s->moveKeys = {forward, back, left, right};
}

// --- Cursor ---

void Cursor::SetLockState(CursorLockMode mode) {
    if (InputModule::State* s = Current()) s->lockState = mode;  // handed to SDL at BeginFrame
}
CursorLockMode Cursor::lockState() {
    InputModule::State* s = Current();
    // Reports the mode the game asked for, not what SDL currently applies; the two differ while
    // the window is unfocused.
    return s ? s->lockState : CursorLockMode::None;
}
CursorVisibility& CursorVisibility::operator=(bool value) {
    // Only stores the wish. ApplyCursor combines it with lock mode and focus, so this can read
    // true while a locked cursor is hidden.
    if (InputModule::State* s = Current()) s->cursorVisible = value;
    return *this;
}
CursorVisibility::operator bool() const {
    InputModule::State* s = Current();
    return s ? s->cursorVisible : true;
}

// --- InputSimulator ---

using K = SimCommand::Kind;

void InputSimulator::SetAxis(std::string_view axisName, float value) {
    // The name is copied into a string because the command outlives the caller's view. Fields left
    // out keep their defaults, and designated initialisers must follow SimCommand's declaration
    // order.
    Queue({.kind = K::SetAxis, .axis = std::string(axisName), .value = value});
}
void InputSimulator::ReleaseAxis(std::string_view axisName) {
    Queue({.kind = K::ReleaseAxis, .axis = std::string(axisName)});
}
// Nothing here schedules a release, so the key stays down until a later command lifts it.
void InputSimulator::PressKey(Key key) { Queue({.kind = K::KeyDown, .key = key}); }
void InputSimulator::ReleaseKey(Key key) { Queue({.kind = K::KeyUp, .key = key}); }
void InputSimulator::TapKey(Key key) {
    // Both commands are queued now, but the release carries a one-frame delay, so the key is seen
    // held for a frame before its up edge.
    PressKey(key);
    Queue({.kind = K::KeyUp, .key = key, .delayFrames = 1});  // released in the frame after
}
void InputSimulator::MoveMouse(Vec2 d) { Queue({.kind = K::MouseMove, .v = d}); }
void InputSimulator::SetMousePosition(Vec2 p) { Queue({.kind = K::MousePosition, .v = p}); }
void InputSimulator::PressMouseButton(int b) { Queue({.kind = K::MouseDown, .id = b}); }
void InputSimulator::ReleaseMouseButton(int b) { Queue({.kind = K::MouseUp, .id = b}); }
void InputSimulator::ScrollWheel(Vec2 n) { Queue({.kind = K::Wheel, .v = n}); }
void InputSimulator::BeginTouch(int id, Vec2 p) {
    // Negative ids are kept apart from simulated fingers: the input module begins touches from a
    // real device with id -1.
    if (id < 0) {
        Debug::LogError("InputSimulator.BeginTouch: finger ids are >= 0");
        return;
    }
    Queue({.kind = K::TouchBegin, .id = id, .v = p});
}
void InputSimulator::MoveTouch(int id, Vec2 p) { Queue({.kind = K::TouchMove, .id = id, .v = p}); }
void InputSimulator::EndTouch(int id) { Queue({.kind = K::TouchEnd, .id = id}); }
// The flag travels in the integer id field, 1 for focused and 0 for not.
void InputSimulator::SetFocus(bool focused) { Queue({.kind = K::Focus, .id = focused ? 1 : 0}); }
void InputSimulator::ReleaseAll() { Queue({.kind = K::ReleaseAll}); }
void InputSimulator::ConnectController(int id) { Queue({.kind = K::PadConnect, .id = id}); }
void InputSimulator::DisconnectController(int id) { Queue({.kind = K::PadDisconnect, .id = id}); }

}  // namespace ostrel
