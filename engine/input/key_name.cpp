// Key names for logs, settings and on-screen prompts.
#include <array>

#include "engine/input/key.h"

namespace ostrel {

namespace {

// Indexed by the integer value of Key, so the order must follow that enum exactly: index 0 is
// None, 1 is A and 26 is Z.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8",
    "Alpha9",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "LeftSuper",
    "RightSuper",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Quote",
    "BackQuote", "Comma", "Period", "Slash", "CapsLock", "PrintScreen", "ScrollLock", "Pause",
    "Numlock",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7",
    "Keypad8", "Keypad9",
    "KeypadPeriod", "KeypadDivide", "KeypadMultiply", "KeypadMinus", "KeypadPlus", "KeypadEnter",
    "Menu",
};
// Too few names would leave the last entry an empty view and stop the build here; too many already
// fail as excess initializers. Two swapped names are not detected.
static_assert(kNames.back() == "Menu", "a key was added without its name");

}  // namespace

std::string_view KeyName(Key key) {
    int i = int(key);
    // A value outside the table, such as -1 or kKeyCount, gives "None" instead of reading past the
    // array.
    return i >= 0 && i < kKeyCount ? kNames[size_t(i)] : kNames[0];
}

}  // namespace ostrel
