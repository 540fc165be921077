// engine/ui/text_anchor.h — the nine alignment points of a rect, for text alignment and for
// where a layout group puts its children when they do not fill it.
#pragma once

namespace ostrel {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left / 0.5 centre / 1 right.
inline float AnchorX(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
// 0 bottom / 0.5 middle / 1 top.
inline float AnchorY(TextAnchor a) { return 1.0f - float(int(a) / 3) * 0.5f; }

}  // namespace ostrel
