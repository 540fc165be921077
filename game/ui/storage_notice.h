// game/ui/storage_notice.h — tells the player, once per launch, when their saved progress had
// trouble at load: restored from the backup, lost (the damaged file kept aside), or unreadable
// (this run plays on defaults and saves nothing over the file). A line at the top of the
// screen in the text language for a few seconds of real time, over every scene.
#pragma once

#include <string>

#include "engine/core/core.h"
#include "engine/platform/player_prefs.h"

namespace ostrel {
class Text;
}

namespace kelvane {

class StorageNotice : public ostrel::Component {
public:
    static constexpr float kShowSeconds = 8.0f;

    // Creates the notice's canvas (kept across scene loads) unless it exists; it shows itself
    // when the store reports a problem.
    static void EnsureCreated();
    // The line for a problem in a text language (0 ru, 1 en, 2 es, 3 pt); "" for none.
    static std::string Line(ostrel::PrefsLoadProblem problem, int lang);

    ostrel::Ref<ostrel::Text> label;

    void Start() override;
    void Update() override;
    bool showing() const { return remaining_ > 0; }

private:
    float remaining_ = 0;
};

}  // namespace kelvane
