// engine/ui/ui_module.h — the engine module behind the UI: layout, events and drawing.
// Created by the first Canvas or Selectable. Each frame, in BeginFrame right after the input
// module (order 100 > input's -1000): bring every canvas's layout up to date, record which
// graphics are where (the raycast list), then let the EventSystem route pointers and keys, so
// handlers run before any Update of that frame. The renderer later calls its overlay painter
// (after the camera's image effects), which lays out again and draws every canvas layer in
// ascending sortOrder. Game code rarely touches this class: use Canvas, EventSystem, widgets.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/render/overlay.h"
#include "engine/ui/rect_transform.h"

namespace ostrel {

class Canvas;
class EventSystem;
class GameObject;
class Graphic;
class Selectable;
class UIPainter;

class UIModule final : public EngineModule {
public:
    UIModule();
    ~UIModule() override;

    int order() const override { return 100; }
    void BeginFrame() override;

    EventSystem& eventSystem() { return *events_; }

    // Runs layout (groups, fitters) on every root canvas, updates rects and the Transforms
    // that mirror them, and records the raycast list, now.
    void UpdateLayout();
    // Fills `list` with every active canvas, bottom layer first (window size w × h pixels).
    void Paint(UIDrawList& list, int width, int height);

    // The object of the topmost raycast-target graphic at `screen`, nullptr if none.
    GameObject* Raycast(Vec2 screen) const;
    // Canvas layers (root canvases and override-sorting nested ones), bottom first.
    std::vector<Canvas*> SortedLayers() const;
    // The same into `out` (cleared first; its capacity is reused, so a steady frame does not
    // allocate).
    void SortLayersInto(std::vector<Canvas*>& out) const;
    // The canvas layer `go` is drawn in (nullptr outside any canvas).
    static Canvas* LayerOf(GameObject& go);
    // Where keyboard focus starts: the highest usable selectable of the topmost layer.
    Selectable* TopmostSelectable() const;

    void RegisterCanvas(Canvas* c);
    void UnregisterCanvas(Canvas* c);
    void RegisterSelectable(Selectable* s);
    void UnregisterSelectable(Selectable* s);
    std::vector<Selectable*> selectables() const;
    uint64_t NextSequence() { return ++sequence_; }

private:
    struct PaintState {
        float alpha = 1;
        bool blocks = true;
        bool clip = false;
        Rect clipRect;
    };
    struct Hit {
        Ref<Graphic> graphic;
        RectGeometry geometry;
        bool clip = false;
        Rect clipRect;
    };
    void RunLayout();
    void Traverse(UIPainter* painter);
    void Visit(GameObject& go, const RectGeometry* parentGeom, PaintState state, UIPainter* painter, Canvas* layer);

    std::unique_ptr<EventSystem> events_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Selectable>> selectables_;
    std::vector<Hit> hits_;
    std::vector<Canvas*> layers_;  // the frame's sorted layers, reused every frame
    int painterId_ = 0;
    uint64_t sequence_ = 0;
};

}  // namespace ostrel
