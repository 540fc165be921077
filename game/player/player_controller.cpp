// game/player/player_controller.cpp — look, walk, interact, heartbeat and the death sequence.
#include "game/player/player_controller.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/effects/black_panel.h"
#include "game/effects/cam_overlay.h"
#include "game/effects/flashlight_cntrl.h"
#include "game/localisation/global_lang_data.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/player/game_manager.h"
#include "game/player/interactables.h"
#include "game/player/joysticks.h"

namespace kelvane {

using namespace ostrel;

// Per frame, Update turns mouse or joystick input into body yaw and camera pitch, refreshes the
// aimed-at object and eases the field of view; FixedUpdate does the walking. FixedUpdate writes
// _movementInput and Update reads it, so the walk animation and the wider view follow the latest
// physics step. Sounds come the other way: the camera animation calls CamAnimHelper, which passes
// them to the player. TriggerGameOver clears _isAlive, which stops look, walk and interaction, and
// starts the timed ending.
ostrel::SceneInstance<PlayerController> PlayerController::Instance;

PlayerController::PlayerController() {
    Expose("PlayStepSound", &PlayerController::PlayStepSound);
    Expose("PlayFallSound", &PlayerController::PlayFallSound);
}

void PlayerController::Awake() {
    Instance.Claim(this);
    // A layer missing from the table (-1) contributes no bit rather than an undefined shift.
    const int interactLayer = LayerMask::NameToLayer("Interact");
    const int defaultLayer = LayerMask::NameToLayer("Default");
    _interactableLayerMask = interactLayer >= 0 ? 1 << interactLayer : 0;
    _wallLayerMask = defaultLayer >= 0 ? 1 << defaultLayer : 0;
    // The ray must see walls as well as interactables: with the interact bit alone it would pass
    // through a wall and pick up the object behind it. CheckInteraction then discards a hit that
    // is only a wall.
    _combinedLayerMask = _interactableLayerMask | _wallLayerMask;
    _characterController = GetComponent<CharacterController>();
    _audioSource = GetComponent<AudioSource>();
    _cachedTransform = &transform();
    if (_mobileControls) _mobileControls->SetActive(BrevoltGamesSDK::IsMobile);
    // FixedUpdate does not multiply by a time step, so this is a distance per step (4.0 becomes
    // 0.04) and the real speed changes if the physics rate does.
    _walkSpeed /= 100.0f;
    // Update overwrites the body's rotation from _rotationX, so the spawn yaw is taken over here;
    // otherwise the first frame would snap the player to yaw 0. A yaw of -90 is kept as 270.
    _rotationX = Mathf::Repeat(transform().eulerAngles().y, 360.0f);
    // These statics outlive a player, and Update copies them outright on phones, so the right
    // stick is seeded with the spawn yaw and the rest is cleared of an earlier run's values.
    if (BrevoltGamesSDK::IsMobile) {
        JoystickRight::rotY = 0;
        JoystickRight::rotX = _rotationX;
        JoystickLeft::positionX = 0;
        JoystickLeft::positionY = 0;
    }
}

void PlayerController::Start() {
    if (BlackPanel* panel = BlackPanel::Instance.get()) panel->FadeOut(0.2f, nullptr);
}

// The camera rig's animation has just posed the rig (animators run first in LateUpdate): a
// reduced head bob keeps only that share of the sway. The death fall always plays in full.
void PlayerController::LateUpdate() {
    if (!_isAlive || _headBob >= 1.0f || !_cameraRig) return;
    const float keep = Mathf::Clamp01(_headBob);
    // Scaling in place relies on the animator writing a fresh pose each frame; on an unchanged
    // pose the offset would shrink again every frame. With keep at 0.5, a sway of 0.04 becomes
    // 0.02.
    _cameraRig->SetLocalPosition(_cameraRig->localPosition() * keep);
    _cameraRig->SetLocalRotation(Quat::Slerp(Quat::Identity(), _cameraRig->localRotation(), keep));
}

void PlayerController::OnDestroy() { Instance.Release(this); }

void PlayerController::Update() {
    if (Time::timeScale() == 0 || !_isAlive) return;

    if (BrevoltGamesSDK::IsMobile) {
        _rotationX = JoystickRight::rotX;
        _rotationY = JoystickRight::rotY;
    } else {
        // Angles add up in degrees: an axis value of 1 at sensitivity 4 turns the view by 2. Yaw
        // is left to grow without wrapping, while pitch is held within the look limits.
        _rotationX += Input::GetAxis("Mouse X") * _sensitivity * 0.5f;
        _rotationY += Input::GetAxis("Mouse Y") * (_invertLook ? -1.0f : 1.0f) * _sensitivity * 0.5f;
        _rotationY = Mathf::Clamp(_rotationY, _lookAngleLimits.x, _lookAngleLimits.y);
    }
    _cachedTransform->SetRotation(Quat::Euler(0, _rotationX, 0));
    // Pitch is stored with up as positive, and a positive turn about the right axis tips the view
    // down, hence the minus.
    if (_cameraTransform) _cameraTransform->SetLocalRotation(Quat::AngleAxis(-_rotationY, Vec3::Right()));
    // The key acts on the target found by an earlier check, since this frame's check comes after
    // it.
    if (!BrevoltGamesSDK::IsMobile && Input::GetKeyDown(_useKey)) PerformInteraction();

    if (Time::time() - _lastInteractionCheckTime > InteractionCheckInterval) {
        CheckInteraction();
        _lastInteractionCheckTime = Time::time();
    }

    _isWalking = _movementInput != Vec3::Zero();
    // The animator is told only when the state changes.
    if (_isWalking != _wasWalking) {
        if (_cameraAnimator) _cameraAnimator->SetBool("IsWalking", _isWalking);
        _wasWalking = _isWalking;
    }

    _targetFov = _isWalking ? _fieldOfViewSettings.y : _fieldOfViewSettings.x;
    // Closes a share of the remaining gap each frame: 5 degrees to go, a 0.02 s frame and speed 2
    // give 0.04 of it, or 0.2 degrees. The clamp stops a long frame from overshooting, and within
    // 0.1 degrees the view is left as it is.
    if (_mainCamera && std::fabs(_mainCamera->fieldOfView - _targetFov) > 0.1f)
        _mainCamera->fieldOfView += (_targetFov - _mainCamera->fieldOfView) *
                                    Mathf::Clamp01(Time::deltaTime() * _fovTransitionSpeed);
}

void PlayerController::FixedUpdate() {
    if (!_characterController || !_characterController->enabled || Time::timeScale() == 0 || !_isAlive) return;
    float h, v;
    if (BrevoltGamesSDK::IsMobile) {
        h = JoystickLeft::positionX;
        v = JoystickLeft::positionY;
    } else {
        h = Input::GetAxis("Horizontal");
        v = Input::GetAxis("Vertical");
    }
    // An input of (0.3, 0.4) has length 0.5 and becomes (0.6, 0, 0.8). The length test keeps a
    // centred stick from dividing by zero.
    Vec3 direction(h, 0, v);
    // Any deflection walks at full speed: only the direction is kept.
    direction = direction.Length() > 0.00001f ? direction / direction.Length() : Vec3::Zero();
    // Kept in the body's own axes, before the yaw is applied; Update only asks whether it is zero.
    _movementInput = direction;
    Vec3 world = _cachedTransform->rotation() * direction;
    _characterController->Move(Vec3(world.x * _walkSpeed, -0.1f, world.z * _walkSpeed));
}

void PlayerController::CheckInteraction() {
    GameObject* candidate = nullptr;
    if (_cameraTransform) {
        RaycastHit hit;
        if (Physics::Raycast(_cameraTransform->position(), _cameraTransform->forward(), _interactionMaxDistance,
                             _combinedLayerMask, hit) &&
            hit.collider) {
            GameObject& obj = hit.collider->gameObject();
            if (obj.layer() == LayerMask::NameToLayer("Interact")) candidate = &obj;
        }
    }
    // A miss or a wall leaves the candidate null, so looking away also clears the target.
    if (candidate != _currentInteractable.get()) _currentInteractable = candidate;
    UpdateInteractionWidgets();
}

void PlayerController::UpdateInteractionWidgets() {
    bool has = bool(_currentInteractable);
    // Only presence is compared: moving the aim straight from one object to another leaves the
    // widgets untouched.
    if (has == _wasInteractable) return;
    if (_interactButton) _interactButton->SetActive(has);
    if (_interactionCrosshair) _interactionCrosshair->SetActive(has);
    _wasInteractable = has;
}

void PlayerController::PerformInteraction() {
    GameObject* obj = _currentInteractable.get();
    if (!obj) return;
    const std::string& tag = obj->tag();
    if (tag == _interactionTags[0]) {
        if (auto* door = obj->GetComponent<EntranceDoorCntrl>()) door->Interact();
    } else if (tag == _interactionTags[1]) {
        if (auto* doc = obj->GetComponent<DocumentCntrl>()) doc->Interact();
    } else if (tag == _interactionTags[2] || tag == _interactionTags[3]) {
        const auto& table = tag == _interactionTags[2] ? GlobalLangData::HoleInteractStrs
                                                       : GlobalLangData::PhoneInteractStrs;
        if (SubtitleCntrl* subs = SubtitleCntrl::Instance.get())
            subs->ShowSubtitle(GlobalLangData::Get(table, GameData::TextLang()), 3.0f, true, false);
        // Used once: it now blocks the ray like a wall.
        obj->SetLayer(LayerMask::NameToLayer("Default"));
    }
    // Dropping the target makes a second press do nothing until a later check finds an object
    // again.
    _currentInteractable = nullptr;
    UpdateInteractionWidgets();
}

Transform* PlayerController::GetDustFxSpawn() const { return (_isWalking ? _dustFxSpawns[1] : _dustFxSpawns[0]).get(); }

void PlayerController::PlayStepSound() {
    if (_stepClips.empty() || !_audioSource) return;
    _audioSource->PlayOneShot(_stepClips[size_t(Random::Range(0, int(_stepClips.size())))]);
}

void PlayerController::PlayFallSound() {
    if (AmbienceManager* amb = AmbienceManager::Instance.get()) amb->PlaySFX(_fallClip);
}

void PlayerController::SetLookSensitivity(float sensitivity) {
    _sensitivity = sensitivity;
    // The joystick holds its own copy for touch look, so both must be set together.
    if (_rightJoystick) _rightJoystick->sensitivity = sensitivity;
}

// ---------------------------------------------------------------- heartbeat

void PlayerController::PlayHeartbeat(float targetVolume, float timeAtMax, float fadeSpeed) {
    // A new request replaces a running one; two routines would otherwise pull the same volume in
    // different directions. The new one starts again from silence.
    if (_heartbeatRoutine) {
        StopRoutine(_heartbeatRoutine);
        _heartbeatRoutine = {};
    }
    _heartbeatRoutine = StartRoutine(HeartbeatRoutine(targetVolume, timeAtMax, fadeSpeed));
}

Routine PlayerController::HeartbeatRoutine(float targetVolume, float timeAtMax, float fadeSpeed) {
    AudioSource* src = _heartbeatAudio.get();
    if (!src) {
        _heartbeatRoutine = {};
        co_return;
    }
    src->volume = 0;
    src->Play();
    // The source is tested again after each wait because it may be destroyed while the routine
    // sleeps. fadeSpeed is volume per second and must be above zero for the loop to end: a target
    // of 0.8 at 0.4 takes two seconds.
    while (_heartbeatAudio && _heartbeatAudio->volume < targetVolume) {
        _heartbeatAudio->volume = std::min(_heartbeatAudio->volume + fadeSpeed * Time::deltaTime(), targetVolume);
        co_await NextFrame();
    }
    co_await Wait(timeAtMax);
    while (_heartbeatAudio && _heartbeatAudio->volume > 0) {
        _heartbeatAudio->volume = std::max(_heartbeatAudio->volume - fadeSpeed * Time::deltaTime(), 0.0f);
        co_await NextFrame();
    }
    if (_heartbeatAudio) _heartbeatAudio->Stop();
    _heartbeatRoutine = {};
}

// ---------------------------------------------------------------- death

void PlayerController::TriggerGameOver() {
    // Later calls do nothing, so the ending is started once per player.
    if (!_isAlive) return;
    if (BrevoltGamesSDK::IsMobile && _mobileControls) _mobileControls->SetActive(false);
    _isAlive = false;
    if (_characterController) _characterController->enabled = false;
    if (FlashlightCntrl* fl = FlashlightCntrl::Instance.get()) fl->SetArmVisibility(false);
    // Update no longer runs its checks after death, so the target and its widgets have to be
    // cleared here or they would stay on screen. The same holds for the walk flag below.
    _currentInteractable = nullptr;
    UpdateInteractionWidgets();
    if (_cameraAnimator) {
        _cameraAnimator->SetBool("IsWalking", false);
        _cameraAnimator->speed = 1.0f;
        _cameraAnimator->Play("deathCamAnim");
    }
    if (GameManager* gm = GameManager::Instance()) gm->PauseLockState(true);
    StartRoutine(GameOverRoutine());
}

// Counted from the death: static and glitch at 0.75 s, the fade to black at 2.75 s, and the game
// over about half a second later when the fade reports back. Without a black panel the game over
// comes at once.
Routine PlayerController::GameOverRoutine() {
    co_await Wait(0.75f);
    if (AmbienceManager* amb = AmbienceManager::Instance.get()) amb->PlaySFX(_gameOverStaticClip);
    if (CamOverlay* overlay = CamOverlay::Instance.get()) overlay->Glitch(5.0f, 1.25f, 0.4f, false);
    co_await Wait(2.0f);
    // Captures nothing, so the panel can call it later without depending on this player.
    auto finish = [] {
        if (GameManager* gm = GameManager::Instance()) gm->GameOver();
    };
    if (BlackPanel* panel = BlackPanel::Instance.get()) panel->FadeIn(0.5f, finish);
    else finish();
}

// ---------------------------------------------------------------- companions

CamAnimHelper::CamAnimHelper() {
    Expose("PlayStepSound", &CamAnimHelper::PlayStepSound);
    Expose("PlayFallSound", &CamAnimHelper::PlayFallSound);
}
void CamAnimHelper::Awake() { player = GetComponentInParent<PlayerController>(); }
void CamAnimHelper::PlayStepSound() {
    if (player) player->PlayStepSound();
}
void CamAnimHelper::PlayFallSound() {
    if (player) player->PlayFallSound();
}

void DustFXCntrl::Start() { t = &transform(); }
// The anchor is chosen anew each frame, so the dust jumps between the two as walking starts and
// stops. With no player or anchor it stays where it was.
void DustFXCntrl::Update() {
    PlayerController* p = PlayerController::Instance.get();
    if (!p || !t) return;
    target = p->GetDustFxSpawn();
    if (target) t->SetPosition(target->position());
}

}  // namespace kelvane
