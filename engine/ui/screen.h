// engine/ui/screen.h — the size of the game's window in pixels, as the UI and the game see it.
// With a window, width()/height() are its drawable size (else the size the renderer last drew
// the UI at); headless runs report 1920×1080.
// SetSize overrides both (tests, tools) until ResetSize or until the engine that was current
// when it was set goes away. All UI coordinates in screen space are window pixels, origin at
// the bottom-left corner, y up.
#pragma once

namespace ostrel {

class Screen {
public:
    static int width();
    static int height();
    // Fixes the reported size (ignored for values < 1).
    static void SetSize(int width, int height);
    // Back to the window's size (or the headless default).
    static void ResetSize();

    // The UI's overlay painter reports the window size the renderer draws at (engine use).
    static void NoteWindowSize(int width, int height);

    static constexpr int kHeadlessWidth = 1920;
    static constexpr int kHeadlessHeight = 1080;
};

}  // namespace ostrel
