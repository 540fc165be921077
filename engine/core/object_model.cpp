// engine/core/object_model.cpp — GameObject and Component: creation, activation, enabling,
// destruction, messages. The ordering rules live here; tests/engine/core pins them.
#include <algorithm>
#include <cassert>

#include "engine/core/engine_state.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"

namespace ostrel {

using detail::St;

// ---------------------------------------------------------------- CoreAccess

void CoreAccess::Register(Component* c, GameObject* go, int executionOrder) {
    auto& st = St();
    c->gameObject_ = go;
    c->executionOrder_ = executionOrder;
    // The sequence number preserves creation order after TakeFromScene has shuffled a scene's
    // array; FindFirst and FindGameObjectsWithTag compare it.
    c->creationSeq_ = st.nextSeq++;
    st.all.push_back(c);
    // Transforms never join the start queue.
    if (!dynamic_cast<Transform*>(c)) st.pendingStart.push_back(c);
}

// Runs Awake once, the first time the component is reached on an active object, then OnEnable if
// none is outstanding. On an inactive object it does nothing, and ApplyActivation calls it again
// later.
void CoreAccess::AwakeAndEnable(Component* c) {
    if (c->destroyed_ || !c->gameObject_->activeInHierarchy_) return;
    if (!c->awoken_) {
        // Set before the call so that an activation triggered from inside Awake cannot run Awake a
        // second time.
        c->awoken_ = true;
        c->Awake();
    }
    if (c->destroyed_) return;
    // Every condition is tested after Awake because Awake may have disabled the component,
    // deactivated the object or queued a destroy. If Awake toggled the enabled flag, SetEnabled
    // may already have called OnEnable; enabledCalled_ stops a second call.
    if (c->enabled.value_ && !c->enabledCalled_ && !c->destroying_ && c->gameObject_->activeInHierarchy_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

namespace {

// One of the engine's spare object lists, empty, for the life of a walk.
class ObjectList {
public:
    // The list is popped from the pool, so nested walks, for example a SetActive inside OnDisable,
    // each work on their own vector.
    ObjectList() : st_(St()) {
        if (!st_.spareObjectLists.empty()) {
            list_ = std::move(st_.spareObjectLists.back());
            st_.spareObjectLists.pop_back();
        }
    }
    ~ObjectList() {
        // Cleared before it goes back, which upholds the rule that pooled lists are empty while
        // letting their allocated capacity be reused.
        list_.clear();
        st_.spareObjectLists.push_back(std::move(list_));
    }
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    std::vector<GameObject*>& operator*() { return list_; }
    std::vector<GameObject*>* operator->() { return &list_; }

private:
    Engine::State& st_;
    std::vector<GameObject*> list_;
};

}  // namespace

// Appends depth first, each parent before its children. ApplyActivation needs that order to
// compute flags, and DestroyObjectNow reverses it to delete.
static void Walk(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* t : go.transform().children()) Walk(t->gameObject(), out);
}

// Works in two phases: the whole subtree gets its new activeInHierarchy_ flags first, and only
// then do callbacks run, so a callback sees final flags on every object in the subtree.
void CoreAccess::ApplyActivation(GameObject& root) {
    ObjectList subtreeList, onList, offList;
    std::vector<GameObject*>& subtree = *subtreeList;
    std::vector<GameObject*>& on = *onList;
    std::vector<GameObject*>& off = *offList;
    Walk(root, subtree);
    for (GameObject* obj : subtree) {
        Transform* p = obj->transform_->parent_;
        // The parent's flag is already up to date here because Walk lists parents first. For A > B
        // > C with B switched off itself, activating A gives A true, B false and C true && false =
        // false, so only A changes and only A's components get callbacks.
        bool parentActive = p ? p->gameObject_->activeInHierarchy_ : true;
        bool now = obj->activeSelf_ && parentActive;
        if (now != obj->activeInHierarchy_) {
            obj->activeInHierarchy_ = now;
            (now ? on : off).push_back(obj);
        }
    }
    auto& st = St();
    for (GameObject* obj : off) {
        // The count is taken up front so components added by a callback are not visited; the
        // second bound covers callbacks that remove some.
        size_t n = obj->components_.size();
        for (size_t i = 0; i < n && i < obj->components_.size(); ++i) {
            Component* c = obj->components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            // Deactivation stops routines even on components that were disabled. SetEnabled(false)
            // leaves them running, and pending invokes are not touched here.
            st.KillRoutinesOf(c);
        }
    }
    for (GameObject* obj : on) {
        size_t n = obj->components_.size();
        for (size_t i = 0; i < n && i < obj->components_.size(); ++i) {
            Component* c = obj->components_[i].get();
            // During a build, first-time Awake waits until the hierarchy is complete, while
            // components already awake are enabled at once. AttachComponent may have queued the
            // same component too; the second entry does nothing because awoken_ and enabledCalled_
            // are set by then.
            if (st.constructionDepth > 0 && !c->awoken_) st.deferredAwake.push_back(c);
            else AwakeAndEnable(c);
        }
    }
}

void CoreAccess::MarkDestroying(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    // Routines and invokes end at the moment of marking, so a component queued by Destroy stops
    // its timed work before it is actually deleted.
    St().KillRoutinesOf(&c);
    St().KillInvokesOf(&c);
}

void CoreAccess::MarkDestroying(GameObject& go) {
    ObjectList subtree;
    Walk(go, *subtree);
    for (GameObject* obj : *subtree) {
        obj->destroying_ = true;
        for (auto& c : obj->components_) MarkDestroying(*c);
    }
}

// Entries are nulled rather than erased so that indices into these lists stay valid if a destroy
// happens while one is being iterated. Code that walks them must skip nulls.
static void NullOut(std::vector<Component*>& list) {
    for (auto& p : list)
        if (p && CoreAccess::IsDestroyed(p)) p = nullptr;
}

// Removes destroyed components from every engine list (before they are deleted).
static void ForgetDestroyed(Engine::State& st) {
    NullOut(st.all);
    NullOut(st.updateList);
    NullOut(st.pendingStart);
    NullOut(st.startScratch);
    NullOut(st.startKeep);
    NullOut(st.deferredAwake);
    st.needsCompaction = true;
}

// Removes in constant time by moving the last object into the gap, so scene order is not kept.
// With 5 objects and index 1, object 4 moves to slot 1 and its sceneIndex_ becomes 1.
std::unique_ptr<GameObject> CoreAccess::TakeFromScene(GameObject* go) {
    Scene* sc = go->scene_;
    auto& v = sc->objects_;
    size_t i = go->sceneIndex_;
    std::unique_ptr<GameObject> owned = std::move(v[i]);
    // When the object is itself last, its slot is already empty after the move above, and writing
    // sceneIndex_ through it would dereference null.
    if (i != v.size() - 1) {
        v[i] = std::move(v.back());
        v[i]->sceneIndex_ = i;
    }
    v.pop_back();
    return owned;
}

// Destroys a whole subtree in fixed stages: mark everything, all OnDisable calls, all OnDestroy
// calls, purge the engine lists, detach from the parent, delete. Memory is freed only in the last
// stage, so callbacks can still reach siblings and children.
void CoreAccess::DestroyObjectNow(GameObject* go) {
    if (!go || go->destroyed_) return;
    auto& st = St();
    ObjectList subtreeList;
    std::vector<GameObject*>& subtree = *subtreeList;
    Walk(*go, subtree);
    for (GameObject* obj : subtree) {
        // Set before any callback so that a nested DestroyImmediate on an object of this subtree
        // returns at once.
        obj->destroyed_ = true;
        obj->destroying_ = true;
        for (auto& c : obj->components_) MarkDestroying(*c);
    }
    for (GameObject* obj : subtree)
        for (size_t i = 0; i < obj->components_.size(); ++i) {
            Component* c = obj->components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    for (GameObject* obj : subtree)
        for (size_t i = 0; i < obj->components_.size(); ++i) {
            Component* c = obj->components_[i].get();
            // A component that never woke gets no OnDestroy, but the engine is still notified
            // about it below.
            if (c->awoken_ && !c->destroyed_) c->OnDestroy();
            Engine::current().NotifyComponentDestroyed(*c);
            // Routines or invokes added by OnDestroy die too.
            st.KillRoutinesOf(c);
            st.KillInvokesOf(c);
        }
    for (GameObject* obj : subtree)
        for (auto& c : obj->components_) c->destroyed_ = true;
    // Has to follow the flagging above, since NullOut recognises entries by it, and precede
    // deletion, since it reads each component.
    ForgetDestroyed(st);
    // Only the top of the subtree needs unlinking; the other parents are deleted along with their
    // children.
    if (Transform* p = go->transform_->parent_) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), go->transform_), ch.end());
        go->transform_->parent_ = nullptr;
    }
    // Reverse walk order deletes children before their parents. Each object leaves the scene's
    // array before its destructor runs.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        std::unique_ptr<GameObject> owned = CoreAccess::TakeFromScene(*it);
        owned.reset();
    }
}

void CoreAccess::DestroyComponentNow(Component* c) {
    if (!c || c->destroyed_) return;
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogError("Destroying the Transform of a GameObject is not allowed; destroy the GameObject instead");
        return;
    }
    auto& st = St();
    // Marking first makes a Destroy call on this component from its own callbacks a no-op.
    MarkDestroying(*c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    Engine::current().NotifyComponentDestroyed(*c);
    st.KillRoutinesOf(c);
    st.KillInvokesOf(c);
    c->destroyed_ = true;
    ForgetDestroyed(st);
    auto& comps = c->gameObject_->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            // Erasing the owning pointer deletes the component, so c must not be used after this.
            comps.erase(it);
            break;
        }
}

// A parent's scene wins, so a child created under a persistent object is persistent too. Without a
// parent, the scene being built comes before the active one.
Scene& CoreAccess::SceneForNewObject(Transform* parent) {
    auto& st = St();
    if (parent) return *parent->gameObject_->scene_;
    if (st.buildingScene) return *st.buildingScene;
    return *st.activeScene;
}

void CoreAccess::AddToScene(std::unique_ptr<GameObject> go, Scene& scene) {
    go->scene_ = &scene;
    // Read before the push, so it equals the slot the object is about to take. TakeFromScene
    // depends on this index staying exact.
    go->sceneIndex_ = CoreAccess::Objects(scene).size();
    CoreAccess::Objects(scene).push_back(std::move(go));
}

void CoreAccess::MoveToScene(GameObject& root, Scene& target) {
    if (root.scene_ == &target) return;
    ObjectList subtree;
    Walk(root, *subtree);
    // Moves every descendant, since each object records its own scene. Only ownership changes
    // hands: addresses stay valid and no callbacks run.
    for (GameObject* obj : *subtree) AddToScene(CoreAccess::TakeFromScene(obj), target);
}

void CoreAccess::DestroyAllIn(Scene& scene) {
    // OnDisable and OnDestroy may create objects in this scene, so destruction repeats until it is
    // empty. The cap of 16 rounds keeps objects that respawn themselves from looping forever.
    for (int round = 0; round < 16 && !CoreAccess::Objects(scene).empty(); ++round) {
        for (GameObject* root : scene.GetRootGameObjects()) DestroyObjectNow(root);
    }
    if (!CoreAccess::Objects(scene).empty())
        Debug::LogError("Objects kept being created while their scene was unloaded");
}

void CoreAccess::ProcessDeferredAwake() {
    auto& st = St();
    std::vector<Component*> list;
    // Swapping empties the shared queue before any Awake runs, so new entries can be told apart
    // and appended to the local list.
    list.swap(st.deferredAwake);
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Entries are null where a component was destroyed before the outermost build finished.
        if (c) AwakeAndEnable(c);
        // A DestroyImmediate inside Awake may have deleted later entries: they were nulled in
        // st.deferredAwake only, so re-check against the live flag list.
        if (!st.deferredAwake.empty()) {
            // Components queued while processing (should not happen at depth 0) run next.
            for (Component* extra : st.deferredAwake) list.push_back(extra);
            st.deferredAwake.clear();
        }
    }
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    components_.push_back(std::move(t));
    CoreAccess::Register(transform_, this, 0);
    // Counted as awake without an Awake call, so ApplyActivation never defers it.
    transform_->awoken_ = true;
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject& go = *owned;
    CoreAccess::AddToScene(std::move(owned), CoreAccess::SceneForNewObject(parent));
    if (parent) go.transform_->SetParent(parent, false);
    return go;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, int executionOrder) {
    Component* raw = c.get();
    components_.push_back(std::move(c));
    CoreAccess::Register(raw, this, executionOrder);
    // A component added to a dying object is registered and owned but never woken; it goes away
    // with the object.
    if (destroying_) {
        CoreAccess::MarkDestroying(*raw);
        return;
    }
    // Queued even if the object is inactive, since AwakeAndEnable checks that later. Outside a
    // build, a component on an inactive object waits for ApplyActivation.
    if (St().constructionDepth > 0) St().deferredAwake.push_back(raw);
    else if (activeInHierarchy_) CoreAccess::AwakeAndEnable(raw);
}

void GameObject::SetActive(bool active) {
    // Compares the object's own flag, not the hierarchy's. Switching on a child of an inactive
    // parent records the wish but triggers no callbacks until the parent becomes active.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    CoreAccess::ApplyActivation(*this);
}

static GameObject* FindFirst(const std::function<bool(GameObject&)>& pred) {
    auto& st = St();
    GameObject* best = nullptr;
    for (Scene* sc : {st.activeScene.get(), st.persistentScene.get()}) {
        if (!sc) continue;
        for (auto& o : CoreAccess::Objects(*sc)) {
            if (!o->activeInHierarchy() || o->isDestroying() || !pred(*o)) continue;
            // The oldest match wins, because array order means nothing after removals: with
            // sequence 7 in slot 0 and 3 in slot 4, the object with 3 is returned.
            if (!best || o->transform().creationSeq() < best->transform().creationSeq()) best = o.get();
        }
    }
    return best;
}

GameObject* GameObject::Find(std::string_view name) {
    return FindFirst([&](GameObject& g) { return g.name() == name; });
}
GameObject* GameObject::FindWithTag(std::string_view tag) {
    return FindFirst([&](GameObject& g) { return g.tag() == tag; });
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    auto& st = St();
    std::vector<GameObject*> out;
    for (Scene* sc : {st.activeScene.get(), st.persistentScene.get()}) {
        if (!sc) continue;
        for (auto& o : CoreAccess::Objects(*sc))
            if (o->activeInHierarchy() && !o->isDestroying() && o->tag() == tag) out.push_back(o.get());
    }
    std::sort(out.begin(), out.end(),
              [](GameObject* a, GameObject* b) { return a->transform().creationSeq() < b->transform().creationSeq(); });
    return out;
}

bool GameObject::SendMessage(std::string_view name, const MessageArg& arg) {
    if (!activeInHierarchy_) return false;
    bool any = false;
    size_t n = components_.size();
    // The call stands left of || so that every component receives the message even after an
    // earlier one has handled it.
    for (size_t i = 0; i < n && i < components_.size(); ++i) any = components_[i]->ReceiveMessage(name, arg) || any;
    return any;
}

void Destroy(GameObject* obj) {
    // Marking covers the whole subtree, so destroying a child of an already queued object adds no
    // second entry.
    if (!obj || obj->isDestroying()) return;
    CoreAccess::MarkDestroying(*obj);
    St().destroyObjects.emplace_back(obj);
}
void Destroy(Component* comp) {
    if (!comp || comp->isDestroying()) return;
    if (dynamic_cast<Transform*>(comp)) {
        Debug::LogError("Destroying the Transform of a GameObject is not allowed; destroy the GameObject instead");
        return;
    }
    CoreAccess::MarkDestroying(*comp);
    St().destroyComponents.emplace_back(comp);
}
void Destroy(GameObject* obj, float delay) {
    if (!obj) return;
    if (delay <= 0) {
        Destroy(obj);
        return;
    }
    // Nothing is marked yet, so the object stays findable and its routines keep running until
    // then. At time 10 with a delay of 2.5 it falls due at 12.5.
    St().delayedDestroys.push_back({Ref<GameObject>(obj), St().time + delay});
}
void DestroyImmediate(GameObject* obj) { CoreAccess::DestroyObjectNow(obj); }
void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // Starts from the root, so calling this on a child carries its entire hierarchy across.
    Transform* root = obj->transform().root();
    CoreAccess::MoveToScene(root->gameObject(), *St().persistentScene);
}

namespace detail {
// May contain null entries left by ForgetDestroyed; callers must check for them.
const std::vector<Component*>& AllComponents() { return St().all; }
}  // namespace detail

// ---------------------------------------------------------------- Component

EnabledFlag& EnabledFlag::operator=(bool v) {
    // Assigning to the flag goes through SetEnabled so that OnEnable and OnDisable fire; engine
    // code reads value_ directly.
    owner_->SetEnabled(v);
    return *this;
}

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return *gameObject_->transform_; }
bool Component::isActiveAndEnabled() const { return enabled.value_ && gameObject_->activeInHierarchy_; }
const std::string& Component::name() const { return gameObject_->name(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool v) {
    if (enabled.value_ == v) return;
    enabled.value_ = v;
    // Before Awake only the value is stored, and AwakeAndEnable acts on it later.
    if (!awoken_ || destroyed_) return;
    if (v) {
        if (gameObject_->activeInHierarchy_ && !enabledCalled_ && !destroying_) {
            enabledCalled_ = true;
            OnEnable();
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::ReceiveMessage(std::string_view name, const MessageArg& arg) {
    bool any = false;
    for (size_t i = 0; i < handlers_.size(); ++i)
        if (handlers_[i].name == name) {
            // Copied because the handler may register more handlers and reallocate the vector
            // while it is running.
            Handler h = handlers_[i];
            h.call(this, h.key, arg);
            any = true;
        }
    return any;
}

// ---------------------------------------------------------------- Prefabs

void BuildDeferred(const std::function<void()>& fn) {
    auto& st = St();
    ++st.constructionDepth;
    fn();
    // The depth is already 0 when the queue runs, so an Instantiate inside Awake is its own
    // outermost build and wakes its objects before returning.
    if (--st.constructionDepth == 0) CoreAccess::ProcessDeferredAwake();
}

GameObject& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    GameObject* root = nullptr;
    BuildDeferred([&] {
        root = &GameObject::Create(prefab.name, parent);
        // Placed before the builder runs, so both the builder and every Awake see the final pose.
        // Inside another build the returned object has not woken yet.
        root->transform().SetPositionAndRotation(position, rotation);
        if (prefab.build) prefab.build(*root);
        else Debug::LogError("Prefab '" + prefab.name + "' has no builder");
    });
    return *root;
}

GameObject& InstantiateLocal(const Prefab& prefab, Transform* parent, Vec3 localPosition, Quat localRotation) {
    GameObject* root = nullptr;
    BuildDeferred([&] {
        root = &GameObject::Create(prefab.name, parent);
        // Same order as Instantiate, but the pose is relative to the parent. Without a builder the
        // error is logged and a bare object is still returned.
        root->transform().SetLocalPosition(localPosition);
        root->transform().SetLocalRotation(localRotation);
        if (prefab.build) prefab.build(*root);
        else Debug::LogError("Prefab '" + prefab.name + "' has no builder");
    });
    return *root;
}

}  // namespace ostrel
