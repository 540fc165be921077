/*
 * Works out how many window pixels one canvas unit covers and which canvas in a Transform chain is
 * the root. Enabling a canvas registers it with the UIModule and disabling takes it out again;
 * layout itself is done by that module.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_module.h"

namespace ostrel {

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        if (Canvas* root = rootCanvas(); root && root != this) return root->scaleFactor();
    }
    const float w = float(Screen::width()), h = float(Screen::height());
    // A reference side below 1 counts as 1, which keeps the divisions below finite.
    const float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
    float s = 1.0f;
    switch (scaleMode) {
    case CanvasScaleMode::MinOfBoth: s = std::min(w / rw, h / rh); break;
    case CanvasScaleMode::MatchHeight: s = h / rh; break;
    case CanvasScaleMode::MatchWidth: s = w / rw; break;
    case CanvasScaleMode::ConstantPixelSize: s = constantScaleFactor; break;
    }
    // The floor keeps the scale positive even for a window of zero height.
    return s > 1e-4f ? s : 1e-4f;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    // The walk goes on to the top, so the outermost canvas wins; without one above, the result is
    // this canvas.
    Canvas* found = const_cast<Canvas*>(this);
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

RectTransform& Canvas::rectTransform() const { return RectTransform::Of(gameObject()); }

void Canvas::ForceUpdateCanvases() {
    if (!Engine::exists()) return;
    Engine::current().GetOrAddModule<UIModule>().UpdateLayout();
}

void Canvas::Awake() { RectTransform::Of(gameObject()); }

void Canvas::OnEnable() {
    auto& ui = Engine::current().GetOrAddModule<UIModule>();
    // A canvas enabled again takes a new number.
    enableSeq_ = ui.NextSequence();
    ui.RegisterCanvas(this);
}

void Canvas::OnDisable() {
    if (!Engine::exists()) return;
    if (auto* ui = Engine::current().FindModule<UIModule>()) ui->UnregisterCanvas(this);
}

}  // namespace ostrel
