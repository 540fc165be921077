// game/events/encounters/encounter_fx.h — what every encounter does to the player's world.
// The shared effects (sound stings on the ambience's effects source, camera glitches, the
// flashlight, the heartbeat, the warning subtitle) reached through their managers' Instance and
// skipped when a manager is absent, the catch that ends a run, and the direction test the
// encounters' look checks share.
#pragma once

#include <array>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace kelvane::encounter {

// --- shared effects (each a no-op when its manager is not in the scene) ---
void PlaySFX(const ostrel::AudioClipPtr& clip);
void Glitch(float duration, float shakeDelay, float shakeAmplitude, bool playGlitchAudio);
void StopGlitch();
void Flicker(float duration, float intensityLoss, float flickerRate);
void StopFlicker();
void SetFlashlight(bool on);
void PlayHeartbeat(float targetVolume, float timeAtMax, float fadeSpeed);
// Shows the table's entry in the current text language as an important subtitle.
void ShowWarning(const std::array<std::string_view, 4>& table, float duration, bool animated);

// The scare glitch, the chase glitch and flicker, the impact glitch and the short flicker that
// recur across the encounters.
inline void ScareGlitch() { Glitch(0.5f, 0.1f, 0.3f, true); }
inline void ChaseGlitch() { Glitch(999.0f, 0.3f, 0.02f, false); }
inline void ImpactGlitch() { Glitch(1.0f, 0.05f, 0.2f, false); }
inline void ChaseFlicker() { Flicker(999.0f, 0.5f, 15.0f); }
inline void ShortFlicker() { Flicker(1.5f, 0.5f, 15.0f); }

// The player is caught: records `cause` and starts the death sequence, only for a living player,
// so the first catch of a run is the one that counts.
void CatchPlayer(std::string_view cause);

// --- movement ---
// Unit vector from `from` to `to`; zero when the points are at most 0.00001 apart.
ostrel::Vec3 DirectionTo(ostrel::Vec3 from, ostrel::Vec3 to);

}  // namespace kelvane::encounter
