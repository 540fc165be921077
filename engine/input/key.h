// engine/input/key.h — the keys the game can ask about.
// Keys name physical positions on a US layout: Key::E is the key labelled E on a US keyboard,
// whatever layout the player types with (WASD and E stay where the hand expects them on
// AZERTY or Russian layouts). Gamepad buttons are mapped onto a few of these keys by the input
// module (see engine/input/README.md). Key::None never reads as pressed.
#pragma once

#include <cstdint>
#include <string_view>

namespace ostrel {

enum class Key : uint16_t {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    LeftSuper,
    RightSuper,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Backslash,
    Semicolon,
    Quote,
    BackQuote,
    Comma,
    Period,
    Slash,
    CapsLock,
    PrintScreen,
    ScrollLock,
    Pause,
    Numlock,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod,
    KeypadDivide,
    KeypadMultiply,
    KeypadMinus,
    KeypadPlus,
    KeypadEnter,
    Menu,
    Count  // number of keys; not a key
};

// Enter is the same key as Return.
inline constexpr Key KeyEnter = Key::Return;

inline constexpr int kKeyCount = int(Key::Count);

// A stable English name ("E", "Escape", "LeftShift", "F5", "Alpha1"); "None" for unknown values.
std::string_view KeyName(Key key);

// Mouse buttons as GetMouseButton numbers them.
namespace MouseButton {
inline constexpr int Left = 0;
inline constexpr int Right = 1;
inline constexpr int Middle = 2;
inline constexpr int Back = 3;
inline constexpr int Forward = 4;
inline constexpr int Count = 5;
}  // namespace MouseButton

}  // namespace ostrel
