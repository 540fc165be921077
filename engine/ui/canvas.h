// engine/ui/canvas.h — the root of a screen-space UI tree.
// A root Canvas covers the window and measures in reference pixels: with the default
// MinOfBoth scaling a 1920×1080 reference fills a 1920×1080 window at scale 1, a 1280×720
// window at 2/3 and a 3840×2160 window at 2, and on other aspect ratios the whole reference
// area stays visible (the scale is the smaller of width/1920 and height/1080; the longer axis
// gains canvas units). Root canvases draw in ascending sortOrder (ties: the one enabled first
// draws first) and the topmost one receives the pointer first. A nested Canvas with
// overrideSorting draws and receives events as its own layer at its own sortOrder (popups).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ostrel {

class RectTransform;

enum class CanvasScaleMode {
    MinOfBoth,          // scale = min(w / refW, h / refH): the reference area always fits
    MatchHeight,        // scale = h / refH
    MatchWidth,         // scale = w / refW
    ConstantPixelSize,  // scale = scaleFactorOverride (1 = one unit per pixel)
};

class Canvas final : public Component {
public:
    static constexpr int kExecutionOrder = -900;

    int sortOrder = 0;
    bool overrideSorting = false;  // nested canvases only
    Vec2 referenceResolution{1920, 1080};
    CanvasScaleMode scaleMode = CanvasScaleMode::MinOfBoth;
    float constantScaleFactor = 1.0f;  // for ConstantPixelSize

    // Window pixels per canvas unit (a nested canvas reports its root's).
    float scaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Draws and raycasts as its own layer: a root canvas, or a nested one with overrideSorting.
    bool isLayer() const { return isRootCanvas() || overrideSorting; }
    RectTransform& rectTransform() const;

    // Brings every canvas's layout and placement up to date now (layout groups, content size
    // fitters, Transforms mirroring rects). The UI also does this at the start of every frame
    // and before it draws.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    uint64_t enableSeq() const { return enableSeq_; }

private:
    uint64_t enableSeq_ = 0;
};

}  // namespace ostrel
