// engine/anim/animator_controller.h — the shared state machine an Animator plays.
// States by name, each a clip and a speed multiplier; parameters (bool, float, int, trigger)
// with defaults; transitions from one state (or from any state) to another, taken when all
// their conditions hold (and, with an exit time, once the source state's normalised time has
// reached it), blending over `duration` seconds. The first state added is the default state.
// A controller is an asset: build it once, share it between every Animator that plays it
// (std::shared_ptr<const AnimatorController>); each Animator keeps its own parameter values.
//   auto c = std::make_shared<AnimatorController>();
//   c->AddState("Idle", idleClip);  c->AddState("Walk", walkClip);  c->AddBool("IsWalking");
//   c->AddTransition("Idle", "Walk", 0.25f).When("IsWalking", true);
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace ostrel {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;  // bools and triggers: 0 or 1; ints: whole numbers
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float duration = 0.25f;    // blend seconds; 0 switches at once
    bool hasExitTime = false;  // also wait until the source's normalised time >= exitTime
    float exitTime = 1.0f;
    bool canTransitionToSelf = false;  // any-state transitions only
    float offset = 0;                  // normalised time the destination starts at

    // Bools and triggers: holds when the parameter is set (true) / clear (false).
    AnimatorTransition& When(std::string_view parameter, bool value = true);
    AnimatorTransition& ExitTime(float normalisedTime);
};

struct AnimatorStateDesc {
    std::string name;
    AnimationClipPtr clip;  // may be null: a state that poses nothing
    float speed = 1.0f;
};

class AnimatorController {
public:
    std::string name = "Controller";

    AnimatorStateDesc& AddState(std::string name, AnimationClipPtr clip, float speed = 1.0f);
    void SetDefaultState(std::string_view name);
    int defaultState() const { return defaultState_; }

    void AddBool(std::string name, bool defaultValue = false);
    void AddTrigger(std::string name);

    // From a named state; returns the transition for adding conditions.
    AnimatorTransition& AddTransition(std::string from, std::string to, float duration = 0.25f);
    // From whatever state is playing.
    AnimatorTransition& AddAnyStateTransition(std::string to, float duration = 0.25f);

    // -1 when absent.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    const std::deque<AnimatorStateDesc>& states() const { return states_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::deque<AnimatorTransition>& transitions() const { return transitions_; }

private:
    void AddParameter(std::string name, AnimatorParameterType type, float value);

    std::deque<AnimatorStateDesc> states_;  // deques: references returned by Add* stay valid
    std::vector<AnimatorParameter> parameters_;
    std::deque<AnimatorTransition> transitions_;
    int defaultState_ = -1;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace ostrel
