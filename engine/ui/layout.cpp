/*
 * Sizes and places nested UI rects, one axis at a time. SetNode walks down from the root: it
 * applies a ContentSizeFitter, lets Arrange share a group's space among its children, then
 * descends, so a parent's size is settled before its children are placed. The sizes asked for come
 * from CalcNode, which works up from the leaves and stores min, preferred and flexible in each
 * RectTransform. gPass marks which results are current, so it must be raised before each new
 * calculation or old sizes would be reused.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace ostrel {
namespace {

int gPass = 0;

// Tests only the component's own flag; whether the object is active is not looked at.
template <typename T> T* Enabled(GameObject& go) {
    T* c = go.GetComponent<T>();
    return (c && c->enabled) ? c : nullptr;
}

// Layout runs twice a frame (events, then drawing); its lists come from a pool with one list
// per nesting depth, kept between frames, so a steady frame allocates nothing.
struct ScratchPool {
    std::vector<std::vector<RectTransform*>> children;
    std::vector<std::vector<float>> sizes;
    size_t depth = 0;
};
ScratchPool gScratch;

// Borrows the pool's lists for one nesting level; nested groups borrow the next level.
class ScratchLevel {
public:
    ScratchLevel() : level_(gScratch.depth++) {
        if (gScratch.children.size() <= level_) {
            gScratch.children.resize(level_ + 1);
            gScratch.sizes.resize(level_ + 1);
        }
    }
    ~ScratchLevel() { --gScratch.depth; }
    // A copy would lower the depth a second time when destroyed, and the next level would then be
    // given lists still in use.
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;
    // The lists stay where they are while deeper levels grow the pool: index, never hold a
    // reference across a nested call that may resize the outer vector.
    std::vector<RectTransform*>& children() const { return gScratch.children[level_]; }
    std::vector<float>& sizes() const { return gScratch.sizes[level_]; }

private:
    size_t level_;
};

// Both measuring and placing take their children from here, so they agree on who takes part.
// Objects that are switched off, being destroyed or without a RectTransform are left out.
void LayoutChildren(RectTransform& rt, std::vector<RectTransform*>& out) {
    out.clear();
    for (Transform* t : rt.transform().children()) {
        GameObject& go = t->gameObject();
        if (!go.activeSelf() || go.isDestroying()) continue;
        auto* child = go.GetComponent<RectTransform>();
        if (!child) continue;
        if (auto* le = Enabled<LayoutElement>(go); le && le->ignoreLayout) continue;
        out.push_back(child);
    }
}

float AxisSize(const RectTransform& rt, int axis) {
    const Rect r = rt.rect();
    return axis == 0 ? r.width : r.height;
}

void CalcNode(RectTransform& rt, int axis) {
    // Already measured on this axis in this pass. Without the stamp, every nested group on the way
    // down would measure its whole subtree again.
    if (rt.layoutStamp[axis] == gPass) return;
    rt.layoutStamp[axis] = gPass;
    GameObject& go = rt.gameObject();
    float mn = 0, pf = 0, fx = 0;
    if (LayoutGroup* g = Enabled<LayoutGroup>(go)) {
        const ScratchLevel scratch;
        LayoutChildren(rt, scratch.children());
        const size_t count = scratch.children().size();
        // True when the children are stacked on this axis: their sizes then add up, while across
        // the stack the largest one decides.
        const bool along = g->isVertical() == (axis == 1);
        const bool control = axis == 0 ? g->childControlWidth : g->childControlHeight;
        for (size_t i = 0; i < count; ++i) {
            RectTransform* c = scratch.children()[i];
            CalcNode(*c, axis);
            // A group that does not control this size takes the child's current size as both min
            // and preferred.
            const float cmin = control ? c->layoutMin[axis] : AxisSize(*c, axis);
            const float cpref = control ? std::max(c->layoutPreferred[axis], c->layoutMin[axis]) : AxisSize(*c, axis);
            if (along) {
                mn += cmin;
                pf += cpref;
                fx += c->layoutFlexible[axis];
            } else {
                mn = std::max(mn, cmin);
                pf = std::max(pf, cpref);
                fx = std::max(fx, c->layoutFlexible[axis]);
            }
        }
        // Three children of 50 with spacing 10 and padding 5 at both ends come to 150 + 20 + 10 =
        // 180.
        if (along && count > 1) {
            mn += g->spacing * float(count - 1);
            pf += g->spacing * float(count - 1);
        }
        const float pad = axis == 0 ? g->padding.left + g->padding.right : g->padding.top + g->padding.bottom;
        mn += pad;
        pf += pad;
    } else {
        go.ForEachComponent<Graphic>([&](Graphic* gr) {
            // A graphic without a preference returns -1, which loses against the starting 0; of
            // several graphics the largest counts.
            if (gr->enabled) pf = std::max(pf, axis == 0 ? gr->preferredWidth() : gr->preferredHeight());
        });
    }
    // Comes last so that values of zero or more replace the measured ones, padding included.
    // Negative values leave them as they are.
    if (LayoutElement* le = Enabled<LayoutElement>(go)) {
        const float m = axis == 0 ? le->minWidth : le->minHeight;
        const float p = axis == 0 ? le->preferredWidth : le->preferredHeight;
        const float f = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        if (m >= 0) mn = m;
        if (p >= 0) pf = p;
        if (f >= 0) fx = f;
    }
    rt.layoutMin[axis] = mn;
    // Keeps preferred at or above min, even when a LayoutElement sets them the other way round.
    rt.layoutPreferred[axis] = std::max(pf, mn);
    rt.layoutFlexible[axis] = fx;
}

// Pins the anchors to the left or top edge, so `pos` is the distance from there to the child's
// near side. With pos 10, size 40 and pivot 0.5, x becomes 30 and y becomes -30, since y points
// up. Without control, `size` only helps to find the position.
void PlaceChild(RectTransform& c, int axis, float pos, float size, bool control) {
    if (axis == 0) {
        c.anchorMin.x = c.anchorMax.x = 0;
        if (control) c.sizeDelta.x = size;
        c.anchoredPosition.x = pos + c.pivot.x * size;
    } else {
        c.anchorMin.y = c.anchorMax.y = 1;
        if (control) c.sizeDelta.y = size;
        c.anchoredPosition.y = -pos - (1 - c.pivot.y) * size;
    }
    c.drivenByLayout[axis] = true;
}

// Reads the group's space from its current rect, so the size of `rt` on this axis must be settled
// before the call.
void Arrange(RectTransform& rt, LayoutGroup& g, int axis) {
    const ScratchLevel scratch;
    LayoutChildren(rt, scratch.children());
    if (scratch.children().empty()) return;
    const bool along = g.isVertical() == (axis == 1);
    const bool control = axis == 0 ? g.childControlWidth : g.childControlHeight;
    const bool expand = axis == 0 ? g.childForceExpandWidth : g.childForceExpandHeight;
    const float padStart = axis == 0 ? g.padding.left : g.padding.top;
    const float padEnd = axis == 0 ? g.padding.right : g.padding.bottom;
    const float inner = AxisSize(rt, axis) - padStart - padEnd;
    // Fraction of free space before the children, measured from the left / top edge.
    const float align = axis == 0 ? AnchorX(g.childAlignment) : 1.0f - AnchorY(g.childAlignment);
    if (along && g.reverseArrangement) std::reverse(scratch.children().begin(), scratch.children().end());
    // CalcNode borrows deeper levels and may grow the pool: take the reference afterwards.
    for (size_t i = 0; i < scratch.children().size(); ++i) CalcNode(*scratch.children()[i], axis);
    const std::vector<RectTransform*>& children = scratch.children();

    if (!along) {
        for (RectTransform* c : children) {
            float s = AxisSize(*c, axis);
            if (control) {
                const float flex = c->layoutFlexible[axis];
                // Across the stack a stretching child fills the inner space. Others get their
                // preferred size, cut to the inner space but not below min, even if that
                // overflows.
                s = (expand || flex > 0) ? inner
                                         : std::max(c->layoutMin[axis], std::min(c->layoutPreferred[axis], inner));
            }
            PlaceChild(*c, axis, padStart + (inner - s) * align, s, control);
        }
        return;
    }

    const size_t n = children.size();
    float totalMin = 0, totalPref = 0, totalFlex = 0;
    for (RectTransform* c : children) {
        totalMin += c->layoutMin[axis];
        totalPref += c->layoutPreferred[axis];
        // Force expand acts as a flexible weight of at least 1, so children without a weight share
        // in the surplus too.
        totalFlex += std::max(c->layoutFlexible[axis], expand ? 1.0f : 0.0f);
    }
    const float space = inner - g.spacing * float(n - 1);
    std::vector<float>& sizes = scratch.sizes();
    sizes.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        RectTransform* c = children[i];
        if (!control) {
            sizes[i] = AxisSize(*c, axis);
        } else if (space >= totalPref) {
            // All preferred sizes fit, so the surplus is shared by weight. Space 300, preferred
            // 100 and 50, weights 1 and 4: the surplus of 150 splits into 30 and 120, giving 130
            // and 170.
            const float flex = std::max(c->layoutFlexible[axis], expand ? 1.0f : 0.0f);
            sizes[i] = c->layoutPreferred[axis] + (totalFlex > 0 ? (space - totalPref) * flex / totalFlex : 0);
        } else if (space > totalMin && totalPref > totalMin) {
            // All children grow from min by the same fraction. With space 120, minimums adding up
            // to 80 and preferred sizes to 160, t is 0.5.
            const float t = (space - totalMin) / (totalPref - totalMin);
            sizes[i] = c->layoutMin[axis] + (c->layoutPreferred[axis] - c->layoutMin[axis]) * t;
        } else {
            // Children are not squeezed below min; they may run past the inner space instead.
            sizes[i] = c->layoutMin[axis];
        }
    }
    float used = g.spacing * float(n - 1);
    for (float s : sizes) used += s;
    // Alignment shifts the stack only when space is left over; an overflowing stack starts right
    // after the padding.
    float pos = padStart + (used < inner ? (inner - used) * align : 0.0f);
    for (size_t i = 0; i < n; ++i) {
        PlaceChild(*children[i], axis, pos, sizes[i], control);
        pos += sizes[i] + g.spacing;
    }
}

void SetNode(RectTransform& rt, int axis) {
    GameObject& go = rt.gameObject();
    // The fitter has to run before Arrange, which divides the size set here.
    if (ContentSizeFitter* f = Enabled<ContentSizeFitter>(go)) {
        const FitMode mode = axis == 0 ? f->horizontalFit : f->verticalFit;
        if (mode != FitMode::Unconstrained) {
            CalcNode(rt, axis);
            rt.SetSizeWithCurrentAnchors(RectAxis(axis),
                                         mode == FitMode::MinSize ? rt.layoutMin[axis] : rt.layoutPreferred[axis]);
        }
    }
    if (LayoutGroup* g = Enabled<LayoutGroup>(go)) Arrange(rt, *g, axis);
    // Visits children that the group ignores as well, since they may hold groups or fitters of
    // their own.
    for (Transform* t : rt.transform().children()) {
        GameObject& cg = t->gameObject();
        if (!cg.activeSelf() || cg.isDestroying()) continue;
        if (auto* c = cg.GetComponent<RectTransform>()) SetNode(*c, axis);
    }
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    if (!root.gameObject().activeInHierarchy()) return;
    for (int axis = 0; axis < 2; ++axis) {
        ++gPass;  // widths first: text heights depend on them
        SetNode(root, axis);
    }
}

// Measures without moving anything. Where a graphic's height depends on its width, the width must
// be set before asking for axis 1.
float LayoutRebuilder::GetPreferredSize(RectTransform& rt, int axis) {
    ++gPass;
    CalcNode(rt, axis);
    return rt.layoutPreferred[axis];
}

float LayoutRebuilder::GetMinSize(RectTransform& rt, int axis) {
    // A new pass measures afresh, even right after GetPreferredSize, so changes made in between
    // count.
    ++gPass;
    CalcNode(rt, axis);
    return rt.layoutMin[axis];
}

}  // namespace ostrel
