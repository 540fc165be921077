/*
 * Keeps one window, its GL context and the render device in a single state shared by the functions
 * here. A frame runs from BeginWindowFrame, which picks the framebuffer to draw into, to
 * FinishWindowFrame, which serves queued captures and then swaps or leaves the swap pending.
 * PresentPendingFrame makes a swap that was left over; the device hook, the frame pacing, long
 * loads and closing all go through it. While an exit screenshot is wanted, frames are drawn
 * off-screen and copied to the back buffer.
 */
#include "engine/render/window.h"

#include "engine/platform/system_info.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/frame_pacer.h"
#include "engine/core/log.h"
#include "engine/core/startup_timeline.h"
#include "engine/input/sdl_event_hook.h"
#include "engine/platform/application.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/gl/present_target.h"
#include "engine/render/gl/window_bridge.h"
#include "engine/render/render_module.h"

namespace ostrel {
namespace {

// One queued capture: a PNG path, or an image owned by the caller. FinishWindowFrame tests the two
// fields separately, so an unused one is just left empty or null.
struct PendingShot {
    std::string path;
    FrameImage* capture = nullptr;
};

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    gl::Device device;
    int listener = 0;
    bool fullscreen = false;
    // True when OpenWindow started SDL video itself; only then do a failed open and CloseWindow
    // stop it again.
    bool sdlVideoStartedHere = false;
    std::string exitScreenshotPath;
    bool framePresented = false;
    // A finished frame whose swap waits for the next use of the back buffer (late present).
    bool presentPending = false;
    // Counts real swaps, so a finished frame that is still pending is not included. Reopening the
    // window does not reset it.
    int64_t swaps = 0;
    // Off-screen copy of the back buffer, kept only while an exit screenshot is pending, so
    // the last frame can still be read at shutdown (a swapped back buffer cannot).
    gl::PresentTarget present;
    uint32_t screenFbo = 0;
    std::vector<PendingShot> pending;
    FramePacer pacer;
};

// Built on first use, so an exit screenshot path or a capture can be stored before a window
// exists.
WindowState& W() {
    static WindowState w;
    return w;
}

void ReadPixels(uint32_t fbo, int w, int h, FrameImage& out) {
    out.width = w;
    out.height = h;
    gl::ReadFramebuffer(fbo, w, h, out.rgba);
    // GL rows start at the bottom; images start at the top.
    const size_t row = size_t(w) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps row y with row h - 1 - y through tmp. With h = 5, rows 0 and 4 and rows 1 and 3 trade
    // places and the middle row stays.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = out.rgba.data() + size_t(y) * row;
        uint8_t* b = out.rgba.data() + size_t(h - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    // The window has no meaningful alpha: screenshots are opaque.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
}

void DestroyPresentTarget() { W().present.Destroy(); }

void EnsurePresentTarget(int width, int height) { W().present.Ensure(width, height); }

void OnSdlEvent(const SDL_Event& e) {
    // Key repeats are dropped, or holding F11 would flip the mode again and again.
    if (e.type != SDL_KEYDOWN || e.key.repeat) return;
    const SDL_Keycode k = e.key.keysym.sym;
    if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
        ToggleFullscreen();
    } else if (k == SDLK_F12) {
        RequestNumberedScreenshot();
    }
}

}  // namespace

bool OpenWindow(const WindowDesc& desc, std::string* error) {
    auto& w = W();
    // desc is not applied to a window that is already open; SetWindowSize, SetFullscreen and
    // SetVSync change that one.
    if (w.window) {
        if (Engine::exists()) Engine::current().GetOrAddModule<RenderModule>();
        return true;
    }
    // Undoes whatever exists so far, context before window and SDL video last, and resets the
    // state so that OpenWindow can be tried again. The caller's SDL_GetError() text is copied into
    // `what` before this cleanup, which makes further SDL calls that could change it.
    auto fail = [&](const std::string& what) {
        if (error)
            *error = what + " Kelvane needs OpenGL " + std::to_string(desc.glMajor) + "." +
                     std::to_string(desc.glMinor) +
                     " (core profile). Without a suitable graphics driver, start it with Mesa's software "
                     "renderer: LIBGL_ALWAYS_SOFTWARE=1 ./play";
        if (w.context) SDL_GL_DeleteContext(w.context);
        if (w.window) SDL_DestroyWindow(w.window);
        w.context = nullptr;
        w.window = nullptr;
        if (w.sdlVideoStartedHere) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        w.sdlVideoStartedHere = false;
        return false;
    };
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return fail(std::string("Could not start the video system (") + SDL_GetError() + ").");
        w.sdlVideoStartedHere = true;
    }
    // With no display SDL falls back to a window nobody can see. That is only right when it was
    // asked for (SDL_VIDEODRIVER=offscreen for screenshots and render tests).
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        // Any non-empty SDL_VIDEODRIVER counts as a deliberate choice; unset or empty means that
        // SDL fell back by itself.
        const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
        if (!chosen || !*chosen) {
            if (error)
                *error =
                    "There is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set). "
                    "Run it on a desktop, or with --headless for no window, or with "
                    "SDL_VIDEODRIVER=offscreen to render without a display.";
            // Returns without fail(), whose advice is about OpenGL drivers; no window or context
            // exists yet, so only video has to be stopped.
            if (w.sdlVideoStartedHere) SDL_QuitSubSystem(SDL_INIT_VIDEO);
            w.sdlVideoStartedHere = false;
            return false;
        }
    }
    // These must be set before SDL_CreateWindow and SDL_GL_CreateContext, which read them. The
    // reset clears values left by earlier GL setup.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, desc.glMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, desc.glMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // With high DPI allowed, the drawable can have more pixels than the window size says, so
    // rendering code must use GetWindowDrawableSize.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w.window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                desc.width > 0 ? desc.width : 1280, desc.height > 0 ? desc.height : 720, flags);
    if (!w.window) return fail(std::string("Could not open the game window (") + SDL_GetError() + ").");
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) return fail(std::string("Could not create an OpenGL context (") + SDL_GetError() + ").");
    SDL_GL_MakeCurrent(w.window, w.context);
    if (StartupTimeline::Launching()) StartupTimeline::Mark("GL context");
    const int version = gl::ContextVersion();
    // Versions compare as major * 10 + minor: when 3.3 (33) is requested, 3.2 (32) is refused and
    // 4.1 (41) passes.
    if (version < desc.glMajor * 10 + desc.glMinor)
        return fail("The OpenGL driver offers only version " + std::to_string(version / 10) + "." +
                    std::to_string(version % 10) + ".");
    // Vsync may be refused (some X servers): harmless, the frame-rate cap still applies.
    SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
    std::string deviceError;
    if (!w.device.Initialize(&deviceError)) {
        // Shut down while the context still exists, because fail() deletes it next.
        w.device.Shutdown();
        return fail(deviceError);
    }
    gl::SetActiveDevice(&w.device);
    // Cleared before the hook is installed, so a flag from an earlier window cannot cause a swap
    // here. The hook lets the device show a late frame before the back buffer is used again.
    w.presentPending = false;
    w.device.SetDefaultFramebufferHook(&detail::PresentPendingFrame);
    if (StartupTimeline::Launching()) StartupTimeline::Mark("renderer ready");
    w.fullscreen = desc.fullscreen;
    w.framePresented = false;
    w.listener = detail::AddSdlEventListener(OnSdlEvent);
    w.pacer.Reset();
    Debug::Log("Renderer: " + w.device.rendererName + " (OpenGL " + std::to_string(version / 10) + "." +
               std::to_string(version % 10) + ")");
    // Shader level in the usual scale: 45 with compute shaders (GL 4.3+), 40 for GL 4.x, 35 else.
    const bool compute = version >= 43;
    // Version 46 gives 45, 41 gives 40 and 33 gives 35.
    const int shaderLevel = compute ? 45 : (version >= 40 ? 40 : 35);
    SystemInfo::SetGraphicsInfo(w.device.rendererName, shaderLevel, compute,
                                std::string("OpenGL ") + gl::VersionString());
    if (Engine::exists()) Engine::current().GetOrAddModule<RenderModule>();
    return true;
}

// The order matters: everything that needs GL (the late swap, the screenshot, the off-screen
// target, the device shutdown) comes before the context is deleted, and the window goes before SDL
// video stops. Calling it with no window open does nothing.
void CloseWindow() {
    auto& w = W();
    if (!w.window) return;
    detail::PresentPendingFrame();
    if (!w.exitScreenshotPath.empty()) {
        // The off-screen copy is made in BeginWindowFrame, so a path first set after the last
        // frame finds none and ends in the warning.
        if (w.framePresented && w.present.fbo()) {
            FrameImage img;
            ReadPixels(w.present.fbo(), w.present.width(), w.present.height(), img);
            if (WritePng(w.exitScreenshotPath, img)) Debug::Log("Screenshot saved: " + w.exitScreenshotPath);
        } else {
            Debug::LogWarning("No frame was rendered; screenshot not written: " + w.exitScreenshotPath);
        }
        // Forgotten once handled, so a window opened later does not write the same file again.
        w.exitScreenshotPath.clear();
    }
    // Captures still waiting for a frame will never get one.
    w.pending.clear();
    if (w.listener) detail::RemoveSdlEventListener(w.listener);
    w.listener = 0;
    DestroyPresentTarget();
    gl::SetActiveDevice(nullptr);
    w.device.Shutdown();
    SDL_GL_DeleteContext(w.context);
    SDL_DestroyWindow(w.window);
    w.context = nullptr;
    w.window = nullptr;
    if (w.sdlVideoStartedHere) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    w.sdlVideoStartedHere = false;
}

bool IsWindowOpen() { return W().window != nullptr; }

void KeepWindowAlive() {
    if (!W().window) return;
    // A frame left to present late is shown before the load goes on.
    detail::PresentPendingFrame();
    using Clock = std::chrono::steady_clock;
    // Starts at the clock's epoch, so the first call normally pumps at once. After a pump at 0 ms,
    // a call at 60 ms returns early and one at 120 ms pumps again.
    static Clock::time_point last{};
    const auto now = Clock::now();
    if (now - last < std::chrono::milliseconds(100)) return;
    last = now;
    // Pumping gathers events without taking them off SDL's queue, so the types not flushed below
    // wait for the next regular poll.
    SDL_PumpEvents();
    for (Uint32 type : {SDL_KEYDOWN, SDL_TEXTEDITING, SDL_TEXTINPUT, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN,
                        SDL_MOUSEWHEEL, SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_JOYAXISMOTION, SDL_JOYBUTTONDOWN,
                        SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONDOWN})
        SDL_FlushEvent(type);
}

bool GetWindowDrawableSize(int& width, int& height) {
    auto& w = W();
    if (!w.window) return false;
    SDL_GL_GetDrawableSize(w.window, &width, &height);
    // Raised to at least 1 x 1, so BeginWindowFrame does not ask for a framebuffer with a zero
    // side.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    return true;
}

void SetFullscreen(bool fullscreen) {
    auto& w = W();
    if (!w.window || fullscreen == w.fullscreen) return;
    // The flag changes only on success, so after a refusal IsFullscreen() keeps its old answer and
    // the next toggle tries the same switch again.
    if (SDL_SetWindowFullscreen(w.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        w.fullscreen = fullscreen;
    else Debug::LogWarning(std::string("Fullscreen switch refused: ") + SDL_GetError());
}
bool IsFullscreen() { return W().fullscreen; }
void ToggleFullscreen() { SetFullscreen(!W().fullscreen); }
// Applies to the open window only and is not stored: a window opened later follows its
// WindowDesc::vsync.
void SetVSync(bool on) {
    if (W().window) SDL_GL_SetSwapInterval(on ? 1 : 0);
}
void SetWindowSize(int width, int height) {
    auto& w = W();
    if (!w.window || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(w.window, width, height);
}

std::string GraphicsDeviceName() { return W().window ? W().device.rendererName : std::string(); }

void SetExitScreenshotPath(const std::string& path) {
    W().exitScreenshotPath = path;
    // Cancelling frees the off-screen copy at once. A new path needs no work here, as the next
    // BeginWindowFrame creates the copy at the current size.
    if (path.empty() && W().window) DestroyPresentTarget();
}

void RequestScreenshot(const std::string& path) {
    if (!path.empty()) W().pending.push_back({path, nullptr});
}

std::string RequestNumberedScreenshot() {
    namespace fs = std::filesystem;
    fs::path dir = Engine::exists() ? Engine::current().dataDir() : fs::current_path();
    std::error_code ec;
    // A failure here is not final: WritePng creates the folder again and logs a file it cannot
    // write.
    fs::create_directories(dir, ec);
    for (int i = 1; i < 100000; ++i) {
        char name[32];
        // %04d pads but does not cut: 7 gives screenshot_0007.png and 12345 gives
        // screenshot_12345.png, well within 32 bytes.
        std::snprintf(name, sizeof name, "screenshot_%04d.png", i);
        fs::path p = dir / name;
        bool queued = false;
        // Files are written only when a frame finishes, so the disk alone cannot tell which names
        // are taken. With 0001 on disk and 0002 queued, the next request gets 0003.
        for (const auto& s : W().pending) queued = queued || s.path == p.string();
        if (!queued && !fs::exists(p, ec)) {
            RequestScreenshot(p.string());
            return p.string();
        }
    }
    // With every number up to 99999 taken, nothing is queued and the result is empty.
    return {};
}

// A null `out` is ignored. If the window closes before another frame finishes, the request is
// dropped and *out stays as it was.
void CaptureNextFrame(FrameImage* out) {
    if (out) W().pending.push_back({{}, out});
}

bool WritePng(const std::string& path, const FrameImage& image) {
    // The writer reads width * height * 4 bytes, so a shorter buffer must stop here: a 2 x 2 image
    // needs at least 16.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        Debug::LogWarning("Screenshot has no pixels: " + path);
        return false;
    }
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The last argument is the row stride; rows are packed without padding.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Debug::LogWarning("Could not write screenshot: " + path);
        return false;
    }
    return true;
}

void ShowFatalError(const std::string& title, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    // A message box only on a desktop session: under CI or a virtual display nobody can click it.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool headlessDriver = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
    // SDL allows this box without a parent window and even before it is initialised, so it also
    // works after OpenWindow has failed.
    if (!std::getenv("CI") && !headlessDriver && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")))
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

namespace detail {

bool WindowCapturePending() { return !W().pending.empty(); }

bool BeginWindowFrame(FrameTarget& out) {
    auto& w = W();
    if (!w.window) return false;
    GetWindowDrawableSize(out.width, out.height);
    // Decided anew for each frame, so setting or cancelling the exit screenshot changes the target
    // from the next frame on.
    if (!w.exitScreenshotPath.empty()) {
        EnsurePresentTarget(out.width, out.height);
        out.fbo = w.present.fbo();
    } else {
        if (w.present.fbo()) DestroyPresentTarget();
        out.fbo = 0;
    }
    w.screenFbo = out.fbo;
    return true;
}

void FinishWindowFrame(bool late) {
    auto& w = W();
    if (!w.window) return;
    int width = 0, height = 0;
    GetWindowDrawableSize(width, height);
    // A src of 0 stands for the window's own back buffer, which then needs no copy below.
    const uint32_t src = w.present.fbo() && w.present.width() == width && w.present.height() == height ? w.present.fbo()
                                                                                                       : 0;
    // Captures are read before the swap, since the back buffer's contents are undefined after it.
    if (!w.pending.empty()) {
        FrameImage img;
        bool haveImage = false;
        for (auto& s : w.pending) {
            // One readback serves all queued requests, because each one makes the CPU wait for the
            // GPU to finish.
            if (!haveImage) {
                ReadPixels(src, width, height, img);
                haveImage = true;
            }
            if (s.capture) *s.capture = img;
            if (!s.path.empty() && WritePng(s.path, img)) Debug::Log("Screenshot saved: " + s.path);
        }
        w.pending.clear();
    }
    if (src) {
        // The back buffer may still hold an earlier late frame, as off-screen drawing did not
        // touch it. It has to be swapped before the blit overwrites it.
        PresentPendingFrame();
        gl::BlitToBackBuffer(src, width, height);
    }
    w.framePresented = true;
    if (late) {
        // Handed to the driver's threads now; swapped once the back buffer is needed again.
        w.device.Flush();
        w.presentPending = true;
    } else {
        SDL_GL_SwapWindow(w.window);
        ++w.swaps;
    }
}

// Does nothing unless a late frame is waiting, so it can be called before any use of the back
// buffer.
void PresentPendingFrame() {
    auto& w = W();
    if (!w.presentPending) return;
    // Cleared even when no window is open, so a stale flag does not survive.
    w.presentPending = false;
    if (!w.window) return;
    SDL_GL_SwapWindow(w.window);
    ++w.swaps;
}

bool FramePendingPresent() { return W().presentPending; }
int64_t SwappedFrames() { return W().swaps; }

void PaceWindowFrame() {
    auto& w = W();
    // With no window the rate counts as 0. A rate of 0 or less skips the early swap and leaves a
    // late frame pending.
    const int fps = w.window ? Application::targetFrameRate() : 0;
    // A capped frame waits here anyway: it is shown before the wait, not after it.
    if (fps > 0) PresentPendingFrame();
    w.pacer.Pace(fps);
}

uint32_t CurrentScreenFbo() { return W().screenFbo; }

}  // namespace detail
}  // namespace ostrel
