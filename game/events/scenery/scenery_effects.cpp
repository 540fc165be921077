// game/events/scenery/scenery_effects.cpp
#include "game/events/scenery/scenery_effects.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/render_module.h"
#include "game/audio/ambience_manager.h"
#include "game/effects/cam_overlay.h"
#include "game/effects/flashlight_cntrl.h"
#include "game/world/staircase_generator.h"

namespace kelvane::scenery {

// Forwards the scenery events' effects to the camera overlay, the flashlight, the ambience manager
// and the staircase generator. Each call looks its owner up afresh and does nothing without one,
// so events need no checks of their own. The object helpers likewise skip empty references.
void StandardGlitch() { Glitch(0.5f, 0.1f, 0.3f, true); }

void Glitch(float duration, float shakeDelay, float shakeAmplitude, bool playGlitchAudio) {
    if (CamOverlay* overlay = CamOverlay::Instance.get())
        overlay->Glitch(duration, shakeDelay, shakeAmplitude, playGlitchAudio);
}

void StandardFlicker() {
    if (FlashlightCntrl* light = FlashlightCntrl::Instance.get()) light->Flicker(1.5f, 0.5f, 15.0f);
}

void SetFlashlight(bool on) {
    if (FlashlightCntrl* light = FlashlightCntrl::Instance.get()) light->SetState(on);
}

void PlayEffect(const ostrel::AudioClipPtr& clip) {
    AmbienceManager* ambience = AmbienceManager::Instance.get();
    // The source and the clip are checked too, so an event whose clip was never set just stays
    // silent.
    if (ambience && ambience->sfxAudio && clip) ambience->sfxAudio->PlayOneShot(clip);
}

void SetAllActive(const std::vector<ostrel::Ref<ostrel::GameObject>>& objects, bool active) {
    for (const auto& o : objects) SetActive(o, active);
}

void BuildHidden(const std::vector<ostrel::Ref<ostrel::GameObject>>& objects) {
    for (const auto& o : objects) {
        if (!o) continue;
        // Off and on again: the switch on wakes what has not woken yet (inside its template's
        // building its components wait for the template to be done).
        o->SetActive(false);
        // The pieces must be active for a moment to lay themselves out, and the upload below needs
        // the meshes this produces.
        o->SetActive(true);
        o->SetActive(false);
        // Uploading now spares the frame that first shows the piece from doing it.
        ostrel::RenderModule::UploadMeshes(*o);
    }
}

// A reference whose object is empty is passed over, which lets SetAllActive run through lists with
// gaps.
void SetActive(const ostrel::Ref<ostrel::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void ForceTextureOverlays(float dirtAmount, float bloodAmount) {
    if (StaircaseGenerator* gen = StaircaseGenerator::Instance()) gen->ForceTextureOverlays(dirtAmount, bloodAmount);
}

void ResetTextureOverlays() {
    if (StaircaseGenerator* gen = StaircaseGenerator::Instance()) gen->ResetTextureOverlays();
}

}  // namespace kelvane::scenery
