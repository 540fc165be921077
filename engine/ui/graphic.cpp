/*
 * Finds the canvas and runs the tint fade: CrossFadeColor sets its end points and Update moves
 * tint_ between them. A tintDuration_ of zero means no fade is running.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"

namespace ostrel {

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void Graphic::Awake() { RectTransform::Of(gameObject()); }

bool Graphic::IsRaycastLocationValid(Vec2, const RectGeometry&) const { return true; }

void Graphic::CrossFadeColor(Color target, float duration, bool instant) {
    if (instant || duration <= 0) {
        tint_ = tintFrom_ = tintTo_ = target;
        tintDuration_ = tintElapsed_ = 0;
        return;
    }
    // Repeating the current target must not restart the clock, or frequent calls would keep the
    // fade from ending.
    if (target == tintTo_ && tintDuration_ > 0) return;
    tintFrom_ = tint_;
    tintTo_ = target;
    tintDuration_ = duration;
    tintElapsed_ = 0;
}

void Graphic::Update() {
    if (tintDuration_ <= 0) return;
    tintElapsed_ += Time::unscaledDeltaTime();
    const float t = tintElapsed_ / tintDuration_;
    tint_ = Color::Lerp(tintFrom_, tintTo_, t);
    if (t >= 1) tintDuration_ = 0;
}

}  // namespace ostrel
