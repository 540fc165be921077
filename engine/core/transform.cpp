// engine/core/transform.cpp — hierarchy and pose maths of Transform.
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/engine_state.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace ostrel {

// A listed transform blanks its entry instead of erasing it: erasing would shift the entries
// behind it and make their stored slots wrong.
Transform::~Transform() {
    if (changeSlot_ == 0) return;
    if (Engine::State* st = detail::StOrNull()) {
        auto& list = st->changedTransforms;
        // Slots count from 1, so slot 3 is list[2]. The range and identity tests keep a slot that
        // does not match the current engine's list from blanking another transform's entry.
        if (changeSlot_ <= list.size() && list[changeSlot_ - 1] == this) list[changeSlot_ - 1] = nullptr;
    }
}

void Transform::LogChange() {
    Engine::State* st = detail::StOrNull();
    // changeWatch_ counts watching engines, so Touch can get here although the current engine has
    // no watcher.
    if (!st || !st->watchTransformChanges) return;
    st->changedTransforms.push_back(this);
    // Taken after the push, so the first entry gets slot 1 and 0 stays free for "not listed".
    changeSlot_ = uint32_t(st->changedTransforms.size());
}

void Transform::WatchChanges(bool on) {
    Engine::State* st = detail::StOrNull();
    if (!st || st->watchTransformChanges == on) return;
    st->watchTransformChanges = on;
    changeWatch_ += on ? 1 : -1;
    // Without this the listed transforms would keep a non-zero slot, and Touch would skip them
    // when watching starts again.
    if (!on) ClearChanged();
}

const std::vector<Transform*>& Transform::ChangedSinceClear() {
    static const std::vector<Transform*> none;
    Engine::State* st = detail::StOrNull();
    return st ? st->changedTransforms : none;
}

void Transform::ClearChanged() {
    Engine::State* st = detail::StOrNull();
    if (!st) return;
    for (Transform* t : st->changedTransforms)
        if (t) t->changeSlot_ = 0;
    st->changedTransforms.clear();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        // With no slash left, npos as the length takes the whole remainder. "arm/hand" looks up
        // "arm" among the children, then "hand" among the children of that match.
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    // cur is still this only when the path was empty, which counts as not found.
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject().name() == name) return c;
        // A child's whole subtree is searched before its next sibling, so a deep match under the
        // first child wins over a direct second child.
        if (Transform* d = c->FindDeep(name)) return d;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf is true for the transform itself, so self-parenting is refused too. A cycle would
    // leave root() and the world getters without an end.
    if (newParent && newParent->IsChildOf(*this)) {
        Debug::LogError("Cannot make '" + gameObject().name() + "' a child of its own descendant");
        return;
    }
    // World values come from the parent chain, so they must be read before parent_ changes.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& ch = parent_->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
    }
    parent_ = newParent;
    Touch();
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        if (parent_) {
            Vec3 ps = parent_->lossyScale();
            // Divides per axis: world scale 6 under a parent scale of 2 becomes local 3. Where the
            // parent's scale is 0, the world value is kept to avoid dividing by zero.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z};
        } else {
            localScale_ = ws;
        }
        Touch();
    }
    if (parent_ && parent_->gameObject().scene() != gameObject().scene())
        CoreAccess::MoveToScene(gameObject(), *parent_->gameObject().scene());
    CoreAccess::ApplyActivation(gameObject());
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    // Scale, then rotation, then translation, then the same at each ancestor. With scale 2, no
    // rotation and position x = 5, a point at x = 1 lands at x = 7 in the parent's space.
    Vec3 q = localPosition_ + localRotation_ * Vec3::Scale(localScale_, p);
    return parent_ ? parent_->TransformPoint(q) : q;
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    // Undoes TransformPoint in reverse, outermost ancestor first: x = 7 becomes 2 after the
    // translation and 1 after the scale. An axis with zero scale has no inverse and gives 0.
    Vec3 q = parent_ ? parent_->InverseTransformPoint(p) : p;
    q = Quat::Inverse(localRotation_) * (q - localPosition_);
    return {localScale_.x != 0 ? q.x / localScale_.x : 0, localScale_.y != 0 ? q.y / localScale_.y : 0,
            localScale_.z != 0 ? q.z / localScale_.z : 0};
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
Vec3 Transform::lossyScale() const { return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_; }
void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}
void Transform::SetRotation(Quat q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ = Quat::Normalize(parent_ ? Quat::Inverse(parent_->rotation()) * q : q);
    Touch();
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    // The local delta is turned but not scaled, so its length stays in world units.
    if (worldSpace) SetPosition(position() + delta);
    else SetPosition(position() + rotation() * delta);
}
void Transform::Rotate(Vec3 eulerDeg, bool worldSpace) {
    Quat r = Quat::Euler(eulerDeg);
    if (worldSpace) SetRotation(r * rotation());
    else {
        // Multiplying on the right turns about the transform's own axes; the left-hand product
        // above turns about the world axes.
        localRotation_ = Quat::Normalize(localRotation_ * r);
        Touch();
    }
}
void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (d.SqrLength() > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

}  // namespace ostrel
