// game/player/settings_apply.cpp — the extra settings, applied.
#include "game/player/settings_apply.h"

#include <charconv>

#include "engine/audio/audio_listener.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/render/window.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/subtitle_backdrop.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/effects/camera_post_process_effect.h"
#include "game/effects/photosensitivity_policy.h"
#include "game/persistence/game_settings.h"
#include "game/player/player_controller.h"
#include "game/player/player_prefab.h"

namespace kelvane {

using ostrel::AudioBus;
using ostrel::AudioListener;

namespace {

// Copies the values of GameSettings into the running systems: sound, keys, player, subtitles,
// screen effects, frame rate and window. ApplyGameSettings works through the helpers here, and
// those that need a scene object look it up by its Instance and skip it when there is none. A
// player or subtitle object created later therefore gets its settings only from another call.
// ApplyDisplaySettings stands apart and needs an open window.
void ApplyMix(const GameSettings& s) {
    AudioListener::SetMasterVolume(s.masterVolume);
    AudioListener::SetBusVolume(AudioBus::Music, s.musicVolume);
    AudioListener::SetBusVolume(AudioBus::Effects, s.effectsVolume);
    AudioListener::SetBusVolume(AudioBus::Voice, s.voiceVolume);
}

void ApplyPlayer(const GameSettings& s) {
    // Set before the player is looked up, so the keys take effect in a scene without one too.
    ostrel::Input::SetMoveKeys(s.keys.forward, s.keys.back, s.keys.left, s.keys.right);
    PlayerController* pc = PlayerController::Instance.get();
    if (!pc) return;
    // Walking widens the view by the same few degrees whatever the chosen field of view.
    const float widening = kPlayerFieldOfView.y - kPlayerFieldOfView.x;
    // With the defaults of 60 and 65 the widening is 5, so a chosen 75 gives 75 standing and 80
    // walking. The player eases to the new value rather than jumping.
    pc->_fieldOfViewSettings = {s.fov, s.fov + widening};
    pc->_invertLook = s.invertY;
    pc->_headBob = s.headBob;
    pc->_useKey = s.keys.use;
}

void ApplySubtitles(const GameSettings& s) {
    SubtitleCntrl* sub = SubtitleCntrl::Instance.get();
    if (!sub) return;
    // A size outside 0 to 2 falls back to the middle one, 38, instead of reading past the table.
    const float size = kSubtitleFontSizes[s.subtitleSize >= 0 && s.subtitleSize <= 2 ? s.subtitleSize : 1];
    if (auto* text = sub->GetComponent<ostrel::Text>()) text->fontSize = size;
    if (auto* backdrop = sub->GetComponentInParent<SubtitleBackdrop>()) {
        // The shadow repeats the caption, so it must have the same size to stay lined up. For the
        // backing only the alpha changes, which keeps its colour.
        if (backdrop->shadow) backdrop->shadow->fontSize = size;
        if (backdrop->backing) backdrop->backing->color.a = s.subtitleBackground;
    }
}

// Gamma and the photosensitivity mode belong to the screen effects, which read them here.
void ApplyScreenEffects(const GameSettings& s) {
    CameraPostProcessEffect::SetGamma(s.gamma);
    PhotosensitivityPolicy::SetEnabled(s.photosensitivityMode);
}

// "1280x720" gives 1280, stops at the x and reads 720 after it. The test against the end comes
// before the character is read, so "1280" alone is refused. On failure w and h may already be
// changed, so use them only when this returns true.
bool ParseResolution(const std::string& r, int& w, int& h) {
    const char* end = r.data() + r.size();
    auto a = std::from_chars(r.data(), end, w);
    if (a.ec != std::errc() || a.ptr == end || *a.ptr != 'x') return false;
    auto b = std::from_chars(a.ptr + 1, end, h);
    return b.ec == std::errc() && w > 0 && h > 0;
}

}  // namespace

void ApplyGameSettings(const GameSettings& s) {
    ApplyMix(s);
    ApplyPlayer(s);
    ApplySubtitles(s);
    ApplyScreenEffects(s);
    ostrel::Application::SetTargetFrameRate(s.frameCap);
}

void ApplyDisplaySettings(const GameSettings& s) {
    if (!ostrel::IsWindowOpen()) return;
    ostrel::SetVSync(s.vsync);
    int w = 0, h = 0;
    // A resolution that cannot be read leaves the window's size alone; vsync and mode are still
    // applied.
    if (ParseResolution(s.resolution, w, h)) ostrel::SetWindowSize(w, h);
    ostrel::SetFullscreen(s.windowMode == WindowMode::Borderless);
}

}  // namespace kelvane
