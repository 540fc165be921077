// game/content/player_sounds.h — the player's synthesised sounds: concrete footsteps (several
// variants), the fall of the body with the torch clattering, the heartbeat loop and the camera
// static of the death sequence. Built once per process on first use and shared; each sound is
// the same every run (fixed seeds). Read PlayerSounds() first.
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"

namespace kelvane::content {

struct PlayerSoundSet {
    std::vector<ostrel::AudioClipPtr> footsteps;  // shoe on dusty concrete, one per variant
    ostrel::AudioClipPtr fall;                    // body hits the floor, the torch rolls away
    ostrel::AudioClipPtr heartbeat;               // one beat cycle (lub-dub), loops seamlessly
    ostrel::AudioClipPtr gameOverStatic;          // broken-camera static, fades out
};

inline constexpr int kFootstepVariants = 6;
// One heartbeat cycle: 70 beats a minute.
inline constexpr double kHeartbeatPeriod = 60.0 / 70.0;

const PlayerSoundSet& PlayerSounds();

}  // namespace kelvane::content
