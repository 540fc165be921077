// engine/audio/audio_listener.h — the global listener: master volume and master pause.
// Static and per engine (held by the audio module, so a new engine starts at volume 1).
// Sound is two-dimensional (pan only), so the component marks the listening camera but its
// position does not change the mix.
#pragma once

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
};

}  // namespace ostrel
