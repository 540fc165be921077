/*
 * Keeps a process-wide table of shaders by name and another that turns property names into small
 * integer ids. Register builds a Shader from its description, and the constructor resolves
 * property and keyword names to ids, so FindProperty compares integers. Find and All first run the
 * built-in registration, once. Each table has its own mutex; Register takes the id lock while
 * holding the registry lock, so id code must not call back into the registry.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/core/log.h"

namespace ostrel {
namespace {

// Materials may be made on content-loading threads: the registry is guarded.
struct ShaderRegistry {
    std::recursive_mutex mutex;
    std::vector<std::unique_ptr<Shader>> owned;
    std::vector<Shader*> all;
    std::unordered_map<std::string, Shader*> byName;
    std::set<std::string, std::less<>> warned;
};
ShaderRegistry& Registry() {
    static ShaderRegistry r;
    return r;
}

struct PropertyIds {
    std::mutex mutex;  // ids may be resolved from loader threads
    std::unordered_map<std::string, int> ids;
    std::deque<std::string> names{""};  // deque: references stay valid as it grows
};
PropertyIds& Ids() {
    static PropertyIds p;
    return p;
}

void EnsureBuiltins() {
    static std::once_flag once;
    // Register does not come through here: a shader registered from inside this call would
    // re-enter the same flag and deadlock.
    std::call_once(once, [] { RegisterBuiltinShaders(); });
}

}  // namespace

Shader::Shader(ShaderDesc desc) : desc_(std::move(desc)) {
    for (const ShaderProperty& p : desc_.properties)
        declared_.push_back({PropertyToID(p.name), p.type, p.defaultValue, p.defaultTexture, p.reduction});
    if (desc_.keywords.size() > size_t(kMaxKeywords)) {
        Debug::LogWarning("Shader " + desc_.name + " declares more than 8 keywords; the rest are always on");
    }
    // A repeated define shares the bit of its first use, and a bit is a position in the list:
    // defines A, B, A get bits 0, 1, 0, leaving bit 2 unused.
    for (size_t i = 0; i < desc_.keywords.size() && i < size_t(kMaxKeywords); ++i) {
        int bit = int(i);
        for (size_t j = 0; j < i; ++j)
            if (desc_.keywords[j].define == desc_.keywords[i].define) {
                bit = int(j);
                break;
            }
        keywordIds_.push_back({PropertyToID(desc_.keywords[i].property), desc_.keywords[i].threshold, bit});
    }
}

// Colours and vectors count by their largest x, y or z; w is ignored, so opaque black (0, 0, 0, 1)
// gives 0.
float Shader::KeywordLevel(ShaderPropertyType type, const Vec4& v) {
    if (type == ShaderPropertyType::Color || type == ShaderPropertyType::Vector) return std::max({v.x, v.y, v.z});
    return v.x;
}

const Shader::Declared* Shader::FindProperty(int id) const {
    for (const Declared& d : declared_)
        if (d.id == id) return &d;
    return nullptr;
}

Shader* Shader::Register(ShaderDesc desc) {
    auto& r = Registry();
    std::lock_guard lock(r.mutex);
    // The first registration of a name wins; a later description is dropped and the existing
    // shader returned.
    if (auto it = r.byName.find(desc.name); it != r.byName.end()) return it->second;
    std::unique_ptr<Shader> s(new Shader(std::move(desc)));
    Shader* raw = s.get();
    r.byName.emplace(raw->name(), raw);
    r.all.push_back(raw);
    r.owned.push_back(std::move(s));
    return raw;
}

Shader* Shader::Find(std::string_view name) {
    EnsureBuiltins();
    auto& r = Registry();
    std::lock_guard lock(r.mutex);
    if (auto it = r.byName.find(std::string(name)); it != r.byName.end()) return it->second;
    if (r.warned.insert(std::string(name)).second) Debug::LogWarning("Shader not found: " + std::string(name));
    return nullptr;
}

const std::vector<Shader*>& Shader::All() {
    EnsureBuiltins();
    return Registry().all;
}

int Shader::PropertyToID(std::string_view name) {
    auto& p = Ids();
    std::lock_guard lock(p.mutex);
    std::string key(name);
    if (auto it = p.ids.find(key); it != p.ids.end()) return it->second;
    // The empty name at index 0 makes the first new id 1, so 0 never stands for a name added here.
    const int id = int(p.names.size());
    p.names.push_back(key);
    p.ids.emplace(std::move(key), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    auto& p = Ids();
    std::lock_guard lock(p.mutex);
    static const std::string empty;
    if (id <= 0 || size_t(id) >= p.names.size()) return empty;
    return p.names[size_t(id)];
}

}  // namespace ostrel
