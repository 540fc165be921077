// engine/audio/audio_listener.h — the global listener: listener volume, master pause and the
// player's mix (master and bus volumes).
// Static and per engine (held by the audio module, so a new engine starts at volume 1).
// Sound is two-dimensional (pan only), so the component marks the listening camera but its
// position does not change the mix.
#pragma once

#include "engine/audio/audio_bus.h"
#include "engine/core/component.h"

namespace ostrel {

class AudioListener : public Component {
public:
    // 0 silences the whole mix (output samples are exactly zero), 1 is unity. Clamped to [0, 1].
    static void SetVolume(float volume);
    static float volume();
    // Freezes every voice (positions stand still) without changing any source's state.
    static void SetPause(bool paused);
    static bool pause();

    // The player's mix: master volume on top of the listener volume, and one volume per bus.
    // Both clamped to [0, 1] (non-finite values read as 1); changes reach every playing voice
    // at the end of the frame. Per engine, like the listener volume.
    static void SetMasterVolume(float volume);
    static float masterVolume();
    static void SetBusVolume(AudioBus bus, float volume);
    static float busVolume(AudioBus bus);
};

}  // namespace ostrel
