// game/player/entrance_door_cntrl.h — the locked entrance door at the top of the stairwell.
// When the run starts it slams shut behind the player (animator state "Start" and the intro
// clip); every try to open it afterwards rattles it (state "Interact", the locked clip) and says
// "Door is locked" for 2 s. After a try the door leaves the "Interact" layer for
// `interactCooldown` seconds of game time, so the player's ray does not offer it meanwhile.
// It never opens.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"

namespace ostrel {
class Animator;
}

namespace kelvane {

class EntranceDoorCntrl : public ostrel::Component {
public:
    ostrel::AudioClipPtr doorIntroClip;   // scene-set
    ostrel::AudioClipPtr doorLockedClip;  // scene-set
    float interactCooldown = 2.0f;
    ostrel::Ref<ostrel::GameObject> obj;
    ostrel::Ref<ostrel::Animator> anim;
    int interactableLayer = 1;
    int defaultLayer = 1;
    bool cooldown = false;

    void Start() override;
    void Interact();
    // Ends the cooldown: the door is offered to the player again.
    void InteractCooldownTimer();
};

}  // namespace kelvane
