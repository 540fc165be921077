// engine/anim/animator.h — plays an AnimatorController on this object and its descendants.
// Evaluated in its LateUpdate, which runs before every other LateUpdate (kExecutionOrder), so
// after Update, delayed calls and routines: LateUpdate code sees this frame's animated pose.
// Time is scaled game time x `speed` x the state's speed (0 freezes everything). Each frame:
// take the first transition whose conditions hold, advance the playing state(s), write the
// blended pose (properties the playing states do not animate get their pose from bind time),
// then send the events whose time was passed (rules in engine/anim/README.md).
// Read Play and SetBool first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace ostrel {

class Transform;
class Renderer;

class Animator : public Component {
public:
    // Before every other LateUpdate.
    static constexpr int kExecutionOrder = -30000;

    Animator() = default;
    explicit Animator(AnimatorControllerPtr controller) { SetController(std::move(controller)); }

    // Replaces the controller: parameters back to their defaults, the default state from 0,
    // targets bound again at the next evaluation.
    void SetController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& controller() const { return controller_; }

    // Playback speed multiplier of the whole animator (0 freezes, negative plays backwards).
    float speed = 1.0f;

    // Switches to the state at once, from the given normalised time (0 = the start), also when
    // it is already playing. Unknown names are logged and ignored.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    // Blends from what plays now to the state over `duration` seconds.
    void CrossFade(std::string_view stateName, float duration, float normalizedTime = 0.0f);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // Set until a transition uses it (or ResetTrigger).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // The state playing now (during a blend: the one being left). Empty without a controller.
    std::string_view GetCurrentStateName() const;
    bool IsInState(std::string_view stateName) const;
    bool IsInTransition() const { return next_.state >= 0; }
    // The state being blended to; empty when not blending.
    std::string_view GetNextStateName() const;
    // Current state's time / clip length; grows past 1 while a looping clip repeats, holds 1 at
    // the end of a clip that does not loop.
    float normalizedTime() const;
    // Blend weight of the state being blended to (0..1; 0 when not blending).
    float transitionProgress() const;

    // Binds the clips' paths again (after adding or renaming children of an animated object).
    void Rebind() { bound_ = false; }
    // Samples the current pose at once, without advancing time or sending events.
    void Evaluate() { Step(0.0f, false); }

    void LateUpdate() override;

private:
    struct Playing {
        int state = -1;
        double time = 0;    // seconds into the clip, unwrapped for looping clips
        bool fresh = true;  // next evaluation includes time itself for events
    };
    struct Binding {
        TrackProperty kind = TrackProperty::LocalPosition;  // Euler tracks bind as rotation
        Ref<Transform> transform;
        Ref<Renderer> renderer;
        int propertyId = 0;
        Vec3 restVec;
        Quat restQuat;
        float restFloat = 0;
        // Accumulated during one evaluation.
        Vec3 accVec;
        Quat accQuat{0, 0, 0, 0};
        float accFloat = 0;
        float weight = 0;
    };
    struct PendingEvent {
        const AnimationEvent* event;
    };

    void Step(float dt, bool fireEvents);
    void Bind();
    void EnterState(int state, float normalizedTime);
    bool CheckTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void StartTransition(int to, float duration, float normalizedTime);
    void Advance(Playing& p, double dt);
    void Accumulate(const Playing& p, float weight);
    void CollectEvents(Playing& p, double before, float weight);
    float StateLength(const Playing& p) const;
    int ParamIndex(std::string_view name, AnimatorParameterType type, const char* op) const;

    AnimatorControllerPtr controller_;
    std::vector<float> params_;
    Playing current_;
    Playing next_;  // state >= 0 while blending to it
    float transitionElapsed_ = 0;
    float transitionDuration_ = 0;

    bool bound_ = false;
    std::vector<Binding> bindings_;
    // Per state, per track of its clip: index into bindings_ (-1 when the target is missing).
    std::vector<std::vector<int>> trackBindings_;
    std::vector<PendingEvent> pendingEvents_;
    mutable std::vector<std::string> warned_;  // names already reported
};

}  // namespace ostrel
