// game/events/scenery/wall_writing.h — one piece of writing on a wall, in the text language in
// effect at the moment it appears. Each time it is shown it writes langStrs[TextLang] into its
// TextMesh, rebuilds the glyphs and paints them with the lit writing material (so the words are
// only there where the torch falls). The first time, it hands itself to `attachGlitch`, the
// hook through which the glitching-text effect is put on the writing. Shown again with its
// materials in place it only lays the glyphs out again, in the storage of the last time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace ostrel {
class TextMesh;
}

namespace kelvane {

class WallWriting : public ostrel::Component {
public:
    std::vector<std::string> langStrs;  // by language id
    ostrel::Ref<ostrel::TextMesh> textMesh;

    // Puts the glitching-text effect on a piece of writing; empty: the writing stays still.
    static inline std::function<void(ostrel::GameObject& writing, ostrel::TextMesh& text)> attachGlitch;

    void OnEnable() override;

private:
    bool glitchAttached_ = false;
};

}  // namespace kelvane
