// engine/core/transform.h — position, rotation and scale in a parent hierarchy.
// Every GameObject has exactly one Transform (its first component). World values are computed
// from the parent chain on demand; setters in either space keep the other consistent.
// Children are kept in sibling order; GetComponentInChildren walks them depth-first.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ostrel {

class Transform final : public Component {
public:
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* root();
    // Child by name among the direct children; "a/b" walks a path; nullptr if none.
    Transform* Find(std::string_view path) const;
    // First descendant (depth-first) with this name; nullptr if none.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;  // true for itself too

    // Keeps the world pose when worldPositionStays (default), else keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(Quat q) {
        localRotation_ = Quat::Normalize(q);
        Touch();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Touch();
    }
    void SetLocalEulerAngles(Vec3 deg) {
        localRotation_ = Quat::Euler(deg);
        Touch();
    }
    // Moves on with every change of this transform's own local values or parent (never with
    // an ancestor's: a watcher compares the count of each level of the chain it depends on).
    // The physics world syncs a collider only when one of its chain's counts has moved.
    uint32_t changeCount() const { return changeCount_; }

    // The transforms whose own values or parent changed since the watcher last cleared the list,
    // each listed once (a destroyed one as null). Logged only while the current engine has a
    // watcher (WatchChanges(true); the physics world is the one), so a watcher visits what moved
    // instead of polling everything it follows. One watcher per engine: clearing is its job.
    static void WatchChanges(bool on);
    static const std::vector<Transform*>& ChangedSinceClear();
    static void ClearChanged();
    ~Transform() override;

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    void SetPositionAndRotation(Vec3 p, Quat q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void SetForward(Vec3 f) { SetRotation(Quat::LookRotation(f)); }

    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    void Translate(Vec3 delta, bool worldSpace = false);
    void Rotate(Vec3 eulerDeg, bool worldSpace = false);
    void LookAt(Vec3 worldPoint, Vec3 up = Vec3::Up());

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

private:
    friend class GameObject;
    friend struct CoreAccess;
    void Touch() {
        ++changeCount_;
        if (changeSlot_ == 0 && changeWatch_) LogChange();
    }
    void LogChange();
    static inline int changeWatch_ = 0;  // engines with a watcher

    Transform* parent_ = nullptr;
    uint32_t changeCount_ = 0;  // next to parent_: a chain walk reads both from one line
    uint32_t changeSlot_ = 0;   // 1 + index in the engine's list of changed transforms; 0: not listed
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
};

}  // namespace ostrel
