// game/player/entrance_door_cntrl.cpp
#include "game/player/entrance_door_cntrl.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/layer_mask.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/localisation/global_lang_data.h"
#include "game/persistence/game_data.h"

namespace kelvane {

using namespace ostrel;

namespace {

void PlayOnEffects(const AudioClipPtr& clip) {
    // Any missing piece, be it the manager, its source or the clip, just means silence.
    AmbienceManager* ambience = AmbienceManager::Instance.get();
    if (ambience && ambience->sfxAudio && clip) ambience->sfxAudio->PlayOneShot(clip);
}

}  // namespace

void EntranceDoorCntrl::Start() {
    obj = &gameObject();
    anim = GetComponent<Animator>();
    // Layers are looked up by name, so SetUpGameLayers must have run before; the door's prefab
    // builder calls it first.
    interactableLayer = LayerMask::NameToLayer("Interact");
    defaultLayer = LayerMask::NameToLayer("Default");
    if (anim) anim->Play("Start");
    PlayOnEffects(doorIntroClip);
}

void EntranceDoorCntrl::Interact() {
    if (cooldown) return;
    // Taking the door off the "Interact" layer hides it from the player's ray; the cooldown flag
    // separately stops direct calls to Interact.
    if (obj) obj->SetLayer(defaultLayer);
    if (SubtitleCntrl* subs = SubtitleCntrl::Instance.get())
        subs->ShowSubtitle(GlobalLangData::Get(GlobalLangData::DoorLockedStrs, GameData::TextLang()), 2.0f, false,
                           false);
    if (anim) anim->Play("Interact");
    PlayOnEffects(doorLockedClip);
    cooldown = true;
    // InteractCooldownTimer undoes both the layer change and the flag; without this call the door
    // could be tried only once.
    Invoke(&EntranceDoorCntrl::InteractCooldownTimer, interactCooldown);
}

void EntranceDoorCntrl::InteractCooldownTimer() {
    if (obj) obj->SetLayer(interactableLayer);
    cooldown = false;
}

}  // namespace kelvane
