// engine/input/cursor.h — the mouse cursor: locked to the window for mouse look, or free.
// Locked: the cursor is hidden and held in the window, and mouse motion arrives as relative
// deltas ("Mouse X"/"Mouse Y" keep working at the window edge). The lock is what the game
// asked for; while the window is unfocused the system cursor is released and the lock is put
// back when focus returns. State belongs to the running engine (nothing carries over between
// test harnesses).
//   Cursor::SetLockState(CursorLockMode::Locked);  Cursor::visible = false;  if (Cursor::visible) ...
#pragma once

namespace ostrel {

enum class CursorLockMode { None, Locked, Confined };

// `Cursor::visible` reads and assigns like a bool.
class CursorVisibility {
public:
    CursorVisibility& operator=(bool value);
    operator bool() const;
    bool operator()() const { return bool(*this); }
    CursorVisibility() = default;
    CursorVisibility(const CursorVisibility&) = delete;
};

class Cursor {
public:
    static void SetLockState(CursorLockMode mode);
    static CursorLockMode lockState();
    static inline CursorVisibility visible;
    static void SetVisible(bool value) { visible = value; }
};

}  // namespace ostrel
