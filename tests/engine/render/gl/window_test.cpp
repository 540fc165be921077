/*
 * Opens a real window through the GlTest fixture, drives it with rendered frames and synthetic SDL
 * events, and checks what comes out: pixels read back, PNG files on disk, and counts of swapped
 * frames. The window outlives a single test, so a test that closes it calls SetUp() at its end to
 * have one open again. Colours are picked per frame so that a pixel tells which frame it belongs
 * to. Image rows run from the top, while overlay coordinates run from the bottom.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <functional>

#include "engine/input/sdl_event_hook.h"
#include "engine/platform/application.h"
#include "engine/render/gl/window_bridge.h"
#include "engine/render/overlay.h"
#include "engine/render/render_module.h"
#include "engine/render/texture.h"
#include "gl_fixture.h"

using namespace ostrel;
using namespace render_test;

namespace {

struct CloseAtExit : ::testing::Environment {
    // googletest calls this after the last test has finished, so the shared window is closed while
    // main is still running and not during static destruction.
    void TearDown() override { CloseWindow(); }
};
// The initializer runs before main, which registers the environment in time for RUN_ALL_TESTS.
// googletest takes ownership of the object, so it must not be deleted here.
const auto* gCloseAtExit = ::testing::AddGlobalTestEnvironment(new CloseAtExit);

// Builds a key press with no modifier held unless one is passed. A release is made from it by
// changing the type to SDL_KEYUP, as the event pump test does.
SDL_Event Key(SDL_Keycode k, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    return e;
}

}  // namespace

class Window : public GlTest {};

TEST_F(Window, MissingGlVersionIsAReadableErrorNamingTheSoftwareRenderer) {
    // The fixture's window has to go first, otherwise the checks for a closed window below would
    // see that one and not the failed attempt.
    CloseWindow();
    WindowDesc d;
    d.hidden = true;
    // OpenGL has no version 9.9, so opening fails with any driver and the error path can be tested
    // on any machine.
    d.glMajor = 9;
    d.glMinor = 9;
    std::string error;
    EXPECT_FALSE(OpenWindow(d, &error));
    // Mesa reads this environment variable to choose its software renderer, so the message must
    // contain it literally for the player to copy.
    EXPECT_NE(error.find("LIBGL_ALWAYS_SOFTWARE=1"), std::string::npos) << error;
    EXPECT_FALSE(IsWindowOpen());
    int w = 0, hgt = 0;
    EXPECT_FALSE(GetWindowDrawableSize(w, hgt));
    // A later attempt with a version the driver has still works.
    SetUp();
    EXPECT_TRUE(IsWindowOpen());
    EXPECT_FALSE(GraphicsDeviceName().empty());
}

TEST_F(Window, CameraClearsToItsColourAndOverlaysDrawOnTop) {
    auto& cam = GameObject::Create("Cam").AddComponent<Camera>();
    cam.backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    Texture2D white(1, 1);
    // The painter holds `white` by reference and stays registered until it is removed by its id,
    // so RemoveOverlayPainter must run before this test's locals go out of scope.
    const int painter = AddOverlayPainter(0, [&](UIDrawList& l, int w, int hgt) {
        // A red square in the bottom-left quarter (window pixels, y up), through a texture.
        const uint32_t base = uint32_t(l.vertices.size());
        // The square covers 10% to 30% of the width and height, so its centre is at 20% from the
        // left and 20% from the bottom.
        const Vec2 p0{float(w) * 0.1f, float(hgt) * 0.1f}, p1{float(w) * 0.3f, float(hgt) * 0.3f};
        const Color red{1, 0, 0, 1};
        l.vertices.push_back({p0, {0, 0}, red});
        l.vertices.push_back({{p0.x, p1.y}, {0, 1}, red});
        l.vertices.push_back({p1, {1, 1}, red});
        l.vertices.push_back({{p1.x, p0.y}, {1, 0}, red});
        const uint32_t first = uint32_t(l.indices.size());
        // Two triangles share the diagonal from corner 0 to corner 2. Adding `base` keeps the
        // indices right when the list already holds vertices from elsewhere.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) l.indices.push_back(base + i);
        l.commands.push_back({&white, false, first, 6});
    });
    FrameImage img = Render();
    RemoveOverlayPainter(painter);
    const Rgb bg = At(img, kWidth / 2, kHeight / 2);
    EXPECT_NEAR(bg.r, 0.2f, 0.01f);
    EXPECT_NEAR(bg.g, 0.4f, 0.01f);
    EXPECT_NEAR(bg.b, 0.6f, 0.01f);
    // The square's centre is 0.2 up from the bottom, which is 1 - 0.2 = 0.8 down from the top in
    // image rows.
    const Rgb ui = At(img, int(kWidth * 0.2f), int(kHeight * 0.8f));  // bottom-left, image rows from the top
    EXPECT_NEAR(ui.r, 1.0f, 0.01f);
    EXPECT_NEAR(ui.g, 0.0f, 0.01f);
    EXPECT_EQ(h.engine().FindModule<RenderModule>()->lastFrameStats().overlayCommands, 1);
}

TEST_F(Window, F12SavesNumberedScreenshotsInTheDataDirectory) {
    GameObject::Create("Cam").AddComponent<Camera>().backgroundColor = {0, 1, 0, 1};
    // The key press comes before the frame it captures, so each press needs a Render after it to
    // produce its file. Two presses with two frames must give numbers 0001 and 0002, not one file
    // overwritten.
    detail::DispatchSdlEvent(Key(SDLK_F12));
    Render();
    detail::DispatchSdlEvent(Key(SDLK_F12));
    Render();
    const auto first = h.dataDir() / "screenshot_0001.png";
    const auto second = h.dataDir() / "screenshot_0002.png";
    ASSERT_TRUE(std::filesystem::exists(first));
    ASSERT_TRUE(std::filesystem::exists(second));
    int w = 0, hgt = 0, n = 0;
    // Asking stb_image for 4 channels gives RGBA bytes whatever the file holds, so px[0] to px[3]
    // are the top-left pixel.
    unsigned char* px = stbi_load(first.string().c_str(), &w, &hgt, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(hgt, kHeight);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[0], 0);
    stbi_image_free(px);
}

TEST_F(Window, ExitScreenshotHoldsTheLastRenderedFrame) {
    const auto path = h.dataDir() / "exit.png";
    SetExitScreenshotPath(path.string());
    auto& cam = GameObject::Create("Cam").AddComponent<Camera>();
    cam.backgroundColor = {1, 0, 0, 1};
    Render();
    // The second frame has another colour, so the saved file shows which of the two frames it
    // holds.
    cam.backgroundColor = {0, 0, 1, 1};
    FrameImage last = Render();
    // Closing the window is what writes the exit screenshot, so the file can only be looked for
    // after this call.
    CloseWindow();
    ASSERT_TRUE(std::filesystem::exists(path));
    int w = 0, hgt = 0, n = 0;
    unsigned char* px = stbi_load(path.string().c_str(), &w, &hgt, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, last.width);
    EXPECT_EQ(hgt, last.height);
    EXPECT_EQ(px[2], 255) << "blue, the last frame";
    EXPECT_EQ(px[0], 0);
    stbi_image_free(px);
    SetUp();
}

TEST_F(Window, F11AndAltEnterToggleFullscreen) {
    ASSERT_FALSE(IsFullscreen());
    detail::DispatchSdlEvent(Key(SDLK_F11));
    // The state after F11 is taken as found, and Alt+Enter must then give its opposite: fullscreen
    // goes back to windowed.
    const bool afterF11 = IsFullscreen();
    detail::DispatchSdlEvent(Key(SDLK_RETURN, KMOD_LALT));
    EXPECT_EQ(IsFullscreen(), !afterF11);
    detail::DispatchSdlEvent(Key(SDLK_RETURN));  // Enter alone does nothing
    EXPECT_EQ(IsFullscreen(), !afterF11);
    // Leaves the window as this test requires it at its own start, since the next test uses the
    // same window.
    SetFullscreen(false);
    EXPECT_FALSE(IsFullscreen());
}

// During a long load the window's events are pumped so the desktop does not think the game
// hung: what the player pressed or moved meanwhile is dropped, releases and a quit are kept.
TEST_F(Window, KeepingItAliveDropsPressesAndKeepsReleasesAndQuit) {
    // Events left by earlier tests would make the SDL_HasEvent checks below answer for the wrong
    // events. The flush at the end likewise keeps the quit event from reaching a later test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event press = Key(SDLK_w);
    SDL_Event release = Key(SDLK_w);
    release.type = SDL_KEYUP;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 40;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it, and
    // then the checks below would prove nothing.
    for (SDL_Event* e : {&press, &motion, &release, &quit}) ASSERT_EQ(SDL_PushEvent(e), 1);
    SDL_Delay(110);  // past the pump's 100 ms spacing, whatever ran before
    KeepWindowAlive();
    EXPECT_FALSE(SDL_HasEvent(SDL_KEYDOWN));
    EXPECT_FALSE(SDL_HasEvent(SDL_MOUSEMOTION));
    EXPECT_TRUE(SDL_HasEvent(SDL_KEYUP));
    EXPECT_TRUE(SDL_HasEvent(SDL_QUIT));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A long warm-up shows a thin line low on a black screen, filled from the left to the fraction
// done; a frame someone asked to capture is left for the next real frame.
TEST_F(Window, LoadingProgressShowsAFilledLineAndLeavesCapturesToRealFrames) {
    auto& cam = GameObject::Create("Cam").AddComponent<Camera>();
    cam.backgroundColor = {0, 0, 1, 1};
    auto* render = h.engine().FindModule<RenderModule>();
    FrameImage captured;
    // The pointer is kept until a real frame fills the image, so `captured` must stay alive until
    // after Render(). Its width of 0 marks it as not yet filled.
    CaptureNextFrame(&captured);
    render->ShowLoadingProgress(0.5f);
    EXPECT_EQ(captured.width, 0) << "the capture waits for a real frame";
    Render();
    ASSERT_GT(captured.width, 0);
    EXPECT_NEAR(At(captured, kWidth / 2, kHeight / 2).b, 1.0f, 0.01f);

    const auto path = h.dataDir() / "progress.png";
    // Captures skip the loading screen, so its pixels are read through the exit screenshot, which
    // holds whatever was shown last before closing.
    SetExitScreenshotPath(path.string());
    render->ShowLoadingProgress(0.5f);
    CloseWindow();
    int w = 0, hgt = 0, n = 0;
    unsigned char* px = stbi_load(path.string().c_str(), &w, &hgt, &n, 4);
    ASSERT_NE(px, nullptr);
    // Turns a height counted from the bottom into an image row counted from the top. In an image
    // 720 high, yUp 90 is row 720 - 1 - 90 = 629.
    auto red = [&](int x, int yUp) { return int(px[(size_t(hgt - 1 - yUp) * size_t(w) + size_t(x)) * 4]); };
    // The line is a quarter of the width, centred, at an eighth of the height. In a 1280x720 image
    // it starts at x 480, is 320 long and lies at y 90. At progress 0.5 it is filled up to x 640,
    // so x 560 is lit and x 720 is still track.
    const int lineY = hgt / 8, left = (w - w / 4) / 2, full = w / 4;
    EXPECT_GT(red(left + full / 4, lineY), 90) << "the done half is lit";
    EXPECT_LT(red(left + full * 3 / 4, lineY), 30) << "the rest is a dim track";
    EXPECT_GT(red(left + full * 3 / 4, lineY), 5);
    EXPECT_EQ(red(w / 2, hgt / 2), 0) << "everything else is black";
    EXPECT_EQ(red(left - 4, lineY), 0);
    stbi_image_free(px);
    SetUp();
}

TEST_F(Window, AFrameLeftToPresentLateIsSwappedOnceBeforeAnythingDrawsOverIt) {
    // No image effect: the camera draws straight into the back buffer, so the frame waiting
    // there must be swapped out before the next frame's first draw.
    auto& cam = GameObject::Create("Cam").AddComponent<Camera>();
    auto* render = h.engine().FindModule<RenderModule>();
    ASSERT_TRUE(render->latePresent) << "played frames present late by default";
    cam.backgroundColor = {1, 0, 0, 1};
    h.Step();
    // The counter runs on across frames, so the checks compare differences from a stored value and
    // not absolute counts.
    const int64_t first = detail::SwappedFrames();
    EXPECT_TRUE(detail::FramePendingPresent()) << "the frame waits for the next use of the back buffer";

    cam.backgroundColor = {0, 1, 0, 1};
    const FrameImage green = Render();
    EXPECT_EQ(detail::SwappedFrames(), first + 1) << "the red frame went out before the green one was drawn";
    EXPECT_TRUE(detail::FramePendingPresent());
    EXPECT_NEAR(At(green, kWidth / 2, kHeight / 2).g, 1.0f, 0.01f) << "a capture still holds its own frame";
    EXPECT_NEAR(At(green, kWidth / 2, kHeight / 2).r, 0.0f, 0.01f);

    // Whatever comes next shows the waiting frame first, exactly once.
    struct Case {
        const char* what;
        std::function<void()> next;
        int64_t swaps;  // made by `next`
        bool pending;   // a frame left waiting after it
    };
    // The order of the entries matters, because each starts with the waiting frame, or none, that
    // the one before left. The loading screen's single swap is its own, since the long load
    // already showed the waiting frame. The capped frame makes two swaps: the played frame still
    // waiting before it, then its own.
    const Case cases[] = {
        {"a long load", [] { KeepWindowAlive(); }, 1, false},
        {"a loading screen (shown at once)", [&] { render->ShowLoadingProgress(0.5f); }, 1, false},
        {"a frame with late present off",
         [&] {
             // Late present is switched off for this one frame and restored, because the played
             // frames further down rely on it.
             render->latePresent = false;
             h.Step();
             render->latePresent = true;
         },
         1, false},
        {"a played frame", [&] { h.Step(); }, 0, true},
        {"a capped frame (shown before its paced wait)",
         [&] {
             // A cap of 1000 frames per second makes the paced wait about 1 ms at most. Setting -1
             // afterwards lifts the cap, so the next played frame is left waiting again.
             Application::SetTargetFrameRate(1000);
             h.Step();
             Application::SetTargetFrameRate(-1);
         },
         2, false},
        {"a played frame with nothing waiting", [&] { h.Step(); }, 0, true},
        {"closing the window", [] { CloseWindow(); }, 1, false},
    };
    for (const Case& c : cases) {
        const int64_t before = detail::SwappedFrames();
        c.next();
        EXPECT_EQ(detail::SwappedFrames() - before, c.swaps) << c.what;
        EXPECT_EQ(detail::FramePendingPresent(), c.pending) << c.what;
    }
    SetUp();
}
