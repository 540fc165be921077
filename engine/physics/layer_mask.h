// engine/physics/layer_mask.h — the 32 named layers and layer bit masks.
// Layer indices are 0..31; a mask has bit (1 << layer) set for each layer it contains.
// Built-in names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
// Every other index is free for the project's own table, which the game fills at start-up
// (LayerMask::SetLayerName(8, "Interact")). The table is process-wide, like project settings.
// Read NameToLayer and GetMask first.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ostrel {

struct LayerMask {
    static constexpr int kLayerCount = 32;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (value & (1 << layer)) != 0;
    }

    // Index of the named layer, -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Name of a layer, "" when the index is out of range or unnamed.
    static std::string LayerToName(int layer);
    // Mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names> static int GetMask(std::string_view first, Names... rest) {
        return GetMask({first, std::string_view(rest)...});
    }

    // Names a project layer. Built-in layers (0, 1, 2, 4, 5) cannot be renamed, indices outside
    // 0..31 are refused, and a name already used by another layer is refused (logged errors).
    // An empty name clears the project layer. Returns whether the table changed as asked.
    static bool SetLayerName(int layer, std::string name);
    // Clears every project layer, keeping the built-ins.
    static void ResetProjectLayers();
    static bool IsBuiltIn(int layer);
};

}  // namespace ostrel
