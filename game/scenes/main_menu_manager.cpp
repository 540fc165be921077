// game/scenes/main_menu_manager.cpp — the menu's entry points for the record and the facade.
#include "game/scenes/main_menu_manager.h"

#include "game/persistence/menu_notices.h"

namespace kelvane {

ostrel::SceneInstance<MainMenuManager> MainMenuManager::Instance;

MainMenuManager::MainMenuManager() {
    Expose("DataLoaded", &MainMenuManager::DataLoaded);
    Expose("DevLinkLoaded", &MainMenuManager::DevLinkLoaded);
    Expose("PromoIsActive", &MainMenuManager::PromoIsActive);
}

void MainMenuManager::Awake() {
    // A newer menu replaces an older live one.
    Instance.ClaimReplacing(this);
    menu_notices::SetReceiver(&gameObject());
}
void MainMenuManager::OnDestroy() {
    Instance.Release(this);
    if (menu_notices::Receiver() == &gameObject()) menu_notices::SetReceiver(nullptr);
}
void MainMenuManager::DataLoaded(bool /*firstTime*/) { ++dataLoadedCalls; }
void MainMenuManager::DevLinkLoaded() { moreGamesInteractable = true; }
void MainMenuManager::PromoIsActive() { channelButtonShown = true; }

}  // namespace kelvane
