// The animator state machine asset: states, parameters and transitions.
#include "engine/anim/animator_controller.h"

#include "engine/core/log.h"

namespace ostrel {

// Builds and looks up the data of the state machine; playing it is left to Animator. When and
// ExitTime return the transition they change, so calls can be chained onto AddTransition. States
// and parameters are found by exact name with a linear search, and their positions are the indices
// an Animator stores. Adding a name again therefore updates the entry in place instead of moving
// it.
AnimatorTransition& AnimatorTransition::When(std::string_view parameter, bool value) {
    // If and IfNot compare with zero, so the threshold of 0 is only a filler.
    conditions.push_back({value ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot, std::string(parameter), 0});
    return *this;
}
AnimatorTransition& AnimatorTransition::ExitTime(float normalisedTime) {
    hasExitTime = true;
    exitTime = normalisedTime;
    return *this;
}

AnimatorStateDesc& AnimatorController::AddState(std::string stateName, AnimationClipPtr clip, float speed) {
    // The search comes first because the name is moved away further down.
    if (int i = FindState(stateName); i >= 0) {
        Debug::LogWarning("AnimatorController " + name + ": state \"" + stateName + "\" added twice; replaced");
        states_[size_t(i)].clip = std::move(clip);
        states_[size_t(i)].speed = speed;
        return states_[size_t(i)];
    }
    states_.push_back({std::move(stateName), std::move(clip), speed});
    // Only the first state added gets here with -1; later ones leave the default alone, including
    // one chosen through SetDefaultState.
    if (defaultState_ < 0) defaultState_ = 0;
    return states_.back();
}

void AnimatorController::SetDefaultState(std::string_view stateName) {
    int i = FindState(stateName);
    if (i < 0) {
        Debug::LogError("AnimatorController " + name + ": no state \"" + std::string(stateName) + "\" to make default");
        // An unknown name leaves the previous default in force.
        return;
    }
    defaultState_ = i;
}

// Adding a known parameter again replaces its type and default without a warning.
void AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type, float value) {
    if (int i = FindParameter(paramName); i >= 0) {
        parameters_[size_t(i)].type = type;
        parameters_[size_t(i)].defaultValue = value;
        return;
    }
    parameters_.push_back({std::move(paramName), type, value});
}

void AnimatorController::AddBool(std::string n, bool v) {
    AddParameter(std::move(n), AnimatorParameterType::Bool, v ? 1.0f : 0.0f);
}
void AnimatorController::AddTrigger(std::string n) { AddParameter(std::move(n), AnimatorParameterType::Trigger, 0.0f); }

// Neither name is checked here, so transitions may be added before their states; Animator resolves
// the names when it tests them. An empty source means any state.
AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to, float duration) {
    AnimatorTransition& t = transitions_.emplace_back();
    t.from = std::move(from);
    t.to = std::move(to);
    t.duration = duration;
    return t;
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to, float duration) {
    return AddTransition({}, std::move(to), duration);
}

int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == stateName) return int(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view paramName) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == paramName) return int(i);
    return -1;
}

}  // namespace ostrel
