// game/events/hidden_instance.cpp — preparing, showing and hiding a template's copy.
#include "game/events/hidden_instance.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_module.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace kelvane {

using namespace ostrel;

GameObject* HiddenInstance::held() const {
    GameObject* go = object_.get();
    return go && !go->isDestroying() ? go : nullptr;
}

GameObject* HiddenInstance::shown() const {
    GameObject* go = held();
    return shown_ ? go : nullptr;
}

GameObject* HiddenInstance::Prepare(const Prefab& prefab, Transform* parent) {
    Release();
    const Vec3 at = parent ? parent->position() : Vec3::Zero();
    const Quat facing = parent ? parent->rotation() : Quat::Identity();
    GameObject& go = Instantiate(prefab, at, facing, parent);
    from_ = &prefab;
    object_ = &go;
    shown_ = false;
    // What the first shown frame would otherwise do: the animators find their bones, the
    // skinned bodies take their copy of the mesh and pose it, the meshes go to the GPU.
    for (Animator* anim : go.GetComponentsInChildren<Animator>(true)) anim->Evaluate();
    for (SkinnedMeshRenderer* body : go.GetComponentsInChildren<SkinnedMeshRenderer>(true)) body->skinnedMesh();
    RenderModule::UploadMeshes(go);
    go.SetActive(false);
    return &go;
}

GameObject* HiddenInstance::Show(Vec3 position, Quat rotation) {
    GameObject* go = held();
    if (!go) return nullptr;
    go->transform().SetPositionAndRotation(position, rotation);
    go->SetActive(true);
    shown_ = true;
    return go;
}

void HiddenInstance::Hide() {
    if (GameObject* go = held()) go->SetActive(false);
    shown_ = false;
}

void HiddenInstance::Release() {
    if (GameObject* go = held()) Destroy(go);
    object_ = nullptr;
    from_ = nullptr;
    shown_ = false;
}

}  // namespace kelvane
