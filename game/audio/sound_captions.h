// game/audio/sound_captions.h — short bracketed captions for the sounds that matter to survival.
// When the player has subtitles on and the "soundCaptions" setting on (default), a layer that
// starts ("[crying]") or a sting that warns of a monster ("[footsteps behind you]") shows a
// short non-animated line through SubtitleCntrl in the text language. Captions never cut in:
// they are ordinary lines that wait their turn, and they are dropped while an important line
// (a monster's warning) is on screen, since that line already says what the sound means.
#pragma once

#include <array>
#include <string_view>

namespace ostrel {
class AudioClip;
}

namespace kelvane {

// Approaching: the chase sting (a rush, or an entity appearing); BehindYou: for events that know
// the threat is at the player's back; Shriek: the jumpscare.
enum class SoundCaption { Crying, Whispers, Screaming, Approaching, BehindYou, Shriek };

class SoundCaptions {
public:
    static constexpr float kDuration = 2.0f;

    // The caption in a text language (0 ru, 1 en, 2 es, 3 pt; others clamp to English).
    static std::string_view Text(SoundCaption caption, int lang);
    // The caption of a clip of the sound set by its name ("chase", "jumpscare"), if any.
    static bool ForClipName(std::string_view clipName, SoundCaption& out);

    // The player's "soundCaptions" setting (default on), from GameSettings.
    static bool Enabled();

    // Shows the caption when captions and subtitles are on and no important line is showing.
    static void Show(SoundCaption caption);
    // Same for a clip played on the shared effects source; clips without a caption show nothing.
    static void ShowForClip(const ostrel::AudioClip& clip);
};

}  // namespace kelvane
