// engine/core/prefab_registry.cpp — names → prefabs for data files.
#include <map>

#include "engine/core/prefab.h"

namespace ostrel {
namespace {
// Built on first use, so a Register call made during static initialisation finds it ready.
// std::less<> lets Find search by string_view without building a string.
std::map<std::string, Prefab, std::less<>>& Table() {
    static std::map<std::string, Prefab, std::less<>> t;
    return t;
}
}  // namespace

void PrefabRegistry::Register(Prefab prefab) { Table()[prefab.name] = std::move(prefab); }
const Prefab* PrefabRegistry::Find(std::string_view name) {
    auto it = Table().find(name);
    // Map nodes stay put, so the pointer outlives other registrations, until Clear.
    return it == Table().end() ? nullptr : &it->second;
}
std::vector<std::string> PrefabRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [n, p] : Table()) out.push_back(n);
    return out;
}
void PrefabRegistry::Clear() { Table().clear(); }

}  // namespace ostrel
