// engine/core/game_object.h — scene objects: name, tag, layer, activity, components.
// A GameObject is owned by its scene (or by the engine's don't-destroy-on-load scene) and
// always has a Transform. Create with GameObject::Create or Instantiate(prefab); destroy with
// ostrel::Destroy (deferred to the end of the frame) or DestroyImmediate.
// Component lookups still see objects marked for destruction until the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace ostrel {

class Scene;

class GameObject final : public Object {
public:
    // A new empty object in the active scene, under `parent` if given (local pose identity).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
    // First active object with this name in loaded scenes; nullptr if none.
    static GameObject* Find(std::string_view name);
    // All active objects with this tag.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    static GameObject* FindWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs Awake/OnEnable (activation) or OnDisable (deactivation) through the subtree;
    // deactivation stops the routines of every component in it.
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    bool isDestroying() const { return destroying_; }

    template <typename T, typename... Args> T& AddComponent(Args&&... args);
    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    // Calls fn(T*) for every component of type T, in order, without building a list (for
    // per-frame walks that must not allocate).
    template <typename T, typename Fn> void ForEachComponent(Fn&& fn) const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;  // self first, then ancestors
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls every component's exposed method `name`; true if any received it.
    bool SendMessage(std::string_view name, const MessageArg& arg = {});

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend struct CoreAccess;
    explicit GameObject(std::string name);
    void AttachComponent(std::unique_ptr<Component> c, int executionOrder);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // cached; refreshed on SetActive and SetParent
    bool destroying_ = false;
    size_t sceneIndex_ = 0;  // position in scene_->objects_
    bool destroyed_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Destroys the object (and its children) at the end of the current frame's update phase.
// From this call on its routines never resume and its delayed calls never fire.
void Destroy(GameObject* obj);
void Destroy(Component* comp);
// Destroys the object after `delay` scaled seconds.
void Destroy(GameObject* obj, float delay);
// Destroys at once. Never call on an object whose routine is running.
void DestroyImmediate(GameObject* obj);
// Keeps a root object (or the root of obj) across scene loads.
void DontDestroyOnLoad(GameObject* obj);

// Scene-wide lookups over components (enabled or not) of active objects, in creation order.
template <typename T> T* FindObjectOfType(bool includeInactive = false);
template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);

namespace detail {
template <typename T>
concept HasExecutionOrder = requires {
    T::kExecutionOrder;
};
template <typename T> constexpr int ExecutionOrderOf() {
    if constexpr (HasExecutionOrder<T>) return T::kExecutionOrder;
    else return 0;
}
// All live components in creation order (engine-owned list).
const std::vector<Component*>& AllComponents();
}  // namespace detail

// --- template definitions ---

template <typename T, typename... Args> T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AttachComponent(std::move(c), detail::ExecutionOrderOf<T>());
    return ref;
}

template <typename T> T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
}
template <typename T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
}
template <typename T, typename Fn> void GameObject::ForEachComponent(Fn&& fn) const {
    // By index: fn may add a component, which must not invalidate the walk.
    for (size_t i = 0; i < components_.size(); ++i)
        if (auto p = dynamic_cast<T*>(components_[i].get())) fn(p);
}
template <typename T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto p = GetComponent<T>()) return p;
    for (Transform* child : transform_->children())
        if (auto p = child->gameObject().GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}
template <typename T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* p : GetComponents<T>()) out.push_back(p);
    for (Transform* child : transform_->children())
        for (T* p : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(p);
    return out;
}
template <typename T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto p = t->gameObject().GetComponent<T>()) return p;
    return nullptr;
}

template <typename T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <typename T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}

template <typename T> T* FindObjectOfType(bool includeInactive) {
    for (Component* c : detail::AllComponents()) {
        if (!c) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        if (auto p = dynamic_cast<T*>(c)) return p;
    }
    return nullptr;
}
template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : detail::AllComponents()) {
        if (!c) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        if (auto p = dynamic_cast<T*>(c)) out.push_back(p);
    }
    return out;
}

}  // namespace ostrel
