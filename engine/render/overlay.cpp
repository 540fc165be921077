#include "engine/render/overlay.h"

#include <algorithm>
#include <memory>

namespace ostrel {
namespace {

struct PainterEntry {
    OverlayPainter fn;
    bool alive = true;  // cleared by RemoveOverlayPainter, even while a snapshot holds it
};
struct PainterSlot {
    int id;
    int sortOrder;
    std::shared_ptr<PainterEntry> painter;
};

std::vector<PainterSlot>& Painters() {
    static std::vector<PainterSlot> painters;
    return painters;
}
int gNextPainterId = 1;

}  // namespace

int AddOverlayPainter(int sortOrder, OverlayPainter painter) {
    auto& list = Painters();
    const int id = gNextPainterId++;
    // Sorted by sortOrder; equal orders stay in registration order.
    auto at = std::upper_bound(list.begin(), list.end(), sortOrder,
                               [](int order, const PainterSlot& s) { return order < s.sortOrder; });
    list.insert(at, PainterSlot{id, sortOrder, std::make_shared<PainterEntry>(PainterEntry{std::move(painter)})});
    return id;
}

void RemoveOverlayPainter(int id) {
    auto& list = Painters();
    for (auto& s : list)
        if (s.id == id) s.painter->alive = false;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const PainterSlot& s) { return s.id == id; }), list.end());
}

void PaintOverlays(UIDrawList& list, int screenWidth, int screenHeight) {
    list.Clear();
    // Painters may add or remove painters while they run: walk a snapshot (its storage is
    // reused, so steady frames allocate nothing); painters added now
    // run from the next frame, painters removed now are skipped at once.
    static std::vector<std::shared_ptr<PainterEntry>> snapshot;
    snapshot.clear();
    for (const PainterSlot& s : Painters()) snapshot.push_back(s.painter);
    for (const auto& p : snapshot)
        if (p->alive && p->fn) p->fn(list, screenWidth, screenHeight);
    snapshot.clear();
}

}  // namespace ostrel
