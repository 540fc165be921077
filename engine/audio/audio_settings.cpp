/*
 * Holds the output mode in one process-wide atomic, so it can be set before an engine exists.
 */
#include "engine/audio/audio_settings.h"

#include <atomic>

namespace ostrel {

namespace {
std::atomic<AudioDeviceMode> gMode{AudioDeviceMode::Auto};
}

void AudioSettings::SetDeviceMode(AudioDeviceMode mode) { gMode.store(mode); }
AudioDeviceMode AudioSettings::deviceMode() { return gMode.load(); }

}  // namespace ostrel
