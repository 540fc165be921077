// engine/anim/animation_clip.h — a keyframed animation of an object tree, with events.
// Tracks address the animated object ("" path) or a descendant by relative path ("Arm/Hand")
// and key its local position, local rotation (quaternion keys slerped, or Euler keys
// interpolated angle by angle so a 0 -> 360 key pair spins a full turn), local scale, or a
// float property of the material of the Renderer on that object. Keys are linear between
// neighbours and hold outside the first/last key (AnimationCurve). Events name a method that
// the Animator sends to the object (GameObject::SendMessage) when playback passes their time.
// Clips are shared, immutable assets once handed to an AnimatorController (shared_ptr<const>).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"

namespace ostrel {

class GameObject;

// Three linear curves, one per component.
struct Vec3Curve {
    AnimationCurve x, y, z;
    void AddKey(float time, Vec3 value);
    Vec3 Evaluate(float time) const;
    float endTime() const;
    bool empty() const { return x.length() == 0; }
};

struct QuatKey {
    float time = 0;
    Quat value;
};

// Rotation keys, slerped along the shortest path between neighbours.
class QuatCurve {
public:
    void AddKey(float time, Quat value);
    Quat Evaluate(float time) const;
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }
    bool empty() const { return keys_.empty(); }
    const std::vector<QuatKey>& keys() const { return keys_; }

private:
    std::vector<QuatKey> keys_;
};

enum class TrackProperty { LocalPosition, LocalRotation, LocalEulerAngles, LocalScale, MaterialFloat };

struct AnimationTrack {
    std::string path;  // "" = the animated object itself
    TrackProperty property = TrackProperty::LocalPosition;
    std::string propertyName;  // material property ("_Visibility") for MaterialFloat
    Vec3Curve vec;             // position, scale, Euler degrees
    QuatCurve quat;            // rotation
    AnimationCurve scalar;     // material float
    float endTime() const;
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    MessageArg parameter;  // none, string, float, int or bool
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = "Clip", bool loop = false);

    std::string name;
    bool loop = false;

    // Seconds. Unless set, the time of the last key or event.
    float length() const;
    void SetLength(float seconds) { length_ = seconds; }

    void AddPositionKey(std::string_view path, float time, Vec3 localPosition);
    void AddRotationKey(std::string_view path, float time, Quat localRotation);
    void AddEulerKey(std::string_view path, float time, Vec3 localEulerDegrees);
    void AddScaleKey(std::string_view path, float time, Vec3 localScale);
    void AddMaterialFloatKey(std::string_view path, std::string_view property, float time, float value);

    // Events at clip times (0..length); kept sorted by time, equal times in insertion order.
    void AddEvent(float time, std::string functionName, MessageArg parameter = {});

    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

    // Poses `root` and its descendants at clip time `time` (clamped to 0..length, wrapped when
    // looping), resolving paths on every call: for tools and one-off poses. Animators bind once.
    void SampleAnimation(GameObject& root, float time) const;

private:
    AnimationTrack& Track(std::string_view path, TrackProperty property, std::string_view propertyName = {});

    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
    float length_ = -1.0f;  // < 0: derived from keys and events
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace ostrel
