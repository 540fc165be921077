// game/audio/ambience_manager.h — the stairwell's soundscape and the shared effects source.
// For now the shared one-shot source `sfxAudio` and PlaySFX, which every event uses for its
// stings; the ambience layers come with the ambience itself.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/core/scene_instance.h"

namespace ostrel {
class AudioSource;
}

namespace kelvane {

class AmbienceManager : public ostrel::Component {
public:
    static ostrel::SceneInstance<AmbienceManager> Instance;
    ostrel::Ref<ostrel::AudioSource> sfxAudio;

    void Awake() override;
    void OnDestroy() override;
    // Plays `clip` once on the shared effects source; one-shots overlap.
    void PlaySFX(const ostrel::AudioClipPtr& clip);
};

}  // namespace kelvane
