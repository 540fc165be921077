// game/events/encounters/shadow_cntrl.h — a shadow figure's controller: its visibility, timed
// fades and the animation the shadow events play ("Walk", "Idle", "Attack").
// Sits on the root of the shadow template. At creation it takes a private copy of the material
// of the first skinned body on its object or below, makes the shadow invisible and takes the
// animator of its own object (which may be missing: speed changes are then ignored). At most
// one fade runs: FadeIn / FadeOut replace a running fade and start from the visibility reached.
#pragma once

#include <string>

#include "engine/core/core.h"
#include "engine/render/material.h"

namespace ostrel {
class Animator;
}

namespace kelvane {

class ShadowCntrl : public ostrel::Component {
public:
    void Awake() override;

    // Clamped to [0, 1]: 0 invisible, 1 fully visible.
    void SetVisibility(float value);
    // Fade from the current visibility to 1 (FadeIn) or 0 (FadeOut) over `duration` seconds of
    // game time, replacing any running fade.
    void FadeIn(float duration);
    void FadeOut(float duration);
    void SetAnimSpeed(float speed);
    // Switches the animator to the named state at once.
    void PlayAnim(const std::string& animName);

    // The visibility the material holds now (0 without a body).
    float visibility() const;
    const ostrel::MaterialPtr& material() const { return _mat; }

private:
    ostrel::Routine FadeRoutine(float from, float to, float duration);
    void StartFade(float to, float duration);

    ostrel::MaterialPtr _mat;
    ostrel::Ref<ostrel::Animator> _anim;
    bool warnedNoAnimator_ = false;
    static const int VisibilityID;
};

}  // namespace kelvane
