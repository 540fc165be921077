// The Animator: state machine stepping, pose blending and animation events.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace ostrel {

namespace {

// A state being blended out sends its events only while its weight is at least this.
constexpr float kEventWeightThreshold = 0.01f;
// A looping clip much shorter than a frame sends the events of at most this many passes.
constexpr int kMaxLoopPassesPerFrame = 16;

// Plays the state machine and turns it into a pose. Step drives everything: it binds clip tracks
// to scene targets on first use, lets CheckTransitions start a blend, advances the one or two
// playing states, mixes their samples into the shared bindings and writes the result. Playback
// state lives in current_ and next_; a blend runs while next_.state is not negative, and Step then
// moves next_ into current_. Events are gathered after the pose is written and sent last, because
// their handlers may call back in here. SetController must supply a controller before anything
// plays.
double ClipTime(double t, float len, bool loop) {
    if (len <= 0) return 0;
    if (loop) {
        // fmod keeps the sign of t, so backwards play gives a negative remainder: t = -0.5 with
        // len = 2 gives -0.5, then 1.5 after adding the length.
        double r = std::fmod(t, double(len));
        return r < 0 ? r + len : r;
    }
    return std::clamp(t, 0.0, double(len));
}

Quat Scaled(Quat q, float w) { return {q.x * w, q.y * w, q.z * w, q.w * w}; }
Quat Added(Quat a, Quat b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

}  // namespace

// Everything tied to the old controller is dropped before the null check, so a null controller
// leaves no state playing and Step returns at once. The warned_ list is kept across controllers.
void Animator::SetController(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    params_.clear();
    current_ = {};
    next_ = {};
    transitionElapsed_ = transitionDuration_ = 0;
    bound_ = false;
    bindings_.clear();
    trackBindings_.clear();
    if (!controller_) return;
    // params_ runs parallel to controller_->parameters(), so an index from FindParameter is valid
    // in both.
    for (const auto& p : controller_->parameters()) params_.push_back(p.defaultValue);
    // With no states the default is -1 and current_.state stays -1, which the rest of the class
    // reads as nothing playing.
    if (controller_->defaultState() >= 0) EnterState(controller_->defaultState(), 0);
}

float Animator::StateLength(const Playing& p) const {
    if (!controller_ || p.state < 0) return 0;
    const auto& clip = controller_->states()[size_t(p.state)].clip;
    return clip ? clip->length() : 0.0f;
}

// Cuts to the state and cancels any running blend. The caller must pass a valid state index and
// have a controller set.
void Animator::EnterState(int state, float normalizedTime) {
    current_ = {};
    // The state index must be set before the time, since StateLength looks up the clip through it.
    current_.state = state;
    current_.fresh = true;
    current_.time = double(normalizedTime) * StateLength(current_);
    const auto& clip = controller_->states()[size_t(state)].clip;
    // A looping clip keeps its unwrapped time, so starting at 1.5 means halfway through its second
    // pass; other clips are held within their length.
    if (!clip || !clip->loop) current_.time = std::clamp(current_.time, 0.0, double(StateLength(current_)));
    next_ = {};
    transitionElapsed_ = transitionDuration_ = 0;
}

// Only two states can be held, so a blend started during another one must drop a side. At progress
// 0.7 the old destination becomes the new source; at 0.3 the old source stays and the old
// destination is dropped. CheckTransitions refuses to run during a blend, so this case comes from
// CrossFade.
void Animator::StartTransition(int to, float duration, float normalizedTime) {
    if (next_.state >= 0 && transitionProgress() >= 0.5f) current_ = next_;  // the dominant one
    Playing dest;
    dest.state = to;
    dest.fresh = true;
    dest.time = double(normalizedTime) * StateLength(dest);
    // A zero duration switches at once, which also keeps a blend with no length from ever being
    // stored.
    if (duration <= 0) {
        current_ = dest;
        next_ = {};
        transitionElapsed_ = transitionDuration_ = 0;
        return;
    }
    next_ = dest;
    transitionElapsed_ = 0;
    transitionDuration_ = duration;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    int i = controller_ ? controller_->FindState(stateName) : -1;
    if (i < 0) {
        Debug::LogWarning("Animator on " + gameObject().name() + ": no state \"" + std::string(stateName) + "\"");
        return;
    }
    EnterState(i, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float duration, float normalizedTime) {
    int i = controller_ ? controller_->FindState(stateName) : -1;
    if (i < 0) {
        Debug::LogWarning("Animator on " + gameObject().name() + ": no state \"" + std::string(stateName) + "\"");
        return;
    }
    if (duration <= 0) EnterState(i, normalizedTime);
    else StartTransition(i, duration, normalizedTime);
}

// Gives the index into params_ only when the name exists with exactly this type, otherwise -1, on
// which setters do nothing and getters return false or zero. The warning key joins operation and
// name, so SetBool and GetBool on the same bad name each warn once rather than every frame.
int Animator::ParamIndex(std::string_view name, AnimatorParameterType type, const char* op) const {
    int i = controller_ ? controller_->FindParameter(name) : -1;
    bool ok = i >= 0 && controller_->parameters()[size_t(i)].type == type;
    if (ok) return i;
    std::string key = std::string(op) + ":" + std::string(name);
    if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
        warned_.push_back(key);
        Debug::LogWarning("Animator on " + gameObject().name() + ": " + op + " of parameter \"" + std::string(name) +
                          (i < 0 ? "\", which does not exist" : "\" of another type"));
    }
    return -1;
}

void Animator::SetBool(std::string_view n, bool v) {
    // All parameter types share one float array; bools and triggers are stored as 0 or 1 so that
    // ConditionsHold can test them against zero.
    if (int i = ParamIndex(n, AnimatorParameterType::Bool, "SetBool"); i >= 0) params_[size_t(i)] = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view n) const {
    int i = ParamIndex(n, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && params_[size_t(i)] != 0;
}
void Animator::SetFloat(std::string_view n, float v) {
    if (int i = ParamIndex(n, AnimatorParameterType::Float, "SetFloat"); i >= 0) params_[size_t(i)] = v;
}
float Animator::GetFloat(std::string_view n) const {
    int i = ParamIndex(n, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? params_[size_t(i)] : 0.0f;
}
void Animator::SetInteger(std::string_view n, int v) {
    // Whole numbers survive the trip through float exactly up to 16,777,216 in magnitude.
    if (int i = ParamIndex(n, AnimatorParameterType::Int, "SetInteger"); i >= 0) params_[size_t(i)] = float(v);
}
int Animator::GetInteger(std::string_view n) const {
    int i = ParamIndex(n, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? int(params_[size_t(i)]) : 0;
}
void Animator::SetTrigger(std::string_view n) {
    if (int i = ParamIndex(n, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) params_[size_t(i)] = 1.0f;
}
void Animator::ResetTrigger(std::string_view n) {
    if (int i = ParamIndex(n, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) params_[size_t(i)] = 0.0f;
}

std::string_view Animator::GetCurrentStateName() const {
    if (!controller_ || current_.state < 0) return {};
    // The view points into the controller's own state name, so it must not be kept longer than the
    // controller.
    return controller_->states()[size_t(current_.state)].name;
}
bool Animator::IsInState(std::string_view stateName) const {
    return current_.state >= 0 && GetCurrentStateName() == stateName;
}
std::string_view Animator::GetNextStateName() const {
    if (!controller_ || next_.state < 0) return {};
    return controller_->states()[size_t(next_.state)].name;
}
float Animator::normalizedTime() const {
    float len = StateLength(current_);
    if (current_.state < 0) return 0;
    // A state without a clip, or with one of zero length, counts as finished, so an exit time of 1
    // or less is met at once.
    return len > 0 ? float(current_.time / len) : 1.0f;
}
float Animator::transitionProgress() const {
    if (next_.state < 0 || transitionDuration_ <= 0) return 0;
    return Mathf::Clamp01(transitionElapsed_ / transitionDuration_);
}

// All conditions must hold, and so must the exit time if there is one; the first failure ends the
// test. It changes no parameter, so a trigger stays set while another condition still fails.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        int i = controller_->FindParameter(c.parameter);
        if (i < 0) {
            std::string key = "condition:" + c.parameter;
            if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
                warned_.push_back(key);
                Debug::LogWarning("Animator on " + gameObject().name() + ": a transition to \"" + t.to +
                                  "\" tests parameter \"" + c.parameter + "\", which does not exist");
            }
            // A missing parameter makes the transition fail, which is why CheckTransitions can
            // later index the parameters without testing for -1.
            return false;
        }
        float v = params_[size_t(i)];
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: ok = v != 0; break;
        case AnimatorConditionMode::IfNot: ok = v == 0; break;
        case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
        case AnimatorConditionMode::Less: ok = v < c.threshold; break;
        case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
        case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    // Normalised time keeps growing while a clip loops, so an exit time of 0.75 still holds at
    // 1.2, not just in the last quarter of each pass.
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    return true;
}

// Starts at most one transition per call, and none while a blend is running. Exit times are
// compared with the time reached by the previous step, because Step calls this before advancing.
bool Animator::CheckTransitions() {
    if (!controller_ || current_.state < 0 || next_.state >= 0) return false;  // no interruptions
    const std::string_view currentName = GetCurrentStateName();
    // Any-state transitions first, then the current state's, each in the order added.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : controller_->transitions()) {
            bool anyState = t.from.empty();
            if ((pass == 0) != anyState) continue;
            if (!anyState && t.from != currentName) continue;
            if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every frame
            int to = controller_->FindState(t.to);
            // A destination name the controller does not know skips the transition, and the search
            // goes on.
            if (to < 0) continue;
            // Without this an any-state transition whose condition stays true would restart its
            // own destination again and again.
            if (anyState && to == current_.state && !t.canTransitionToSelf) continue;
            if (!ConditionsHold(t)) continue;
            for (const auto& c : t.conditions) {  // a trigger is spent by the transition it fires
                int i = controller_->FindParameter(c.parameter);
                if (controller_->parameters()[size_t(i)].type == AnimatorParameterType::Trigger) params_[size_t(i)] = 0;
            }
            StartTransition(to, t.duration, t.offset);
            return true;
        }
    }
    return false;
}

// Resolves each track's path to a target once, so that evaluation works with plain indices. Tracks
// from different states that drive the same property share one Binding, which is what lets their
// values blend. The rest values are read from the targets at this moment, before the current step
// writes its pose.
void Animator::Bind() {
    bound_ = true;
    bindings_.clear();
    // One row per state, left empty for a state without a clip, so the state index can be used
    // directly.
    trackBindings_.assign(controller_->states().size(), {});
    for (size_t s = 0; s < controller_->states().size(); ++s) {
        const AnimationClipPtr& clip = controller_->states()[s].clip;
        if (!clip) continue;
        for (const AnimationTrack& track : clip->tracks()) {
            int index = -1;
            // An empty path means the animator's own transform; other paths are looked up from it.
            Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
            Renderer* renderer = nullptr;
            MaterialPtr material;
            // Euler and quaternion tracks are given the same kind so that one state using the
            // first and another using the second meet in the same binding.
            TrackProperty kind = track.property == TrackProperty::LocalEulerAngles ? TrackProperty::LocalRotation
                                                                                   : track.property;
            int propertyId = 0;
            if (target && kind == TrackProperty::MaterialFloat) {
                renderer = target->gameObject().GetComponent<Renderer>();
                material = renderer ? renderer->material() : nullptr;
                propertyId = Shader::PropertyToID(track.propertyName);
            }
            bool ok = target && (kind != TrackProperty::MaterialFloat || material);
            if (!ok) {
                Debug::LogWarning("Animator on " + gameObject().name() + ": clip \"" + clip->name + "\" animates \"" +
                                  track.path + "\"" +
                                  (target ? ", which has no renderer with a material" : ", which does not exist"));
            } else {
                for (size_t b = 0; b < bindings_.size(); ++b) {
                    const Binding& e = bindings_[b];
                    // Renderer and property id stay null and 0 for transform tracks, so comparing
                    // them has an effect only for material properties.
                    if (e.kind == kind && e.transform.get() == target && e.propertyId == propertyId &&
                        e.renderer.get() == renderer)
                        index = int(b);
                }
                if (index < 0) {
                    Binding nb;
                    nb.kind = kind;
                    nb.transform = target;
                    nb.renderer = renderer;
                    nb.propertyId = propertyId;
                    nb.restVec = kind == TrackProperty::LocalScale ? target->localScale() : target->localPosition();
                    nb.restQuat = target->localRotation();
                    if (material) nb.restFloat = material->GetFloat(propertyId);
                    index = int(bindings_.size());
                    bindings_.push_back(nb);
                }
            }
            // Failed tracks are recorded too, as -1, because Accumulate pairs rows with tracks by
            // position.
            trackBindings_[s].push_back(index);
        }
    }
}

// Time of a looping clip is left to run on past its length; ClipTime wraps it for sampling, and
// CollectEvents needs the whole value to count passes. A state without a clip has length 0 and
// stays at 0.
void Animator::Advance(Playing& p, double dt) {
    const auto& clip = controller_->states()[size_t(p.state)].clip;
    p.time += dt;
    if (!clip || !clip->loop) p.time = std::clamp(p.time, 0.0, double(StateLength(p)));
}

// Adds one state's samples, scaled by its blend weight, to the bindings. Step must clear the
// accumulators first and finish the sums afterwards. Only animated bindings gain weight, and Step
// uses the shortfall to mix in the rest pose.
void Animator::Accumulate(const Playing& p, float weight) {
    if (p.state < 0 || weight <= 0) return;
    const auto& clip = controller_->states()[size_t(p.state)].clip;
    if (!clip) return;
    const float t = float(ClipTime(p.time, clip->length(), clip->loop));
    const auto& tracks = clip->tracks();
    const auto& map = trackBindings_[size_t(p.state)];
    for (size_t i = 0; i < tracks.size() && i < map.size(); ++i) {
        if (map[i] < 0) continue;
        Binding& b = bindings_[size_t(map[i])];
        const AnimationTrack& track = tracks[i];
        // Switches on the track's own property, not the binding's kind, since Euler tracks still
        // need converting here.
        switch (track.property) {
        case TrackProperty::LocalPosition:
        case TrackProperty::LocalScale: b.accVec += track.vec.Evaluate(t) * weight; break;
        case TrackProperty::LocalRotation:
        case TrackProperty::LocalEulerAngles: {
            Quat q = track.property == TrackProperty::LocalRotation ? track.quat.Evaluate(t)
                                                                    : Quat::Euler(track.vec.Evaluate(t));
            Quat ref = b.weight > 0 ? b.accQuat : b.restQuat;
            // q and -q are the same rotation, yet half of each adds up to zero. Flipping q to the
            // side of the sum so far, or of the rest rotation for the first sample, avoids that
            // cancelling.
            if (Quat::Dot(ref, q) < 0) q = Scaled(q, -1.0f);  // same hemisphere before adding
            b.accQuat = Added(b.accQuat, Scaled(q, weight));
            break;
        }
        case TrackProperty::MaterialFloat: b.accFloat += track.scalar.Evaluate(t) * weight; break;
        }
        b.weight += weight;
    }
}

// Queues the events between the time before this step and the time now. The start is excluded and
// the end included, so an event at 0.5 is sent by the step that ends at 0.5 and not again by the
// next one. A step that moves no time queues nothing, unless the state is fresh.
void Animator::CollectEvents(Playing& p, double before, float weight) {
    // The first step after entering a state includes its start time, otherwise an event at 0 would
    // be missed. The flag is cleared before the early returns, so it covers a single step even if
    // nothing is queued.
    const bool inclusive = p.fresh;
    p.fresh = false;
    if (p.state < 0) return;
    // The address tells which role p has: the current state is fading out only while a next one
    // exists. An incoming state sends its events however small its weight.
    const bool blendingOut = &p == &current_ && next_.state >= 0;
    if (blendingOut && weight < kEventWeightThreshold) return;
    const auto& clip = controller_->states()[size_t(p.state)].clip;
    if (!clip || clip->events().empty()) return;
    const auto& events = clip->events();
    const double len = clip->length();
    const double t0 = before, t1 = p.time;
    auto inRange = [&](double at) {
        if (t1 >= t0) return (inclusive ? at >= t0 : at > t0) && at <= t1;
        return at >= t1 && (inclusive ? at <= t0 : at < t0);  // playing backwards
    };
    if (!clip->loop || len <= 0) {
        if (t1 >= t0) {
            for (const auto& e : events)
                if (e.time <= len && inRange(e.time)) pendingEvents_.push_back({&e});
        } else {
            // Walks the list from the end so that, with events listed in time order, backwards
            // play meets them in the order it passes them.
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (it->time <= len && inRange(it->time)) pendingEvents_.push_back({&*it});
        }
        return;
    }
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    // Numbers the passes the step touches; floor also suits negative times. With length 1 and a
    // step from 0.9 to 1.1 the passes are 0 and 1, so events at 0.95 and 0.05 are tested at 0.95
    // and 1.05 and both are sent.
    long long k0 = (long long)std::floor(lo / len), k1 = (long long)std::floor(hi / len);
    if (k1 - k0 >= kMaxLoopPassesPerFrame) {
        // Keeps the passes nearest the new time: for passes 0 to 40 playing forwards, 25 to 40
        // remain. Backwards play keeps the lowest numbered ones instead.
        if (t1 >= t0) k0 = k1 - kMaxLoopPassesPerFrame + 1;
        else k1 = k0 + kMaxLoopPassesPerFrame - 1;
    }
    if (t1 >= t0) {
        for (long long k = k0; k <= k1; ++k)
            for (const auto& e : events)
                if (e.time <= len && inRange(double(k) * len + e.time)) pendingEvents_.push_back({&e});
    } else {
        for (long long k = k1; k >= k0; --k)
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (it->time <= len && inRange(double(k) * len + it->time)) pendingEvents_.push_back({&*it});
    }
}

// Runs one evaluation. With fireEvents false it samples and writes the pose, but takes no
// transition, finishes no blend and leaves fresh set, so the next full step still sends the events
// at the start time.
void Animator::Step(float dt, bool fireEvents) {
    if (!controller_ || current_.state < 0) return;
    if (!bound_) Bind();
    if (fireEvents) CheckTransitions();

    // Saved after CheckTransitions, so a destination entered in this step has its own start time
    // here, and before Advance changes either value.
    const double beforeCurrent = current_.time, beforeNext = next_.time;
    const auto& states = controller_->states();
    Advance(current_, double(dt) * states[size_t(current_.state)].speed);
    if (next_.state >= 0) {
        Advance(next_, double(dt) * states[size_t(next_.state)].speed);
        // The blend clock follows the animator's speed but not the states' own speeds, and fabs
        // lets a blend finish during backwards play as well.
        transitionElapsed_ += std::fabs(dt);
    }
    // With a duration of 0.25 and steps of 0.1 the weight goes 0.4, 0.8, then 1, where
    // transitionProgress clamps it.
    const float wNext = next_.state >= 0 ? transitionProgress() : 0.0f;

    for (Binding& b : bindings_) {
        b.accVec = {};
        b.accQuat = {0, 0, 0, 0};
        b.accFloat = 0;
        b.weight = 0;
    }
    Accumulate(current_, 1.0f - wNext);
    Accumulate(next_, wNext);
    for (Binding& b : bindings_) {
        // What no playing state animates keeps the pose it had when bound.
        if (b.weight < 1.0f) {
            // Fills up to a full weight with the rest value. If only the incoming state moves a
            // target, at weight 0.6 to x = 3, and its rest x is 1, the result is 1.8 + 0.4 = 2.2.
            float rest = 1.0f - b.weight;
            b.accVec += b.restVec * rest;
            Quat rq = b.restQuat;
            if (b.weight > 0 && Quat::Dot(b.accQuat, rq) < 0) rq = Scaled(rq, -1.0f);
            b.accQuat = Added(b.accQuat, Scaled(rq, rest));
            b.accFloat += b.restFloat * rest;
        } else if (b.weight > 1.0f) {  // two tracks of one clip on one property
            // The rotation sum is not divided here, because normalising it below removes the scale
            // anyway.
            b.accVec = b.accVec / b.weight;
            b.accFloat /= b.weight;
        }
        switch (b.kind) {
        case TrackProperty::LocalPosition:
            if (Transform* t = b.transform.get()) t->SetLocalPosition(b.accVec);
            break;
        case TrackProperty::LocalScale:
            if (Transform* t = b.transform.get()) t->SetLocalScale(b.accVec);
            break;
        case TrackProperty::LocalRotation:
        case TrackProperty::LocalEulerAngles:
            if (Transform* t = b.transform.get()) {
                // A weighted sum of unit quaternions is generally not of unit length and must be
                // normalised; a sum close to zero has no usable direction, so the rest rotation is
                // used.
                float n2 = Quat::Dot(b.accQuat, b.accQuat);
                t->SetLocalRotation(n2 > 1e-12f ? Quat::Normalize(b.accQuat) : b.restQuat);
            }
            break;
        case TrackProperty::MaterialFloat:
            // The material is fetched through the renderer at each write, so the value goes to the
            // one it returns now, while restFloat stays as read when binding.
            if (Renderer* r = b.renderer.get())
                if (MaterialPtr m = r->material()) m->SetFloat(b.propertyId, b.accFloat);
            break;
        }
    }

    if (!fireEvents) return;
    pendingEvents_.clear();
    // Events are collected before a finished blend is folded up, since CollectEvents needs next_
    // to see that current_ is fading out. In the final step the outgoing weight is 0, so that
    // state sends nothing.
    CollectEvents(current_, beforeCurrent, 1.0f - wNext);
    if (next_.state >= 0) CollectEvents(next_, beforeNext, wNext);
    if (next_.state >= 0 && transitionElapsed_ >= transitionDuration_) {
        // The destination keeps its time and its cleared fresh flag, so it plays on without
        // repeating its first events.
        current_ = next_;
        next_ = {};
        transitionElapsed_ = transitionDuration_ = 0;
    }
    if (pendingEvents_.empty()) return;

    // Handlers may change this animator (Play, SetController): keep the clips alive while the
    // events of this pass are sent. Only this function fills pendingEvents_.
    AnimatorControllerPtr keep = controller_;
    // Tested before each event, so the loop ends without touching pendingEvents_ again once a
    // handler has destroyed this animator.
    Ref<Animator> self(this);
    GameObject& go = gameObject();
    const size_t n = pendingEvents_.size();
    for (size_t i = 0; i < n && self; ++i) {
        const AnimationEvent* e = pendingEvents_[i].event;
        if (!go.SendMessage(e->functionName, e->parameter)) {
            std::string key = "event:" + e->functionName;
            if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
                warned_.push_back(key);
                Debug::LogWarning("Animator on " + go.name() + ": animation event \"" + e->functionName +
                                  "\" has no receiver");
            }
        }
    }
}

void Animator::LateUpdate() { Step(Time::deltaTime() * speed, true); }

}  // namespace ostrel
