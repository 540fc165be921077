// engine/core/prefab.h — named templates of object trees.
// A Prefab is a builder that fills a fresh root object with children and components and sets
// their fields. Instantiate runs it in the active scene; Awake/OnEnable of the whole tree run
// after the builder returns, in creation order, so builders may set fields freely and Awake
// sees them. Assets used by builders come from content caches, so all instances share them.
// PrefabRegistry maps names to prefabs for data files (event records name their templates).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace ostrel {

class GameObject;
class Transform;

struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
    explicit operator bool() const { return bool(build); }
};

// Creates an instance of `prefab` named like it, at a world pose, under `parent` if given.
GameObject& Instantiate(const Prefab& prefab, Vec3 position = {}, Quat rotation = {}, Transform* parent = nullptr);
// Same, with the pose taken as local to `parent` (identity when parent is null).
GameObject& InstantiateLocal(const Prefab& prefab, Transform* parent, Vec3 localPosition = {}, Quat localRotation = {});

class PrefabRegistry {
public:
    // Registers or replaces a prefab under its name.
    static void Register(Prefab prefab);
    static const Prefab* Find(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();
};

// Runs `fn` with Awake/OnEnable deferred until it returns (nested calls join the outer one).
// Scene building and Instantiate use it; anything building several objects that must see each
// other's fields in Awake may use it too.
void BuildDeferred(const std::function<void()>& fn);

}  // namespace ostrel
