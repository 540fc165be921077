/*
 * Answers size queries from the first source that holds: the override, the window's drawable size,
 * the last size noted by the painter, then the headless constants. The override and the noted size
 * remember the engine current when they were set, and a read drops them once that has changed.
 */
#include "engine/ui/screen.h"

#include "engine/core/engine.h"
#include "engine/render/window.h"

namespace ostrel {
namespace {

struct ScreenOverride {
    bool active = false;
    int width = 0, height = 0;
    const Engine* owner = nullptr;  // the override dies with the engine it was set under
};
ScreenOverride gOverride;
ScreenOverride gWindow;  // last size the renderer drew the overlay at

// Checked lazily, on reads. A size set while no engine exists has a null owner, so it lapses as
// soon as an engine is current.
bool OverrideValid() {
    if (!gOverride.active) return false;
    const Engine* now = Engine::exists() ? &Engine::current() : nullptr;
    if (now != gOverride.owner) {
        gOverride.active = false;
        return false;
    }
    return true;
}

bool WindowValid() {
    if (!gWindow.active) return false;
    const Engine* now = Engine::exists() ? &Engine::current() : nullptr;
    if (now != gWindow.owner) {
        gWindow.active = false;
        return false;
    }
    return true;
}

}  // namespace

int Screen::width() {
    if (OverrideValid()) return gOverride.width;
    int w = 0, h = 0;
    // Each axis is tested alone, so a drawable width of 0 falls through to the next source.
    if (GetWindowDrawableSize(w, h) && w > 0) return w;
    if (WindowValid()) return gWindow.width;
    return kHeadlessWidth;
}

int Screen::height() {
    if (OverrideValid()) return gOverride.height;
    int w = 0, h = 0;
    if (GetWindowDrawableSize(w, h) && h > 0) return h;
    if (WindowValid()) return gWindow.height;
    return kHeadlessHeight;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) return;
    gOverride = {true, width, height, Engine::exists() ? &Engine::current() : nullptr};
}

void Screen::ResetSize() { gOverride = {}; }

void Screen::NoteWindowSize(int width, int height) {
    if (width < 1 || height < 1) return;
    gWindow = {true, width, height, Engine::exists() ? &Engine::current() : nullptr};
}

}  // namespace ostrel
