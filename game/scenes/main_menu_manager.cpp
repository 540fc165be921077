// game/scenes/main_menu_manager.cpp — the menu's entry points for the record and the facade.
#include "game/scenes/main_menu_manager.h"

namespace kelvane {

ostrel::Ref<MainMenuManager> MainMenuManager::Instance;

void MainMenuManager::Awake() {
    // A newer menu replaces an older live one.
    if (Instance && Instance.get() != this) ostrel::Destroy(&Instance->gameObject());
    Instance = this;
}
void MainMenuManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}
void MainMenuManager::DataLoaded(bool /*firstTime*/) { ++dataLoadedCalls; }
void MainMenuManager::DevLinkLoaded() { moreGamesInteractable = true; }
void MainMenuManager::PromoIsActive() { channelButtonShown = true; }

}  // namespace kelvane
