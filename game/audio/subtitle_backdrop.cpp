// game/audio/subtitle_backdrop.cpp
#include "game/audio/subtitle_backdrop.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kelvane {

using namespace ostrel;

void SubtitleBackdrop::LateUpdate() {
    if (!text) return;
    const std::string& s = text->text;
    const bool show = !s.empty();
    if (shadow && s != lastText_) shadow->text = s;
    // shown_ starts true, so an empty first frame counts as a change and hides both parts.
    if (show != shown_) {
        if (backing) backing->enabled = show;
        if (shadow) shadow->enabled = show;
        shown_ = show;
    }
    if (!show || !backing) {
        // Remembering the empty text makes the same line count as new when it returns, so the
        // backing is fitted again.
        lastText_ = s;
        return;
    }
    if (s != lastText_ || !backing->isActiveAndEnabled()) {
        RectTransform& tr = text->rectTransform();
        // Wrapped text cannot be wider than its rect: a 1200-unit line in an 800-unit rect gives
        // 800, and 860 with the default padding.
        const float width = std::min(text->preferredWidth(), tr.rect().width);
        const float height = text->preferredHeight();
        RectTransform& br = backing->rectTransform();
        br.sizeDelta = {width + 2 * padding.x, height + 2 * padding.y};
    }
    // Copied every frame, even for unchanged text, so the shadow follows a subtitle that moves or
    // changes font size.
    if (shadow) {
        RectTransform& sr = shadow->rectTransform();
        RectTransform& tr = text->rectTransform();
        sr.anchorMin = tr.anchorMin;
        sr.anchorMax = tr.anchorMax;
        sr.pivot = tr.pivot;
        sr.sizeDelta = tr.sizeDelta;
        sr.anchoredPosition = tr.anchoredPosition + shadowOffset;
        shadow->fontSize = text->fontSize;
    }
    lastText_ = s;
}

}  // namespace kelvane
