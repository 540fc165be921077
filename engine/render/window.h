// engine/render/window.h — the game window and its OpenGL 3.3 context.
// The app calls OpenWindow once (never with --headless), runs frames, and calls CloseWindow
// before it exits. OpenWindow creates the SDL window and the GL 3.3 core context (through
// libepoxy), compiles every shader (warm-up) and attaches the renderer to the current engine;
// calling it again while the window is open only attaches the renderer to the current engine.
// In the window: F11 or Alt+Enter toggles fullscreen, F12 saves a numbered PNG in the data
// directory. The frame is drawn in the engine's Render phase and presented once the back
// buffer is needed again (RenderModule::latePresent: the next frame's first draw to the screen,
// or before a paced wait); the target frame rate (Application::targetFrameRate) is honoured by
// FramePacer (sleep, then a short spin to the due time), with or without vsync.
// No SDL or GL type appears here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

struct WindowDesc {
    int width = 1280;  // client size in pixels (windowed)
    int height = 720;
    bool fullscreen = false;  // desktop-resolution fullscreen
    bool vsync = true;
    std::string title = "Kelvane";
    bool hidden = false;           // tests and tools: no visible window
    int glMajor = 3, glMinor = 3;  // requested core profile version
};

// Opens the window and the GL context. False with a readable `error` (it names
// LIBGL_ALWAYS_SOFTWARE=1 when no GL 3.3 context could be had); nothing is left open then.
bool OpenWindow(const WindowDesc& desc, std::string* error);
// Writes the exit screenshot (if one was asked for), then closes the context and window.
void CloseWindow();
bool IsWindowOpen();
// For a long load on the main thread (a scene's shader warm-up): lets the window system see the
// game alive (its "not responding" pings answered, the window kept) by pumping the window's
// events at most every 100 ms. Input arriving meanwhile is dropped, as a loading screen takes
// none: key and button presses, pointer and wheel motion; releases are kept (no key stays held)
// and so is a request to quit. Does nothing without a window.
void KeepWindowAlive();
// The drawable size in pixels; false (and nothing written) when no window is open.
bool GetWindowDrawableSize(int& width, int& height);
void SetFullscreen(bool fullscreen);
bool IsFullscreen();
void ToggleFullscreen();
void SetVSync(bool on);
// The windowed client size in pixels (kept for when fullscreen ends); ignored when no window.
void SetWindowSize(int width, int height);
// The GL renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)"), empty without a window.
std::string GraphicsDeviceName();

// The last rendered frame is written to `path` as PNG by CloseWindow (--screenshot PATH).
// May be called before OpenWindow; an empty path cancels.
void SetExitScreenshotPath(const std::string& path);
// The next rendered frame is written to `path` as PNG.
void RequestScreenshot(const std::string& path);
// F12: the next frame goes to <data dir>/screenshot_NNNN.png (first free number); returns it.
std::string RequestNumberedScreenshot();

// An RGBA8 image, row 0 at the top.
struct FrameImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
// The next rendered frame (after image effects and UI) is copied into *out; `out` must stay
// alive until that frame has been drawn.
void CaptureNextFrame(FrameImage* out);
bool WritePng(const std::string& path, const FrameImage& image);

// A fatal start-up error for the player: stderr, plus a message box when a desktop is there.
void ShowFatalError(const std::string& title, const std::string& message);

}  // namespace ostrel
