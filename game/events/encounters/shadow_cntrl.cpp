// game/events/encounters/shadow_cntrl.cpp — visibility, fades and animation of a shadow figure.
#include "game/events/encounters/shadow_cntrl.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/render/shader.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace kelvane {

using namespace ostrel;

const int ShadowCntrl::VisibilityID = Shader::PropertyToID("_Visibility");

void ShadowCntrl::Awake() {
    if (auto* body = GetComponentInChildren<SkinnedMeshRenderer>(true)) {
        _mat = body->material();
    } else {
        Debug::LogWarning("ShadowCntrl on " + gameObject().name() + ": no skinned body to show");
    }
    // Has to follow the fetching of the material, because without one the call does nothing.
    SetVisibility(0.0f);  // every shadow starts invisible
    _anim = GetComponent<Animator>();
}

void ShadowCntrl::SetVisibility(float value) {
    if (!_mat) return;
    _mat->SetFloat(VisibilityID, std::clamp(value, 0.0f, 1.0f));
}

// Read back from the material instead of a separate field, so a new fade starts from what is
// really shown.
float ShadowCntrl::visibility() const { return _mat ? _mat->GetFloat(VisibilityID) : 0.0f; }

void ShadowCntrl::FadeIn(float duration) { StartFade(1.0f, duration); }

void ShadowCntrl::FadeOut(float duration) { StartFade(0.0f, duration); }

void ShadowCntrl::StartFade(float to, float duration) {
    // The old fade must stop first, or two routines would write the visibility in turn. This stops
    // every routine of this component, so any other routine added here would end with it. A
    // fade-in cut off at 0.6 by FadeOut(0.5f) goes from 0.6 to 0 and still takes the full half
    // second.
    StopAllRoutines();
    StartRoutine(FadeRoutine(visibility(), to, duration));
}

Routine ShadowCntrl::FadeRoutine(float from, float to, float duration) {
    float elapsed = 0.0f;
    SetVisibility(from);
    // A duration of zero or less skips the loop, which also avoids the division, and goes straight
    // to the target.
    while (elapsed < duration) {
        elapsed += Time::deltaTime();
        const float p = std::clamp(elapsed / duration, 0.0f, 1.0f);
        // Computed from the start value, not from the last frame: from 0.6 to 0 over 0.5 s, an
        // elapsed 0.25 s gives 0.3. A visibility set from elsewhere during a fade is overwritten
        // by its next step.
        SetVisibility(from + (to - from) * p);
        co_await NextFrame();
    }
    SetVisibility(to);
}

void ShadowCntrl::SetAnimSpeed(float speed) {
    if (_anim) _anim->speed = speed;
}

void ShadowCntrl::PlayAnim(const std::string& animName) {
    if (!_anim) {
        // Every shadow template carries an animator; a figure built without one stays still.
        if (!warnedNoAnimator_) {
            // Given once per figure, naming the first animation asked for, so repeated calls do
            // not fill the log.
            Debug::LogWarning("ShadowCntrl on " + gameObject().name() + ": no animator for \"" + animName + "\"");
            warnedNoAnimator_ = true;
        }
        return;
    }
    _anim->Play(animName);
}

}  // namespace kelvane
