// game/scenes/game_over_scene_manager.h — the game-over scene's controller (scene 3).
// Shows the finished run's time, the floors reached and the best depth or the new-record line,
// what killed the player, and the lifetime statistics with this run added; retry and
// back-to-menu each go through the facade's ad gate first.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/core.h"

namespace ostrel {
class Image;
class Text;
}  // namespace ostrel

namespace kelvane {

class TextTranslator;

// The line that says how the run ended, by death-cause key and text language; "" for an
// unknown or empty key.
std::string DeathCauseLine(std::string_view key, int langId);

class GameOverSceneManager : public ostrel::Component {
public:
    // Starts after the texts' translators (which translate themselves when first enabled), so
    // the new-record line written here is not overwritten.
    static constexpr int kExecutionOrder = 50;

    ostrel::Ref<ostrel::Text> timeTxt;
    ostrel::Ref<TextTranslator> floorCountTxt;
    ostrel::Ref<TextTranslator> recordTxt;
    ostrel::Ref<ostrel::Text> deathCauseTxt;
    ostrel::Ref<ostrel::Text> statisticsTxt;
    ostrel::Ref<ostrel::GameObject> loadingPanel;
    ostrel::Ref<ostrel::GameObject> loadingGamePanel;
    ostrel::Ref<ostrel::Image> loadingBar;
    // The run's death-cause key (DeathCause::Last() when the scene is built).
    std::string deathCause;

    void Start() override;
    void RetryRequest();
    void ToMainMenuRequest();
    void LoadGameScene();

    bool newRecordShown() const { return newRecord_; }

private:
    bool newRecord_ = false;
    bool requested_ = false;
};

void BuildGameOverScene();

}  // namespace kelvane
