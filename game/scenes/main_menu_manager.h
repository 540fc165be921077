// game/scenes/main_menu_manager.h — the main menu's controller (scene 1).
// For now only the entry points the saved record and the platform facade call: the menu scene
// itself is built with the menu. Records what it was told so the first-load path is visible.
#pragma once

#include "engine/core/core.h"
#include "engine/core/scene_instance.h"

namespace kelvane {

class MainMenuManager : public ostrel::Component {
public:
    static ostrel::SceneInstance<MainMenuManager> Instance;

    MainMenuManager();  // publishes the three entry points for the record's notices
    void Awake() override;
    void OnDestroy() override;

    // The saved record is in place (firstTime: a load path has just finished).
    void DataLoaded(bool firstTime);
    // The developer's page address is known: the more-games button becomes usable.
    void DevLinkLoaded();
    // A promotion is active: the channel button shows.
    void PromoIsActive();

    int dataLoadedCalls = 0;
    bool moreGamesInteractable = false;
    bool channelButtonShown = false;
};

}  // namespace kelvane
