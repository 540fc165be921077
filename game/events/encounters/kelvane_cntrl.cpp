// game/events/encounters/kelvane_cntrl.cpp — fade and see-through switching of the entity.
#include "game/events/encounters/kelvane_cntrl.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace kelvane {

using namespace ostrel;

namespace {
const int kZWriteProp = Shader::PropertyToID("_ZWriteControl");
const int kZTestProp = Shader::PropertyToID("_ZTestControl");
constexpr int kOpaqueQueue = 2000;
constexpr int kOverlayQueue = 4000;
constexpr int kZTestLessEqual = 4;
constexpr int kZTestAlways = 8;
}  // namespace

const int Kelvane_Cntrl::FadeProp = Shader::PropertyToID("_FadeAmount");

void Kelvane_Cntrl::Awake() {
    // The object itself is tried first, its children only if it has none. Without any renderer
    // _mat stays null, and both setters then return without effect.
    Renderer* r = GetComponent<Renderer>();
    if (!r) r = GetComponentInChildren<Renderer>(true);
    if (!r) {
        Debug::LogWarning("Kelvane_Cntrl on " + gameObject().name() + ": no renderer to fade");
        return;
    }
    _mat = r->material();
}

void Kelvane_Cntrl::SetFade(float alpha) {
    if (!_mat) return;
    // The shader counts the other way round, so alpha 0.25 writes 0.75, and an alpha of 1.4 is
    // clamped and writes 0.
    _mat->SetFloat(FadeProp, 1.0f - std::clamp(alpha, 0.0f, 1.0f));
}

void Kelvane_Cntrl::SetSeeThrough(bool enable) {
    if (!_mat) return;
    // These three settings belong together: the late queue alone would still lose the depth test
    // behind a wall.
    _mat->renderQueue = enable ? kOverlayQueue : kOpaqueQueue;
    _mat->SetInt(kZWriteProp, enable ? 0 : 1);
    _mat->SetInt(kZTestProp, enable ? kZTestAlways : kZTestLessEqual);
}

}  // namespace kelvane
