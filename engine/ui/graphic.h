// engine/ui/graphic.h — the base of everything the UI draws (Image, Text).
// A Graphic paints into its RectTransform's rect when its object is active and it is enabled,
// in hierarchy order (later siblings on top). With raycastTarget it also takes the pointer:
// the EventSystem gives an event to the topmost raycast-target graphic under the pointer and
// then looks for a handler on that object and its ancestors. The drawn colour is
// color × the tint a Selectable sets × the alpha of enclosing CanvasGroups.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace ostrel {

class Canvas;
class UIPainter;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform& rectTransform() const { return RectTransform::Of(gameObject()); }
    Canvas* canvas() const;

    // Multiplies the drawn colour (Selectable transitions); the fade runs in unscaled time.
    void CrossFadeColor(Color target, float duration, bool instant);
    Color tint() const { return tint_; }

    // Whether a pointer at `screen` (inside the rect) hits this graphic. Default: the whole rect.
    virtual bool IsRaycastLocationValid(Vec2 screen, const RectGeometry& geom) const;
    // Appends this graphic's geometry; `color` is the final colour (color × tint × alpha).
    virtual void Paint(UIPainter& painter, const RectGeometry& geom, Color color) = 0;
    // Size the graphic would like along an axis (layout); -1 = no preference.
    virtual float preferredWidth() { return -1; }
    virtual float preferredHeight() { return -1; }

    void Awake() override;
    void Update() override;

private:
    Color tint_ = Color::White();
    Color tintFrom_ = Color::White(), tintTo_ = Color::White();
    float tintDuration_ = 0, tintElapsed_ = 0;
};

// Multiplies the alpha of everything below it and can make the subtree ignore the pointer or
// switch its selectables off, e.g. for fading a whole panel.
class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Clips the drawing and the pointer hits of its descendants to its rect (ScrollRect viewports).
class RectMask2D final : public Component {};

}  // namespace ostrel
