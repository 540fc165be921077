// The input module: SDL event translation, controllers, cursor and the frame's snapshot.
#include "engine/input/input_module.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_state.h"
#include "engine/input/sdl_event_hook.h"
#include "engine/platform/application.h"

namespace ostrel {

namespace {

// Scancodes name physical key positions, so the result does not depend on the keyboard layout. The
// ranges rely on Key listing letters, digits and function keys in SDL's order: SDL_SCANCODE_C is 2
// past A, giving Key::A + 2.
Key KeyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + (int(sc) - int(SDL_SCANCODE_A)));
    // SDL places 0 after 9, so this run covers only 1 to 9 and the switch handles 0; the keypad
    // digits are split the same way.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return Key(int(Key::Alpha1) + (int(sc) - int(SDL_SCANCODE_1)));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (int(sc) - int(SDL_SCANCODE_F1)));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return Key(int(Key::Keypad1) + (int(sc) - int(SDL_SCANCODE_KP_1)));
    switch (sc) {
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_RETURN2: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_LGUI: return Key::LeftSuper;
    case SDL_SCANCODE_RGUI: return Key::RightSuper;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
    case SDL_SCANCODE_GRAVE: return Key::BackQuote;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_CAPSLOCK: return Key::CapsLock;
    case SDL_SCANCODE_PRINTSCREEN: return Key::PrintScreen;
    case SDL_SCANCODE_SCROLLLOCK: return Key::ScrollLock;
    case SDL_SCANCODE_PAUSE: return Key::Pause;
    case SDL_SCANCODE_NUMLOCKCLEAR: return Key::Numlock;
    case SDL_SCANCODE_KP_0: return Key::Keypad0;
    case SDL_SCANCODE_KP_PERIOD: return Key::KeypadPeriod;
    case SDL_SCANCODE_KP_DIVIDE: return Key::KeypadDivide;
    case SDL_SCANCODE_KP_MULTIPLY: return Key::KeypadMultiply;
    case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
    case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
    case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
    case SDL_SCANCODE_APPLICATION: return Key::Menu;
    case SDL_SCANCODE_MENU: return Key::Menu;
    // Keys without a counterpart become Key::None.
    default: return Key::None;
    }
}

// Mapped case by case because the orders differ: SDL numbers left, middle, right, while
// MouseButton has left 0, right 1, middle 2. Other buttons give -1.
int MouseButtonFromSdl(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_X1: return MouseButton::Back;
    case SDL_BUTTON_X2: return MouseButton::Forward;
    default: return -1;
    }
}

// Controller buttons that act as keys. Several buttons may drive one key (B and Start both
// mean Escape); the key is held while any of them is.
struct PadKey {
    SDL_GameControllerButton button;
    Key key;
};
// PadKeyHeld and RefreshPadKeys both walk this table, so a new row needs no other change. Button
// values serve as bit positions in a 32-bit mask and must stay below 32.
constexpr PadKey kPadKeys[] = {
    {SDL_CONTROLLER_BUTTON_A, Key::E},       // interact
    {SDL_CONTROLLER_BUTTON_B, Key::Escape},  // back / pause
    {SDL_CONTROLLER_BUTTON_START, Key::Escape},
    {SDL_CONTROLLER_BUTTON_BACK, Key::Tab},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::UpArrow},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::DownArrow},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::LeftArrow},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::RightArrow},
};

bool PadKeyHeld(const InputModule::State& s, Key key) {
    // Looks at every pad and every row, so releasing B while Start is down still finds Escape
    // held, even when the two are on different controllers.
    for (const PadRecord& p : s.pads)
        for (const PadKey& m : kPadKeys)
            if (m.key == key && (p.buttons & (1u << m.button))) return true;
    return false;
}

void RefreshPadKeys(InputModule::State& s) {
    // Recomputes all mapped keys from the pads' button masks, so it has to run after a mask or the
    // pad list changes. Escape is written twice, with the same result.
    for (const PadKey& m : kPadKeys) s.SetKeySource(m.key, kSourcePad, PadKeyHeld(s, m.key));
}

// Window size for converting SDL's top-left / normalised coordinates.
void WindowSize(InputModule::State& s, Uint32 windowId, float& w, float& h) {
    // Tries the event's window first, then whichever has keyboard or mouse focus. If none is
    // found, the last known size is used.
    SDL_Window* win = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!win) win = SDL_GetKeyboardFocus();
    if (!win) win = SDL_GetMouseFocus();
    if (win) {
        int iw = 0, ih = 0;
        SDL_GetWindowSize(win, &iw, &ih);
        // An empty size is not stored, so the previous one goes on serving conversions.
        if (iw > 0 && ih > 0) {
            s.lastWindowWidth = float(iw);
            s.lastWindowHeight = float(ih);
        }
    }
    w = s.lastWindowWidth;
    h = s.lastWindowHeight;
}

void OpenController(InputModule::State& s, int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // A device index shifts as devices come and go, while the instance id stays with the
    // connection. Comparing ids stops a second record when the startup scan and an added event
    // report the same controller.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const PadRecord& p : s.pads)
        if (p.instanceId == id) return;  // already open
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Debug::LogWarning(std::string("Input: could not open game controller: ") + SDL_GetError());
        return;
    }
    PadRecord r;
    r.controller = c;
    r.instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    s.pads.push_back(r);
    s.activePad = r.instanceId;  // a controller plugged in is the one about to be used
    // SDL may return null here, and a std::string must not be built from null.
    const char* name = SDL_GameControllerName(c);
    Debug::Log(std::string("Input: game controller connected: ") + (name ? name : "unnamed"));
}

void CloseController(InputModule::State& s, SDL_JoystickID id) {
    auto it = std::find_if(s.pads.begin(), s.pads.end(), [&](auto& p) { return p.instanceId == id; });
    if (it == s.pads.end()) return;
    // The handle is closed while its record is still at hand; the iterator is not used after
    // PadRemoved.
    if (it->controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(it->controller));
    s.PadRemoved(id);
    // Must follow the removal: with the pad gone from the list, keys that only it held are now
    // released.
    RefreshPadKeys(s);
    Debug::Log("Input: game controller disconnected");
}

// The pointer leads into the pads vector, so it must not be kept across adding or removing a
// controller.
PadRecord* FindPad(InputModule::State& s, SDL_JoystickID id) {
    for (auto& p : s.pads)
        if (p.instanceId == id) return &p;
    return nullptr;
}

// Folds one SDL event into the frame's state. Motion and wheel add up over the frame's events,
// while keys, buttons and sticks take the latest value.
void HandleEvent(InputModule::State& s, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: Application::Quit(); break;
    case SDL_WINDOWEVENT:
        // Only the device's focus changes; the simulated focus is handed back as it was.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) s.SetFocus(true, s.simFocus);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) s.SetFocus(false, s.simFocus);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) break;  // auto-repeat is not a new press
        s.SetKeySource(KeyFromScancode(e.key.keysym.scancode), kSourceKeyboard, e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID || !s.focused()) break;  // touches come as touches
        float w, h;
        WindowSize(s, e.motion.windowID, w, h);
        // Several motion events can arrive in one frame, so they are summed. SDL's y grows
        // downwards, hence the minus sign.
        s.mouseDelta += Vec2(float(e.motion.xrel), -float(e.motion.yrel));
        // Flips to a bottom-left origin: in a window 720 high, SDL row 0 becomes 719 and row 719
        // becomes 0.
        s.mousePosition = Vec2(float(e.motion.x), h - 1.0f - float(e.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can also report a touch as a mouse click; taking both would count the same finger
        // twice.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        s.SetMouseSource(MouseButtonFromSdl(e.button.button), kSourceMouse, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID || !s.focused()) break;
        // With flipped ("natural") scrolling SDL delivers opposite signs, so multiplying by -1
        // restores the usual direction.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        // The precise values keep fractions of a notch from smooth wheels and trackpads.
        s.wheel += Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip;
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        float w, h;
        WindowSize(s, e.tfinger.windowID, w, h);
        // SDL gives finger positions as 0..1 from the top left. In a 1280 x 720 window, (0.25,
        // 0.25) becomes (320, 540).
        Vec2 pos(e.tfinger.x * w, (1.0f - e.tfinger.y) * h);
        // A finger is identified by device and finger id together, since the finger id alone need
        // not be unique across touch devices.
        TouchRecord* t = s.FindDeviceTouch(e.tfinger.touchId, e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            // A second down for a finger already tracked is ignored, so it cannot create a
            // duplicate touch.
            if (!t) s.TouchBegan(-1, pos, e.tfinger.pressure, false, e.tfinger.touchId, e.tfinger.fingerId);
        } else if (t && e.type == SDL_FINGERMOTION) {
            s.TouchMoved(*t, pos, e.tfinger.pressure);
        } else if (t) {
            // The lift carries a position of its own, so it is recorded before the touch ends.
            s.TouchMoved(*t, pos, e.tfinger.pressure);
            s.TouchEnded(*t);
        }
        break;
    }
    // Here "which" is a device index, but in the removed event below it is an instance id, so the
    // two handlers take different arguments.
    case SDL_CONTROLLERDEVICEADDED: OpenController(s, e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: CloseController(s, e.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION:
        if (PadRecord* p = FindPad(s, e.caxis.which)) {
            // The raw range is -32768..32767, so the lowest value would come out slightly under -1
            // and is clamped.
            float v = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
            // Only a stick pushed past half way makes its controller the active one, so slight
            // drift on a resting pad does not take over.
            if (std::fabs(v) > 0.5f) s.activePad = p->instanceId;
            // Y values keep SDL's sign, with down positive. Triggers fall through to the default
            // and are not stored.
            switch (e.caxis.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX: p->axes[0] = v; break;
            case SDL_CONTROLLER_AXIS_LEFTY: p->axes[1] = v; break;
            case SDL_CONTROLLER_AXIS_RIGHTX: p->axes[2] = v; break;
            case SDL_CONTROLLER_AXIS_RIGHTY: p->axes[3] = v; break;
            default: break;
            }
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (PadRecord* p = FindPad(s, e.cbutton.which)) {
            // Shifting a 32-bit value by 32 or more is undefined, so such buttons are skipped.
            if (e.cbutton.button >= 32) break;
            uint32_t bit = 1u << e.cbutton.button;
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                s.activePad = p->instanceId;
                // A press counts only with focus, but a release is always taken; otherwise a
                // button let go in the background would stay held.
                if (s.focused()) p->buttons |= bit;
            } else {
                p->buttons &= ~bit;
            }
            RefreshPadKeys(s);
        }
        break;
    default: break;
    }
}

// Hands the wanted cursor state to SDL when it changed (and only when SDL video is up).
void ApplyCursor(InputModule::State& s) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Depends on focus as well as the requested mode, so the lock is dropped on focus loss and
    // restored later without the game asking again.
    bool wantRelative = s.lockState == CursorLockMode::Locked && s.focused();
    if (wantRelative != s.appliedRelative) {
        // A failed switch-on leaves appliedRelative false, so it is tried again next frame.
        // Switching off is recorded whatever SDL returns.
        if (SDL_SetRelativeMouseMode(wantRelative ? SDL_TRUE : SDL_FALSE) == 0 || !wantRelative)
            s.appliedRelative = wantRelative;
    }
    bool wantGrab = s.lockState == CursorLockMode::Confined && s.focused();
    if (wantGrab != s.appliedGrab) {
        // Grabbing needs a window. Without one, a wanted grab stays pending for a later frame,
        // while a release is simply noted as done.
        if (SDL_Window* win = SDL_GetKeyboardFocus()) {
            SDL_SetWindowGrab(win, wantGrab ? SDL_TRUE : SDL_FALSE);
            s.appliedGrab = wantGrab;
        } else if (!wantGrab) {
            s.appliedGrab = false;
        }
    }
    // A locked cursor is hidden whatever the game set in cursorVisible.
    bool wantVisible = s.cursorVisible && s.lockState != CursorLockMode::Locked;
    if (!s.focused()) wantVisible = true;  // never leave the desktop without a pointer
    if (wantVisible != s.appliedVisible) {
        SDL_ShowCursor(wantVisible ? SDL_ENABLE : SDL_DISABLE);
        s.appliedVisible = wantVisible;
    }
}

}  // namespace

InputModule::InputModule() : state_(std::make_unique<State>()) {
    // Room for 64 commands up front, so ordinary use of the simulator does not reallocate
    // mid-frame.
    state_->queue.reserve(64);
    state_->applying.reserve(64);
}

InputModule::~InputModule() {
    State& s = *state_;
    // SDL_Quit (by the window's owner) frees controllers itself; close only while it is up.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (PadRecord& p : s.pads) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
        // Shut down only if this module started it, because another owner may still be using the
        // subsystem.
        if (s.controllerSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // SDL's cursor settings outlive this module, so the relative mode and hidden pointer it
        // applied are undone.
        if (s.appliedRelative) SDL_SetRelativeMouseMode(SDL_FALSE);
        if (!s.appliedVisible) SDL_ShowCursor(SDL_ENABLE);
    }
}

// Needs a running engine; the static input functions check Engine::exists() before coming here.
InputModule& InputModule::Ensure() { return Engine::current().GetOrAddModule<InputModule>(); }

// The order matters: last frame's values are reset, device events come in, simulated commands
// follow, then axes are computed from the final state and the cursor follows the resulting focus.
void InputModule::BeginFrame() {
    State& s = *state_;
    s.BeginFrameReset();
    // Without SDL video no events are polled, but simulated commands and axes below still run,
    // which is what headless use relies on.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (!s.controllersReady) {
            // Set before the attempt, so a failure is warned about once rather than every frame.
            s.controllersReady = true;
            if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
                // Connected controllers then arrive as CONTROLLERDEVICEADDED events.
                if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) s.controllerSubsystem = true;
                else Debug::LogWarning(std::string("Input: no game controller support: ") + SDL_GetError());
            } else {
                // Someone else started the subsystem: its device-added events may be gone.
                for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(s, i);
            }
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            HandleEvent(s, e);
            // Hooks run after the event is handled, so they see the updated state; they also
            // receive events that HandleEvent ignores.
            detail::DispatchSdlEvent(e);
        }
    }
    s.ApplySimCommands();
    // Unscaled time keeps the axes moving when the time scale is 0. The cap limits a long stall:
    // at 3 units per second, 1/3 s moves a smoothed axis by at most 1.
    float dt = Mathf::Clamp(Time::unscaledDeltaTime(), 0.0f, Time::kMaxDeltaTime);
    s.ComputeAxes(dt);
    ApplyCursor(s);
}

}  // namespace ostrel
