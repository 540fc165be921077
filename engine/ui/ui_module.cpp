/*
 * Walks the canvas trees with one recursive visitor, without a painter before events are processed
 * and with one when drawing. Each walk rebuilds hits_ in paint order, so Raycast searches it
 * backwards to find what is on top. Layers are sorted anew for each walk from the registered
 * canvases. Registrations are kept as Ref and checked before use, since an object may be gone by
 * then.
 */
#include "engine/ui/ui_module.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_painter.h"

namespace ostrel {

UIModule::UIModule() : events_(new EventSystem(*this)) {
    // The event system reads Input in BeginFrame; make sure the input module exists before
    // then, so no module is added while the engine walks its modules.
    InputModule::Ensure();
    painterId_ = AddOverlayPainter(0, [this](UIDrawList& list, int w, int h) { Paint(list, w, h); });
}

UIModule::~UIModule() {
    // The painter's lambda captures `this`, so it has to be removed before the module goes away.
    RemoveOverlayPainter(painterId_);
    Screen::ResetSize();
}

void UIModule::RegisterCanvas(Canvas* c) {
    // A second entry for the same canvas would paint it twice.
    for (auto& r : canvases_)
        if (r.get() == c) return;
    canvases_.emplace_back(c);
}

void UIModule::UnregisterCanvas(Canvas* c) {
    // Also sweeps out entries whose canvas no longer exists.
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                    canvases_.end());
}

void UIModule::RegisterSelectable(Selectable* s) {
    for (auto& r : selectables_)
        if (r.get() == s) return;
    selectables_.emplace_back(s);
}

void UIModule::UnregisterSelectable(Selectable* s) {
    selectables_.erase(std::remove_if(selectables_.begin(), selectables_.end(),
                                      [s](const Ref<Selectable>& r) { return !r || r.get() == s; }),
                       selectables_.end());
}

std::vector<Selectable*> UIModule::selectables() const {
    std::vector<Selectable*> out;
    for (auto& r : selectables_)
        if (Selectable* s = r.get()) out.push_back(s);
    return out;
}

std::vector<Canvas*> UIModule::SortedLayers() const {
    std::vector<Canvas*> out;
    SortLayersInto(out);
    return out;
}

void UIModule::SortLayersInto(std::vector<Canvas*>& out) const {
    out.clear();
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        if (c && !c->isDestroying() && c->isActiveAndEnabled() && c->isLayer()) out.push_back(c);
    }
    // A handful of layers: an insertion sort is stable and needs no buffer.
    auto below = [](Canvas* a, Canvas* b) {
        // Equal orders fall back to enableSeq; the higher one is drawn later, hence on top.
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->enableSeq() < b->enableSeq();
    };
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && below(c, out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

// Starts at `go` itself and passes over disabled canvases and nested ones that are not layers,
// whose content belongs to a layer further up.
Canvas* UIModule::LayerOf(GameObject& go) {
    for (Transform* t = &go.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled && c->isLayer()) return c;
    return nullptr;
}

void UIModule::RunLayout() {
    SortLayersInto(layers_);
    // Nested layers live inside a root's tree, so they are not rebuilt separately.
    for (Canvas* c : layers_)
        if (c->isRootCanvas()) LayoutRebuilder::ForceRebuildLayoutImmediate(c->rectTransform());
}

void UIModule::UpdateLayout() {
    RunLayout();
    Traverse(nullptr);  // every rect computed once: Transforms mirror their rects
}

// Paints a node before its children, so later siblings land on top. `st` is passed by value:
// changes made here reach the subtree but not the siblings.
void UIModule::Visit(GameObject& go, const RectGeometry* parentGeom, PaintState st, UIPainter* painter, Canvas* layer) {
    if (!go.activeSelf() || go.isDestroying()) return;
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt) return;
    // A nested canvas with its own sorting gets its own turn in Traverse; `c != layer` lets it
    // through when the walk starts there.
    if (auto* c = go.GetComponent<Canvas>(); c && c != layer && c->enabled && c->overrideSorting) return;
    const RectGeometry g = rt->Compute(parentGeom);
    if (auto* cg = go.GetComponent<CanvasGroup>(); cg && cg->enabled) {
        if (cg->ignoreParentGroups) {
            // Replaces everything inherited, including dimming from a disabled control above.
            // Otherwise alphas multiply: 0.5 inside 0.5 gives 0.25.
            st.alpha = cg->alpha;
            st.blocks = cg->blocksRaycasts;
        } else {
            st.alpha *= cg->alpha;
            st.blocks = st.blocks && cg->blocksRaycasts;
        }
    }
    const Rect world = g.world();
    go.ForEachComponent<Graphic>([&](Graphic* gr) {
        if (!gr->enabled) return;
        if (painter) {
            // Text is exempt from this culling because unwrapped glyphs can run past their
            // rectangle.
            const bool outside = st.clip && !st.clipRect.Overlaps(world) && !dynamic_cast<Text*>(gr);
            if (!outside) {
                Color c = gr->color * gr->tint();
                c.a *= st.alpha;
                painter->SetClip(st.clip, st.clipRect);
                gr->Paint(*painter, g, c);
            }
        }
        // Recorded even if culled or fully transparent, which is how clear images take the
        // pointer.
        if (gr->raycastTarget && st.blocks) hits_.push_back({Ref<Graphic>(gr), g, st.clip, st.clipRect});
    });
    // Applied after the node's own graphics, so only the children are dimmed here; the mask below
    // likewise clips only descendants.
    if (auto* sel = go.GetComponent<Selectable>(); sel && sel->enabled && !sel->IsInteractable())
        st.alpha *= Theme::current().disabledContentAlpha;
    if (auto* m = go.GetComponent<RectMask2D>(); m && m->enabled) {
        st.clipRect = st.clip ? Rect::Intersect(st.clipRect, world) : world;
        st.clip = true;
    }
    // By index over the live list: painting never reparents, and no copy is made per node.
    const std::vector<Transform*>& children = go.transform().children();
    for (size_t i = 0; i < children.size(); ++i) Visit(children[i]->gameObject(), &g, st, painter, layer);
}

void UIModule::Traverse(UIPainter* painter) {
    hits_.clear();
    SortLayersInto(layers_);
    for (Canvas* c : layers_) {
        RectGeometry parent;
        const RectGeometry* pg = nullptr;
        // A nested layer takes only its parent's geometry. It starts from a fresh PaintState, so
        // groups and masks above it have no effect.
        if (!c->isRootCanvas()) {
            if (RectTransform* p = c->rectTransform().parentRect()) {
                parent = p->geometry();
                pg = &parent;
            }
        }
        Visit(c->gameObject(), pg, PaintState{}, painter, c);
    }
}

void UIModule::BeginFrame() {
    UpdateLayout();
    events_->Process();
}

void UIModule::Paint(UIDrawList& list, int width, int height) {
    // Noted before layout, so the rects are computed for the window size being painted.
    Screen::NoteWindowSize(width, height);
    RunLayout();
    UIPainter painter(list);
    Traverse(&painter);
}

GameObject* UIModule::Raycast(Vec2 screen) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        Graphic* g = it->graphic.get();
        // The list dates from the last walk; handlers may have disabled or destroyed a graphic
        // since.
        if (!g || g->isDestroying() || !g->isActiveAndEnabled() || !g->raycastTarget) continue;
        if (!it->geometry.world().Contains(screen)) continue;
        if (it->clip && !it->clipRect.Contains(screen)) continue;
        if (!g->IsRaycastLocationValid(screen, it->geometry)) continue;
        return &g->gameObject();
    }
    return nullptr;
}

Selectable* UIModule::TopmostSelectable() const {
    const auto layers = SortedLayers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        Selectable* best = nullptr;
        Rect bestRect;
        for (Selectable* s : selectables()) {
            if (!s->isActiveAndEnabled() || !s->IsInteractable() || s->navigation.mode == NavigationMode::None)
                continue;
            if (LayerOf(s->gameObject()) != *it) continue;
            const Rect r = RectTransform::Of(s->gameObject()).worldRect();
            // Tops within half a unit count as one row, where the leftmost wins: 500.0 and 499.7
            // are compared by x, while 500 beats 499 outright.
            if (!best || r.yMax() > bestRect.yMax() + 0.5f ||
                (std::abs(r.yMax() - bestRect.yMax()) <= 0.5f && r.x < bestRect.x)) {
                best = s;
                bestRect = r;
            }
        }
        // A layer with no usable selectable passes the search to the one below.
        if (best) return best;
    }
    return nullptr;
}

}  // namespace ostrel
