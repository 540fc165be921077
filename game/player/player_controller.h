// game/player/player_controller.h — the first-person player of the game scene.
// Walks with a character controller once per physics step (x·speed, −0.1, z·speed: the constant
// keeps it on the stairs), turns the body for yaw and the camera for pitch, looks for
// interactables with a ray at most ten times a second, eases the field of view between standing
// and walking, plays the heartbeat events ask for and runs the death sequence that ends a run.
// Desktop reads mouse and keyboard; phones read the joystick statics (BrevoltGamesSDK::IsMobile).
// Companions: CamAnimHelper (animation sound events) and DustFXCntrl (dust at the feet).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/core/scene_instance.h"
#include "engine/input/key.h"

namespace ostrel {
class Animator;
class AudioSource;
class Camera;
class CharacterController;
}  // namespace ostrel

namespace kelvane {

class JoystickRight;

class PlayerController : public ostrel::Component {
public:
    static ostrel::SceneInstance<PlayerController> Instance;
    static constexpr float InteractionCheckInterval = 0.1f;

    // --- scene-set ---
    ostrel::Ref<ostrel::Transform> _cameraTransform;
    ostrel::Ref<ostrel::Transform> _cameraRig;
    ostrel::Ref<ostrel::Animator> _cameraAnimator;
    ostrel::Ref<ostrel::Camera> _mainCamera;
    float _walkSpeed = 4.0f;  // divided by 100 at creation: units per physics step
    float _sensitivity = 4.0f;
    ostrel::Vec2 _lookAngleLimits{0, 0};  // pitch (min, max), degrees
    ostrel::Ref<ostrel::GameObject> _mobileControls;
    ostrel::Ref<JoystickRight> _rightJoystick;
    ostrel::Vec2 _fieldOfViewSettings{0, 0};  // (standing, walking), degrees
    float _fovTransitionSpeed = 2.0f;
    float _interactionMaxDistance = 5.0f;
    std::vector<ostrel::AudioClipPtr> _stepClips;
    ostrel::AudioClipPtr _fallClip;
    ostrel::AudioClipPtr _gameOverStaticClip;
    std::array<ostrel::Ref<ostrel::Transform>, 2> _dustFxSpawns;  // standing, walking
    ostrel::Ref<ostrel::GameObject> _interactButton;
    ostrel::Ref<ostrel::GameObject> _interactionCrosshair;
    ostrel::Ref<ostrel::AudioSource> _heartbeatAudio;
    // The player's comfort settings (GameSettings, applied by ApplyGameSettings).
    bool _invertLook = false;              // mouse up looks down
    float _headBob = 1.0f;                 // share of the walk/idle camera sway kept, 0..1
    ostrel::Key _useKey = ostrel::Key::E;  // the physical key that uses things

    PlayerController();
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void PerformInteraction();
    ostrel::Transform* GetDustFxSpawn() const;
    void PlayStepSound();
    void PlayFallSound();
    void SetLookSensitivity(float sensitivity);
    void TriggerGameOver();
    void PlayHeartbeat(float targetVolume, float timeAtMax, float fadeSpeed);

    // Read-only views for the HUD, bots and tests.
    bool isAlive() const { return _isAlive; }
    bool isWalking() const { return _isWalking; }
    float yaw() const { return _rotationX; }
    float pitch() const { return _rotationY; }
    ostrel::GameObject* currentInteractable() const { return _currentInteractable.get(); }
    ostrel::Vec3 movementInput() const { return _movementInput; }
    bool heartbeatRunning() const { return IsRoutineRunning(_heartbeatRoutine); }

private:
    void CheckInteraction();
    void UpdateInteractionWidgets();
    ostrel::Routine HeartbeatRoutine(float targetVolume, float timeAtMax, float fadeSpeed);
    ostrel::Routine GameOverRoutine();

    ostrel::Ref<ostrel::CharacterController> _characterController;
    ostrel::Ref<ostrel::Transform> _cachedTransform;
    ostrel::Ref<ostrel::AudioSource> _audioSource;
    ostrel::Vec3 _movementInput;
    float _rotationX = 0;
    float _rotationY = 0;
    ostrel::Ref<ostrel::GameObject> _currentInteractable;
    bool _isWalking = false;
    bool _isAlive = true;
    bool _wasWalking = false;
    float _lastInteractionCheckTime = 0;
    bool _wasInteractable = false;
    float _targetFov = 0;
    int _interactableLayerMask = 0;
    int _wallLayerMask = 0;
    int _combinedLayerMask = 0;
    ostrel::RoutineHandle _heartbeatRoutine;
    std::array<std::string, 4> _interactionTags{"Entrance_Door", "Document", "Hole", "Phone"};
};

// On the animated camera object: forwards the camera animation's sound events to the player.
class CamAnimHelper : public ostrel::Component {
public:
    CamAnimHelper();
    void Awake() override;
    void PlayStepSound();
    void PlayFallSound();

private:
    ostrel::Ref<PlayerController> player;
};

// Keeps the dust effect at the player's standing or walking anchor.
class DustFXCntrl : public ostrel::Component {
public:
    ostrel::Ref<ostrel::Transform> target;
    void Start() override;
    void Update() override;

private:
    ostrel::Ref<ostrel::Transform> t;
};

}  // namespace kelvane
