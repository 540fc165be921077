// engine/ui/ui_factory.h — builds themed widgets as ordinary object trees.
// Scene builders create their menus with these: every call makes a UI object (GameObject +
// RectTransform) under `parent`, styles it from Theme::current() and returns its main
// component; sub-parts are named children ("Label", "Background", "Checkmark", "Fill",
// "Handle", "Arrow", "Viewport", "Content", "Scrollbar") for scenes that restyle them.
// Controls carry a LayoutElement with the theme's control height, so they stack in layout
// groups; outside a group they are controlWidth × controlHeight at the parent's centre.
#pragma once

#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/text_anchor.h"

namespace ostrel {

class Button;
class Dropdown;
class GameObject;
class Image;
class ScrollRect;
class Scrollbar;
class Slider;
class Text;
class Toggle;
class Transform;
struct Color;

class UIFactory {
public:
    // A root screen-space canvas (1920×1080 reference) at `sortOrder`.
    static GameObject& CreateCanvas(std::string name = "Canvas", int sortOrder = 0);
    // An empty UI object (a RectTransform, 100 × 100 at the parent's centre).
    static GameObject& CreateUIObject(std::string name, Transform* parent);
    // A dark translucent bordered panel filling its parent.
    static Image& CreatePanel(Transform* parent, std::string name = "Panel");
    // A plain or textured image filling its parent.
    static Image& CreateImage(Transform* parent, std::string name, Color color, TexturePtr texture = nullptr);
    // Off-white text; fontSize 0 = the theme's body size. Fills its parent.
    static Text& CreateText(Transform* parent, std::string name, std::string text, float fontSize = 0,
                            TextAnchor alignment = TextAnchor::MiddleLeft);
    static Button& CreateButton(Transform* parent, std::string name, std::string label);
    static Toggle& CreateToggle(Transform* parent, std::string name, std::string label, bool isOn = false);
    static Slider& CreateSlider(Transform* parent, std::string name, float minValue, float maxValue, float value,
                                bool wholeNumbers = false);
    static Dropdown& CreateDropdown(Transform* parent, std::string name, const std::vector<std::string>& options);
    // A vertical scroll view: Viewport (clipping) › Content (top-anchored, full width; give it
    // a height or a layout group + ContentSizeFitter) and a vertical Scrollbar on the right.
    static ScrollRect& CreateScrollView(Transform* parent, std::string name = "Scroll View");
    static Scrollbar& CreateScrollbar(Transform* parent, std::string name = "Scrollbar");
};

}  // namespace ostrel
