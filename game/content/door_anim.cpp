// game/content/door_anim.cpp — keys of the entrance door's clips.
#include "game/content/door_anim.h"

#include <memory>

#include "engine/anim/animation_clip.h"

namespace kelvane::content {

namespace {

using ostrel::AnimationClip;

// Turns the door leaf about its hinge with three clips, one held shut, one slamming and one
// rattling, and offers them as the states of a single shared controller. The keys only rotate, so
// the leaf's mesh must have the hinge at its origin, which is what HingedCopy arranges.
std::shared_ptr<AnimationClip> ClosedClip() {
    auto clip = std::make_shared<AnimationClip>("doorClosed", true);
    clip->AddEulerKey(kDoorLeafPath, 0.0f, {0, 0, 0});
    clip->AddEulerKey(kDoorLeafPath, 1.0f, {0, 0, 0});
    return clip;
}

// Ajar, a short swing that speeds up, the bang, one small bounce off the frame, shut.
std::shared_ptr<AnimationClip> SlamClip() {
    auto clip = std::make_shared<AnimationClip>("doorSlam", false);
    clip->AddEulerKey(kDoorLeafPath, 0.0f, {0, kDoorAjarDegrees, 0});
    // 0.82 of -17 is -13.94: only 3 degrees in the first 0.12 s, then the other 14 in 0.14 s.
    clip->AddEulerKey(kDoorLeafPath, 0.12f, {0, kDoorAjarDegrees * 0.82f, 0});
    clip->AddEulerKey(kDoorLeafPath, 0.26f, {0, 0, 0});
    // Negative is the opening side, so the leaf springs back into the room and not through the
    // frame.
    clip->AddEulerKey(kDoorLeafPath, 0.34f, {0, -1.4f, 0});
    clip->AddEulerKey(kDoorLeafPath, 0.42f, {0, 0, 0});
    clip->AddEulerKey(kDoorLeafPath, 0.48f, {0, -0.3f, 0});
    clip->AddEulerKey(kDoorLeafPath, 0.55f, {0, 0, 0});
    return clip;
}

// Pulled against the bolt three times: it gives a fraction of a degree and knocks back.
std::shared_ptr<AnimationClip> RattleClip() {
    auto clip = std::make_shared<AnimationClip>("doorRattle", false);
    float t = 0;
    clip->AddEulerKey(kDoorLeafPath, t, {0, 0, 0});
    // Each pull takes 0.2 s and starts where the last ended, at zero; three make 0.6 s.
    for (float give : {0.9f, 0.7f, 0.8f}) {
        clip->AddEulerKey(kDoorLeafPath, t + 0.09f, {0, -give, 0.04f});
        clip->AddEulerKey(kDoorLeafPath, t + 0.16f, {0, 0.1f, 0});
        clip->AddEulerKey(kDoorLeafPath, t + 0.2f, {0, 0, 0});
        t += 0.2f;
    }
    return clip;
}

}  // namespace

const ostrel::AnimatorControllerPtr& EntranceDoorController() {
    static const ostrel::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<ostrel::AnimatorController>();
        c->AddState("Closed", ClosedClip());
        c->AddState("Start", SlamClip());
        c->AddState("Interact", RattleClip());
        c->SetDefaultState("Closed");
        return ostrel::AnimatorControllerPtr(c);
    }();
    return controller;
}

ostrel::MeshPtr HingedCopy(const ostrel::MeshPtr& mesh, ostrel::Vec3 hinge) {
    auto copy = std::make_shared<ostrel::Mesh>(*mesh);
    copy->name = mesh->name + "Leaf";
    // The copied handle still names the original's buffers, so it is cleared and the moved mesh
    // gets its own.
    copy->gpuHandle = 0;
    copy->gpuVersion = 0;
    // A vertex on the hinge lands at zero.
    for (auto& p : copy->positions) p = p - hinge;
    copy->MarkDirty();
    return copy;
}

}  // namespace kelvane::content
