// engine/ui/layout.h — automatic layout: stacks of children and rects that fit their content.
// A Vertical/HorizontalLayoutGroup places its active children one after another inside its
// padding, sized by their preferred sizes (LayoutElement overrides, else what their Text or
// Image would like) and stretched by flexible weights or childForceExpand. A ContentSizeFitter
// sizes its own rect to its preferred or minimum size (a scroll view's content growing with
// its rows). Layout runs for every canvas at the start of each frame and before drawing, in
// four passes: widths bottom-up, widths top-down, then heights (text height needs its width).
// Groups drive their children's anchors (top-left) and sizeDelta on the axes they control.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/text_anchor.h"

namespace ostrel {

class RectTransform;

// Overrides of a child's layout sizes; values < 0 mean "not set".
class LayoutElement final : public Component {
public:
    bool ignoreLayout = false;  // the parent group leaves this child where it is
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;
    virtual bool isVertical() const = 0;
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    bool isVertical() const override { return true; }
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    bool isVertical() const override { return false; }
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter final : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

class LayoutRebuilder {
public:
    // Runs the layout of `root`'s subtree now (groups, fitters), then its rects are current.
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    // Preferred / minimum / flexible size of `rt` along an axis (0 = width, 1 = height), as a
    // parent group would see it, computed now.
    static float GetPreferredSize(RectTransform& rt, int axis);
    static float GetMinSize(RectTransform& rt, int axis);
};

}  // namespace ostrel
