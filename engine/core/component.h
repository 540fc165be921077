// engine/core/component.h — the base of everything attached to a GameObject.
// Lifecycle (pinned by tests/engine/core/lifecycle_test.cpp):
//   Awake, then OnEnable, run inside AddComponent / Instantiate when the object is active in the
//   hierarchy (for a prefab or scene being built: after the whole tree is built, in creation
//   order), else at its first activation. Start runs once, at the start of the next frame, before
//   the first Update; starts go by kExecutionOrder (lower first, default 0), then creation order.
//   A type declares `static constexpr int kExecutionOrder = -100;` to start and update earlier.
// Routines and delayed calls belong to the component and end with it. Invokes are keyed by the
// member function and count scaled time. Expose() publishes a method for SendMessage by name.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace ostrel {

class GameObject;
class Transform;
class Collider;
class RenderTexture;

// The argument of a SendMessage call.
using MessageArg = std::variant<std::monostate, std::string, float, int, bool>;

class Component;

// `comp->enabled = false;` toggles with OnEnable/OnDisable; `if (comp->enabled)` reads it.
class EnabledFlag {
public:
    explicit EnabledFlag(Component* owner) : owner_(owner) {}
    EnabledFlag& operator=(bool v);
    operator bool() const { return value_; }
    EnabledFlag(const EnabledFlag&) = delete;

private:
    friend class Component;
    friend struct CoreAccess;
    Component* owner_;
    bool value_ = true;
};

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    EnabledFlag enabled{this};
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Marked by Destroy; its routines and delayed calls are already dead.
    bool isDestroying() const { return destroying_; }

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    // --- lifecycle, overridden by behaviours ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Camera image effect: read src, write dst (see engine/render).
    virtual void OnRenderImage(RenderTexture& /*src*/, RenderTexture& /*dst*/) {}
    // True for components that implement OnRenderImage (set in the constructor).
    bool hasImageEffect = false;

    // --- routines ---
    // Runs the routine at once up to its first suspension. Refused (warning, empty handle) on an
    // inactive object or a destroyed component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // --- delayed calls, keyed by member function, scaled time ---
    template <typename T> void Invoke(void (T::*method)(), float delay);
    template <typename T> void InvokeRepeating(void (T::*method)(), float first, float interval);
    template <typename T> void CancelInvoke(void (T::*method)());
    template <typename T> bool IsInvoking(void (T::*method)()) const;
    void CancelInvoke();
    bool IsInvoking() const;

    // --- messages by name ---
    // Publishes `method` under `name` for GameObject::SendMessage. Call from the constructor.
    template <typename T> void Expose(std::string name, void (T::*method)());
    template <typename T> void Expose(std::string name, void (T::*method)(const std::string&));
    template <typename T> void Expose(std::string name, void (T::*method)(float));
    template <typename T> void Expose(std::string name, void (T::*method)(int));
    template <typename T> void Expose(std::string name, void (T::*method)(bool));
    // Calls the exposed method `name` if any; true if one ran.
    bool ReceiveMessage(std::string_view name, const MessageArg& arg);

    int executionOrder() const { return executionOrder_; }
    uint64_t creationSeq() const { return creationSeq_; }

    // Key of a member function pointer (for Invoke bookkeeping).
    using MethodKey = std::array<unsigned char, 16>;
    template <typename M> static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= 16);
        MethodKey k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }

private:
    friend class GameObject;
    friend class Engine;
    friend class EnabledFlag;
    friend struct CoreAccess;
    using Thunk = void (*)(Component*, const MethodKey&);
    void AddInvoke(const MethodKey& key, Thunk thunk, float delay, float interval);
    void RemoveInvokes(const MethodKey* key);  // all when null
    bool HasInvoke(const MethodKey* key) const;
    void SetEnabled(bool v);

    struct Handler {
        std::string name;
        MethodKey key;
        void (*call)(Component*, const MethodKey&, const MessageArg&);
    };
    std::vector<Handler> handlers_;

    GameObject* gameObject_ = nullptr;
    int executionOrder_ = 0;
    uint64_t creationSeq_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable has run without a matching OnDisable
    bool destroying_ = false;
    bool destroyed_ = false;
    bool inUpdateList_ = false;
};

// --- template definitions ---

template <typename T> void Component::Invoke(void (T::*method)(), float delay) {
    AddInvoke(
        KeyOf(method),
        [](Component* c, const MethodKey& k) {
            void (T::*m)();
            std::memcpy(&m, k.data(), sizeof(m));
            (static_cast<T*>(c)->*m)();
        },
        delay, -1.0f);
}
template <typename T> void Component::InvokeRepeating(void (T::*method)(), float first, float interval) {
    AddInvoke(
        KeyOf(method),
        [](Component* c, const MethodKey& k) {
            void (T::*m)();
            std::memcpy(&m, k.data(), sizeof(m));
            (static_cast<T*>(c)->*m)();
        },
        first, interval < 0 ? 0.0f : interval);
}
template <typename T> void Component::CancelInvoke(void (T::*method)()) {
    MethodKey k = KeyOf(method);
    RemoveInvokes(&k);
}
template <typename T> bool Component::IsInvoking(void (T::*method)()) const {
    MethodKey k = KeyOf(method);
    return HasInvoke(&k);
}

namespace detail {
template <typename T, typename M, typename A>
void CallWith(Component* c, const Component::MethodKey& k, const MessageArg& arg) {
    M m;
    std::memcpy(&m, k.data(), sizeof(m));
    if constexpr (std::is_same_v<A, void>) {
        (static_cast<T*>(c)->*m)();
    } else if constexpr (std::is_same_v<A, std::string>) {
        const std::string* s = std::get_if<std::string>(&arg);
        (static_cast<T*>(c)->*m)(s ? *s : std::string());
    } else {
        A v{};
        if (auto p = std::get_if<float>(&arg)) v = static_cast<A>(*p);
        else if (auto q = std::get_if<int>(&arg)) v = static_cast<A>(*q);
        else if (auto b = std::get_if<bool>(&arg)) v = static_cast<A>(*b);
        (static_cast<T*>(c)->*m)(v);
    }
}
}  // namespace detail

template <typename T> void Component::Expose(std::string name, void (T::*method)()) {
    handlers_.push_back({std::move(name), KeyOf(method), &detail::CallWith<T, void (T::*)(), void>});
}
template <typename T> void Component::Expose(std::string name, void (T::*method)(const std::string&)) {
    handlers_.push_back(
        {std::move(name), KeyOf(method), &detail::CallWith<T, void (T::*)(const std::string&), std::string>});
}
template <typename T> void Component::Expose(std::string name, void (T::*method)(float)) {
    handlers_.push_back({std::move(name), KeyOf(method), &detail::CallWith<T, void (T::*)(float), float>});
}
template <typename T> void Component::Expose(std::string name, void (T::*method)(int)) {
    handlers_.push_back({std::move(name), KeyOf(method), &detail::CallWith<T, void (T::*)(int), int>});
}
template <typename T> void Component::Expose(std::string name, void (T::*method)(bool)) {
    handlers_.push_back({std::move(name), KeyOf(method), &detail::CallWith<T, void (T::*)(bool), bool>});
}

}  // namespace ostrel
