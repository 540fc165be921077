/*
 * Keeps one process-wide array of layer names, indexed by layer, and converts between names,
 * indices and bit masks by searching it. An empty string marks an unnamed slot, which shapes both
 * lookup and renaming. SetLayerName keeps non-empty names unique, so a name leads to a single
 * index.
 */
#include "engine/physics/layer_mask.h"

#include <array>
#include <string>

#include "engine/core/log.h"

namespace ostrel {
namespace {

// Built on the first call, so the names are ready even for code that runs during static
// initialisation.
std::array<std::string, LayerMask::kLayerCount>& Table() {
    static std::array<std::string, LayerMask::kLayerCount> table = [] {
        std::array<std::string, LayerMask::kLayerCount> t;
        t[0] = "Default";
        t[1] = "TransparentFX";
        t[2] = "Ignore Raycast";
        t[4] = "Water";
        t[5] = "UI";
        return t;
    }();
    return table;
}

}  // namespace

// Must list the same indices that Table() fills in; one left out could be renamed or cleared.
bool LayerMask::IsBuiltIn(int layer) { return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5; }

int LayerMask::NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first unnamed slot, such as 3.
    if (name.empty()) return -1;
    const auto& t = Table();
    for (int i = 0; i < kLayerCount; ++i)
        if (t[size_t(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Table()[size_t(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        // Skips the -1 of an unknown name, which is no valid shift count. "Water" and "UI" give 16
        // | 32 = 48.
        if (layer >= 0) mask |= int(1u << layer);
    }
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        Debug::LogError("LayerMask: layer index " + std::to_string(layer) + " is outside 0..31");
        return false;
    }
    auto& t = Table();
    if (IsBuiltIn(layer)) {
        // Giving a built-in layer the name it already has succeeds without an error.
        if (t[size_t(layer)] == name) return true;
        Debug::LogError("LayerMask: built-in layer " + std::to_string(layer) + " (" + t[size_t(layer)] +
                        ") cannot be renamed");
        return false;
    }
    if (!name.empty()) {
        int existing = NameToLayer(name);
        // Finding the name on this same layer is accepted, so repeating a call is harmless.
        if (existing >= 0 && existing != layer) {
            Debug::LogError("LayerMask: layer name \"" + name + "\" is already layer " + std::to_string(existing));
            return false;
        }
    }
    t[size_t(layer)] = std::move(name);
    return true;
}

void LayerMask::ResetProjectLayers() {
    auto& t = Table();
    for (int i = 0; i < kLayerCount; ++i)
        if (!IsBuiltIn(i)) t[size_t(i)].clear();
}

}  // namespace ostrel
