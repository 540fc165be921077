// game/audio/sound_captions.cpp
#include "game/audio/sound_captions.h"

#include <string>

#include "engine/audio/audio_clip.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/persistence/game_data.h"
#include "game/persistence/game_settings.h"

namespace kelvane {

namespace {

using Strs = std::array<std::string_view, 4>;

// Each row is in text language order. The rows are static, so the returned reference, and the
// views Text() takes from it, stay valid after the call.
const Strs& Table(SoundCaption c) {
    static const Strs kCrying{"[плач]", "[crying]", "[llanto]", "[choro]"};
    static const Strs kWhispers{"[шёпот]", "[whispers]", "[susurros]", "[sussurros]"};
    static const Strs kScreaming{"[крики]", "[screaming]", "[gritos]", "[gritos]"};
    static const Strs kApproaching{"[что-то приближается]", "[something is coming]", "[algo se acerca]",
                                   "[algo está vindo]"};
    static const Strs kBehindYou{"[шаги за спиной]", "[footsteps behind you]", "[pasos detrás de ti]",
                                 "[passos atrás de você]"};
    static const Strs kShriek{"[визг]", "[shriek]", "[chillido]", "[guincho]"};
    switch (c) {
    case SoundCaption::Crying: return kCrying;
    case SoundCaption::Whispers: return kWhispers;
    case SoundCaption::Screaming: return kScreaming;
    case SoundCaption::Approaching: return kApproaching;
    case SoundCaption::BehindYou: return kBehindYou;
    case SoundCaption::Shriek: return kShriek;
    }
    // Reached only by a value outside the enumerators, since each of the six returns above.
    return kCrying;
}

}  // namespace

std::string_view SoundCaptions::Text(SoundCaption caption, int lang) {
    const Strs& t = Table(caption);
    // The range is tested before the cast because a negative id would turn into a huge index; -1
    // and 4 both pick entry 1.
    return t[lang >= 0 && lang < 4 ? size_t(lang) : 1];
}

// Names must match exactly. On false `out` is left untouched, so callers test the result before
// reading it.
bool SoundCaptions::ForClipName(std::string_view name, SoundCaption& out) {
    if (name == "chase") out = SoundCaption::Approaching;
    else if (name == "jumpscare") out = SoundCaption::Shriek;
    else return false;
    return true;
}

bool SoundCaptions::Enabled() { return GameSettings::current().soundCaptions; }

void SoundCaptions::Show(SoundCaption caption) {
    SubtitleCntrl* subs = SubtitleCntrl::Instance.get();
    // The null test comes first because the next two read through the pointer. A caption stopped
    // here is dropped, with no later retry.
    if (!subs || !subs->showSubtitles || subs->isShowingImportant() || !Enabled()) return;
    subs->ShowSubtitle(std::string(Text(caption, GameData::TextLang())), kDuration, false, false);
}

void SoundCaptions::ShowForClip(const ostrel::AudioClip& clip) {
    // Left unset on purpose: it is read only after ForClipName() has returned true and filled it.
    SoundCaption c;
    if (ForClipName(clip.name(), c)) Show(c);
}

}  // namespace kelvane
