// game/scenes/game_over_scene.cpp — builds scene 3: the results panel, retry and menu
// buttons, the loading panels and the fade.
#include <array>
#include <string>

#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_factory.h"
#include "game/localisation/text_translator.h"
#include "game/player/death_cause.h"
#include "game/scenes/game_over_scene_manager.h"
#include "game/scenes/menu_panels.h"
#include "game/scenes/scene_registry.h"
#include "game/scenes/scene_ui.h"

namespace kelvane {

namespace {

using ostrel::GameObject;
using ostrel::Ref;
using ostrel::UIFactory;
using Labels = std::array<std::string, 4>;

// Each table lists Russian, English, Spanish and Portuguese in that order. A new label has to keep
// it, since the position in the array is all that marks the language.
const Labels kTitle{"Спуск окончен", "The descent is over", "El descenso ha terminado", "A descida acabou"};
const Labels kTime{"Время", "Time", "Tiempo", "Tempo"};
const Labels kFloors{"Пройдено этажей:", "Floors completed:", "Pisos completados:", "Andares concluídos:"};
const Labels kRetry{"Ещё раз", "Try again", "Reintentar", "Tentar de novo"};
const Labels kMenu{"Главное меню", "Main menu", "Menú principal", "Menu principal"};

// Builds a dark overlay with a turning icon and a loading text, and returns it inactive, so its
// holder has to switch it on. `bar` is written only when `withBar` is set and the pointer is not
// null; otherwise the caller's Ref stays as it was.
GameObject& Shade(ostrel::Transform* root, const std::string& name, float alpha, bool withBar,
                  Ref<ostrel::Image>* bar) {
    const auto& th = ostrel::Theme::current();
    auto& go = UIFactory::CreateUIObject(name, root);
    Stretch(go);
    UIFactory::CreateImage(&go.transform(), "Shade", {0, 0, 0, alpha});
    auto& icon = UIFactory::CreateImage(&go.transform(), "LoadingIcon", th.accentColor);
    icon.type = ostrel::ImageType::Filled;
    icon.fillMethod = ostrel::FillMethod::Radial360;
    // Three quarters of the circle are drawn; the gap is what makes the rotation visible.
    icon.fillAmount = 0.75f;
    icon.texture = th.knobTexture;
    Place(icon.gameObject(), {0.5f, 0.5f}, {0, 90}, {72, 72});
    icon.gameObject().AddComponent<LoadingIcon>().rotSpeed = -240;
    TranslatedText(&go.transform(), "LoadingText", kLoadingLabel, th.headingSize, {0.5f, 0.5f}, {0, -10}, {800, 60});
    if (withBar && bar) *bar = &LoadingBar(&go.transform(), {0, -110}, {900, 18});
    go.SetActive(false);
    return go;
}

}  // namespace

void BuildGameOverScene() {
    EnsurePersistentServices();
    auto& camGo = GameObject::Create("Main Camera");
    camGo.SetTag("MainCamera");
    auto& cam = camGo.AddComponent<ostrel::Camera>();
    cam.backgroundColor = {0.012f, 0.008f, 0.008f, 1};

    const auto& th = ostrel::Theme::current();
    auto& canvas = UIFactory::CreateCanvas("GameOverCanvas", 10);
    auto* root = &canvas.transform();
    auto& panel = TitledPanel(root, "ResultsPanel", kTitle, {1100, 780});
    auto* t = &panel.transform();
    // Has to run before the rows below are added: the title's translator is then the one the
    // search finds, and only the title gets the bright accent.
    panel.GetComponentInChildren<TextTranslator>(true)->txt->color = th.accentBrightColor;

    // The rows hang from the top centre of the panel, so a more negative y lies further down.
    // TranslatedText returns the translator, hence the step through txt for the colour, while
    // PlacedText returns the text itself.
    TranslatedText(t, "TimeLabel", kTime, th.bodySize, {0.5f, 1}, {0, -150}, {900, 44}).txt->color = th.textDimColor;
    auto& time = PlacedText(t, "TimeText", "00:00:00", th.titleSize, {0.5f, 1}, {0, -210}, {900, 80});
    auto& floors = TranslatedText(t, "FloorCountText", kFloors, th.headingSize, {0.5f, 1}, {0, -310}, {960, 60});
    auto& record = TranslatedText(t, "RecordText", kBestDepthLabel, th.headingSize, {0.5f, 1}, {0, -380}, {960, 60});
    auto& cause = PlacedText(t, "DeathCauseText", "", th.bodySize, {0.5f, 1}, {0, -460}, {960, 50});
    cause.color = {0.78f, 0.30f, 0.26f, 1};
    auto& stats = PlacedText(t, "StatisticsText", "", th.smallSize, {0.5f, 1}, {0, -520}, {960, 40});
    stats.color = th.textDimColor;

    auto& mgrGo = GameObject::Create("GameOverSceneManager");
    auto& mgr = mgrGo.AddComponent<GameOverSceneManager>();
    // The click handlers outlive this function, so they capture this Ref by value and not the
    // local reference. Each tests it before calling the manager.
    Ref<GameOverSceneManager> m(&mgr);
    // The buttons' positions are 460 apart and each is 400 wide, which leaves a gap of 60 between
    // them.
    TranslatedButton(t, "RetryButton", kRetry, {0.5f, 0}, {-230, 90}, {400, 70}).onClick.AddListener([m] {
        if (m) m->RetryRequest();
    });
    TranslatedButton(t, "MenuButton", kMenu, {0.5f, 0}, {230, 90}, {400, 70}).onClick.AddListener([m] {
        if (m) m->ToMainMenuRequest();
    });

    mgr.timeTxt = &time;
    mgr.floorCountTxt = &floors;
    mgr.recordTxt = &record;
    mgr.deathCauseTxt = &cause;
    mgr.statisticsTxt = &stats;
    // Read once while the scene is built, so the cause must have been recorded before this scene
    // loads.
    mgr.deathCause = DeathCause::Last();
    mgr.loadingPanel = &Shade(root, "LoadingPanel", 0.6f, false, nullptr);
    Ref<ostrel::Image> bar;
    mgr.loadingGamePanel = &Shade(root, "LoadingGamePanel", 0.85f, true, &bar);
    // Shade fills `bar` during the call above, so this copy has to come after it.
    mgr.loadingBar = bar;

    // The scene comes out of the death sequence's black (the manager fades it out).
    BlackFadeCanvas(true);
}

}  // namespace kelvane
