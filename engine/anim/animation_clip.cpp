// Keyframed clips: curves, tracks, events and one-off sampling.
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace ostrel {

// Stores keys per animated property and evaluates them to pose an object tree. The Add methods of
// the clip find or create the track for a path and property, then insert the key into the curve
// that suits it: three scalar curves for vectors, a sorted quaternion list for rotations, one
// scalar curve for material floats. SampleAnimation goes the other way: it maps the time into the
// clip, resolves each track's target and writes the evaluated value. Keys and events stay sorted
// by time, which the lookups and end times rely on.
void Vec3Curve::AddKey(float time, Vec3 value) {
    x.AddKey(time, value.x);
    y.AddKey(time, value.y);
    z.AddKey(time, value.z);
}

Vec3 Vec3Curve::Evaluate(float time) const { return {x.Evaluate(time), y.Evaluate(time), z.Evaluate(time)}; }

float Vec3Curve::endTime() const {
    float t = 0;
    // Checks the three curves separately, as they are public and may hold different keys; empty
    // ones are skipped because back() needs an element.
    for (const AnimationCurve* c : {&x, &y, &z})
        if (c->length() > 0) t = std::max(t, c->keys().back().time);
    return t;
}

void QuatCurve::AddKey(float time, Quat value) {
    // Inserting after equal times keeps the list sorted and lets two keys at one time form a jump.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const QuatKey& k) { return t < k.time; });
    // Normalised on entry, so Slerp works on unit quaternions.
    keys_.insert(it, QuatKey{time, Quat::Normalize(value)});
}

Quat QuatCurve::Evaluate(float t) const {
    if (keys_.empty()) return Quat::Identity();
    // These two returns hold the end values, and they also guarantee that the search below finds a
    // key with another one before it.
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float tt, const QuatKey& k) { return tt < k.time; });
    const QuatKey& b = *it;
    const QuatKey& a = *(it - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    // Keys at 1 and 3 seconds sampled at 1.5 give a weight of 0.5 / 2 = 0.25.
    return Quat::Slerp(a.value, b.value, (t - a.time) / span);
}

float AnimationTrack::endTime() const {
    switch (property) {
    case TrackProperty::LocalRotation: return quat.endTime();
    case TrackProperty::MaterialFloat: return scalar.length() ? scalar.keys().back().time : 0.0f;
    // Position, Euler angles and scale all keep their keys in vec.
    default: return vec.endTime();
    }
}

AnimationClip::AnimationClip(std::string n, bool l) : name(std::move(n)), loop(l) {}

float AnimationClip::length() const {
    // Zero counts as a set length; just a negative value means that the length is derived from
    // keys and events.
    if (length_ >= 0) return length_;
    float t = 0;
    for (const auto& tr : tracks_) t = std::max(t, tr.endTime());
    for (const auto& e : events_) t = std::max(t, e.time);
    return t;
}

// Returns the matching track or appends one. The reference is good until the next append, which
// may move the vector's elements, so callers use it at once.
AnimationTrack& AnimationClip::Track(std::string_view path, TrackProperty property, std::string_view propertyName) {
    for (auto& t : tracks_)
        if (t.path == path && t.property == property && t.propertyName == propertyName) return t;
    AnimationTrack& t = tracks_.emplace_back();
    t.path = std::string(path);
    t.property = property;
    t.propertyName = std::string(propertyName);
    return t;
}

void AnimationClip::AddPositionKey(std::string_view path, float time, Vec3 v) {
    Track(path, TrackProperty::LocalPosition).vec.AddKey(time, v);
}
void AnimationClip::AddRotationKey(std::string_view path, float time, Quat q) {
    Track(path, TrackProperty::LocalRotation).quat.AddKey(time, q);
}
void AnimationClip::AddEulerKey(std::string_view path, float time, Vec3 deg) {
    Track(path, TrackProperty::LocalEulerAngles).vec.AddKey(time, deg);
}
void AnimationClip::AddScaleKey(std::string_view path, float time, Vec3 s) {
    Track(path, TrackProperty::LocalScale).vec.AddKey(time, s);
}
void AnimationClip::AddMaterialFloatKey(std::string_view path, std::string_view property, float time, float value) {
    Track(path, TrackProperty::MaterialFloat, property).scalar.AddKey(time, value);
}
void AnimationClip::AddEvent(float time, std::string functionName, MessageArg parameter) {
    // The search finds the first later event, so events with equal times keep the order in which
    // they were added.
    auto it = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(it, AnimationEvent{std::max(0.0f, time), std::move(functionName), std::move(parameter)});
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    float len = length();
    // At length 2, time 2.5 becomes 0.5 when looping and 2 otherwise. A looping clip of length 0
    // is clamped, so there is no wrap by zero.
    float t = loop && len > 0 ? Mathf::Repeat(time, len) : Mathf::Clamp(time, 0.0f, len);
    // Tracks are applied in creation order: if an object has both a quaternion and an Euler track,
    // the later one decides its rotation.
    for (const auto& track : tracks_) {
        Transform* target = track.path.empty() ? &root.transform() : root.transform().Find(track.path);
        // A path that matches no descendant is skipped, so a clip can pose a tree that lacks some
        // of its parts.
        if (!target) continue;
        switch (track.property) {
        case TrackProperty::LocalPosition: target->SetLocalPosition(track.vec.Evaluate(t)); break;
        case TrackProperty::LocalRotation: target->SetLocalRotation(track.quat.Evaluate(t)); break;
        case TrackProperty::LocalEulerAngles: target->SetLocalEulerAngles(track.vec.Evaluate(t)); break;
        case TrackProperty::LocalScale: target->SetLocalScale(track.vec.Evaluate(t)); break;
        case TrackProperty::MaterialFloat:
            if (Renderer* r = target->gameObject().GetComponent<Renderer>())
                if (MaterialPtr m = r->material()) m->SetFloat(track.propertyName, track.scalar.Evaluate(t));
            break;
        }
    }
}

}  // namespace ostrel
