// game/scenes/creature_gallery.h — the creature gallery (`--scene gallery`): every creature in
// turn in a lit stairwell corner, turning slowly, playing each of its animator states, with a
// caption naming it, its state and its triangle count. The entity is also shown dissolving
// (fade cycling through 0.5) and drawn through a wall, the glimpse model where its event
// holds it (at the right edge of the view, 5 m in, through walls); the shadow fully visible.
// KELVANE_GALLERY="<template>[:<state>]" holds the gallery on one item (e.g. "shadowPrefab:Walk",
// "kelvanePrefab:fade", "kelvanePrefab:seethrough"); KELVANE_GALLERY_ANGLE=<degrees> stops the
// turning at that angle (0: facing the camera, 90: its left side). Both for screenshots.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

inline constexpr int kGallerySceneIndex = 20;
inline constexpr const char* kGallerySceneName = "gallery";

struct GalleryItem {
    std::string prefab;
    std::string state;  // animator state, or "fade" / "seethrough" / "edge" for the entity's effects
    float seconds = 5.0f;
};

// The gallery's running order.
std::vector<GalleryItem> GalleryItems();

// Builds the gallery's objects into the active scene.
void BuildCreatureGallery();

// Registers the gallery (once) and loads it when `name` is its name; false otherwise.
bool LoadNamedScene(std::string_view name);

}  // namespace kelvane
