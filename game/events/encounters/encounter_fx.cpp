/*
 * Passes encounter effects on to the scene's managers and ends the run when the entity catches the
 * player. The functions keep no state: each effect looks its manager up again at the call, so a
 * manager that comes or goes between two calls is handled. CatchPlayer alone depends on the
 * player's state, and DirectionTo is plain vector arithmetic.
 */
#include "game/events/encounters/encounter_fx.h"

#include "engine/core/log.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/effects/cam_overlay.h"
#include "game/effects/flashlight_cntrl.h"
#include "game/localisation/global_lang_data.h"
#include "game/persistence/game_data.h"
#include "game/player/death_cause.h"
#include "game/player/player_controller.h"

namespace kelvane::encounter {

using ostrel::Vec3;

void PlaySFX(const ostrel::AudioClipPtr& clip) {
    if (AmbienceManager* amb = AmbienceManager::Instance.get()) amb->PlaySFX(clip);
}

void Glitch(float duration, float shakeDelay, float shakeAmplitude, bool playGlitchAudio) {
    if (CamOverlay* overlay = CamOverlay::Instance.get())
        overlay->Glitch(duration, shakeDelay, shakeAmplitude, playGlitchAudio);
}

void StopGlitch() {
    if (CamOverlay* overlay = CamOverlay::Instance.get()) overlay->StopGlitch();
}

void Flicker(float duration, float intensityLoss, float flickerRate) {
    if (FlashlightCntrl* light = FlashlightCntrl::Instance.get()) light->Flicker(duration, intensityLoss, flickerRate);
}

void StopFlicker() {
    if (FlashlightCntrl* light = FlashlightCntrl::Instance.get()) light->StopFlicker();
}

void SetFlashlight(bool on) {
    if (FlashlightCntrl* light = FlashlightCntrl::Instance.get()) light->SetState(on);
}

void PlayHeartbeat(float targetVolume, float timeAtMax, float fadeSpeed) {
    if (PlayerController* player = PlayerController::Instance.get())
        player->PlayHeartbeat(targetVolume, timeAtMax, fadeSpeed);
}

void ShowWarning(const std::array<std::string_view, 4>& table, float duration, bool animated) {
    if (SubtitleCntrl* subs = SubtitleCntrl::Instance.get())
        subs->ShowSubtitle(GlobalLangData::Get(table, GameData::TextLang()), duration, animated, true);
}

void CatchPlayer(std::string_view cause) {
    PlayerController* player = PlayerController::Instance.get();
    // The test comes before the cause is written, so a late catch cannot overwrite the recorded
    // one. The cause is then set ahead of TriggerGameOver, so it is already in place when the
    // death sequence starts.
    if (!player || !player->isAlive()) return;
    DeathCause::Set(cause);
    std::string line = "[Event] The player was caught (";
    line.append(cause).append(")");
    ostrel::Debug::Log(line);
    player->TriggerGameOver();
}

Vec3 DirectionTo(Vec3 from, Vec3 to) {
    const Vec3 d = to - from;
    const float len = d.Length();
    // From (0, 0, 0) to (3, 0, 4) the length is 5 and the result (0.6, 0, 0.8). The zero returned
    // for coinciding points gives a dot product of 0, so a look test with a positive threshold
    // fails on it.
    return len <= 0.00001f ? Vec3::Zero() : d / len;
}

}  // namespace kelvane::encounter
