// game/audio/subtitle_backdrop.h — keeps subtitles readable over any frame.
// Sits on the subtitle area of the HUD, beside the subtitle Text driven by SubtitleCntrl: every
// frame it fits a dark translucent backing to the lines actually shown (their wrapped width and
// height plus padding) and copies the text into a soft shadow offset below-right, so the
// off-white letters stand out over black corridors and the bright torch spot alike. With no
// text showing, the backing and the shadow are hidden.
#pragma once

#include <string>

#include "engine/core/core.h"

namespace ostrel {
class Image;
class Text;
}  // namespace ostrel

namespace kelvane {

class SubtitleBackdrop : public ostrel::Component {
public:
    ostrel::Ref<ostrel::Text> text;    // the subtitle itself
    ostrel::Ref<ostrel::Text> shadow;  // a dark copy drawn under it
    ostrel::Ref<ostrel::Image> backing;
    ostrel::Vec2 padding{30, 12};  // canvas units around the lines
    ostrel::Vec2 shadowOffset{2.5f, -2.5f};

    void LateUpdate() override;

private:
    std::string lastText_;
    bool shown_ = true;
};

}  // namespace kelvane
