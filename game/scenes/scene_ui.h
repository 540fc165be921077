// game/scenes/scene_ui.h — small builders the menu, start-up and game-over scenes share.
// Everything is styled from the engine's Theme (dark translucent panels, off-white DejaVu Sans,
// thin borders, red accents) and placed in 1920×1080 canvas units, so it scales with the
// window. Place() sets a rect by anchors; the rest make one widget each under `parent`.
#pragma once

#include <array>
#include <string>

#include "engine/core/core.h"
#include "engine/ui/text_anchor.h"

namespace ostrel {
class Image;
class RectTransform;
class Text;
class Button;
}  // namespace ostrel

namespace kelvane {

// Texts more than one scene shows, by language id (ru, en, es, pt).
inline const std::array<std::string, 4> kBestDepthLabel{"Лучшая глубина:", "Best depth:", "Mejor profundidad:",
                                                        "Melhor profundidade:"};
inline const std::array<std::string, 4> kLoadingLabel{"Загрузка…", "Loading…", "Cargando…", "Carregando…"};

class TextTranslator;

// Anchors the object's rect at anchor (both corners), with its pivot at `pivot`.
ostrel::RectTransform& Place(ostrel::GameObject& go, ostrel::Vec2 anchor, ostrel::Vec2 position, ostrel::Vec2 size,
                             ostrel::Vec2 pivot = {0.5f, 0.5f});
// Stretches the rect over its parent, inset by `inset` canvas units on every side.
ostrel::RectTransform& Stretch(ostrel::GameObject& go, float inset = 0.0f);

// A text of its own size at a place (not stretched).
ostrel::Text& PlacedText(ostrel::Transform* parent, const std::string& name, const std::string& text, float size,
                         ostrel::Vec2 anchor, ostrel::Vec2 position, ostrel::Vec2 boxSize,
                         ostrel::TextAnchor alignment = ostrel::TextAnchor::MiddleCenter);
// A label shown in the text language: `labels` by language id (0 ru, 1 en, 2 es, 3 pt).
TextTranslator& TranslatedText(ostrel::Transform* parent, const std::string& name,
                               const std::array<std::string, 4>& labels, float size, ostrel::Vec2 anchor,
                               ostrel::Vec2 position, ostrel::Vec2 boxSize,
                               ostrel::TextAnchor alignment = ostrel::TextAnchor::MiddleCenter);
// A themed button at a place whose caption follows the text language.
ostrel::Button& TranslatedButton(ostrel::Transform* parent, const std::string& name,
                                 const std::array<std::string, 4>& labels, ostrel::Vec2 anchor, ostrel::Vec2 position,
                                 ostrel::Vec2 size = {420, 64});
// A bordered panel of `size` centred at a place, with a title line in the text language.
ostrel::GameObject& TitledPanel(ostrel::Transform* parent, const std::string& name,
                                const std::array<std::string, 4>& title, ostrel::Vec2 size);
// A horizontal bar: dark track with a red fill (the returned image; fillAmount 0..1).
ostrel::Image& LoadingBar(ostrel::Transform* parent, ostrel::Vec2 position, ostrel::Vec2 size);
// A full-screen black image on its own top canvas driven by a BlackPanel (fades), opaque
// at first when `startBlack`.
ostrel::GameObject& BlackFadeCanvas(bool startBlack);

}  // namespace kelvane
