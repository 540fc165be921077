// game/localisation/auto_expand_text.h — makes a scroll view's content as tall as a long text.
// Refits when first enabled, whenever the screen size changes, and on UpdateText: the content's
// height becomes the text's preferred height plus a margin (140 on phones, 40 otherwise).
#pragma once

#include <string>

#include "engine/core/core.h"

namespace ostrel {
class Text;
class RectTransform;
}  // namespace ostrel

namespace kelvane {

class AutoExpandText : public ostrel::Component {
public:
    ostrel::Ref<ostrel::Text> textWidget;
    ostrel::Ref<ostrel::RectTransform> contentRect;

    void OnEnable() override;
    void Update() override;
    void UpdateText(const std::string& newText, float textSize);
    void Refit();

private:
    ostrel::Vec2 lastScreenSize;
    bool fitted_ = false;
};

}  // namespace kelvane
