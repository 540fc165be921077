// game/events/scenery/scenery_effects.h — the shared effects the scenery events drive, each call
// skipped when its owner is not in the scene: the camera glitch presets, the flashlight and the
// shared one-shot source of the ambience manager, and the walls' dirt and blood.
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"

namespace ostrel {
class GameObject;
}

namespace kelvane::scenery {

// Glitch(0.5, 0.1, 0.3, true): the scare every scenery event opens or closes with.
void StandardGlitch();
void Glitch(float duration, float shakeDelay, float shakeAmplitude, bool playGlitchAudio);
// Flicker(1.5, 0.5, 15): the light comes on at full brightness and stutters for about 1.5 s.
void StandardFlicker();
void SetFlashlight(bool on);
// Plays `clip` once on the ambience manager's effects source.
void PlayEffect(const ostrel::AudioClipPtr& clip);
// Shows or hides every object of `objects` (empty slots are skipped).
void SetAllActive(const std::vector<ostrel::Ref<ostrel::GameObject>>& objects, bool active);
// Wakes each object now, so its components lay themselves out (a writing its glyphs and
// materials), and switches it off: shown later, it builds nothing. For an event's own pieces,
// from its Awake (while its floor is built).
void BuildHidden(const std::vector<ostrel::Ref<ostrel::GameObject>>& objects);
void SetActive(const ostrel::Ref<ostrel::GameObject>& object, bool active);
// The staircase generator's overlay overrides.
void ForceTextureOverlays(float dirtAmount, float bloodAmount);
void ResetTextureOverlays();

}  // namespace kelvane::scenery
