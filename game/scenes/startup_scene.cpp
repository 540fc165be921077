// game/scenes/startup_scene.cpp — builds scene 0: the logo sequence, the video screen, the skip
// button and the controller. The platform facade is created here on the first start, so it is
// live (and loading the record) before the menu opens.
#include <array>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_factory.h"
#include "engine/video/video_player.h"
#include "game/scenes/init_scene_manager.h"
#include "game/scenes/scene_registry.h"
#include "game/scenes/scene_ui.h"

namespace kelvane {

namespace {

using ostrel::GameObject;
using ostrel::UIFactory;

const std::array<std::string, 4> kSkipLabels{"Пропустить", "Skip", "Saltar", "Pular"};

}  // namespace

void BuildStartupScene() {
    EnsurePersistentServices();

    // A camera that clears to black behind the UI.
    auto& camGo = GameObject::Create("Main Camera");
    camGo.SetTag("MainCamera");
    auto& cam = camGo.AddComponent<ostrel::Camera>();
    cam.clearFlags = ostrel::CameraClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};

    auto& canvas = UIFactory::CreateCanvas("IntroCanvas", 0);
    const auto& th = ostrel::Theme::current();

    // The video's picture, letterboxed on black.
    auto& screen = UIFactory::CreateImage(&canvas.transform(), "VideoScreen", {1, 1, 1, 1});
    screen.preserveAspect = true;

    // The engine's logo: name, a thin red rule and its line, centred on black.
    auto& logo = UIFactory::CreateUIObject("OstrelIntro", &canvas.transform());
    Stretch(logo);
    UIFactory::CreateImage(&logo.transform(), "Backdrop", {0, 0, 0, 1});
    auto& title = PlacedText(&logo.transform(), "Name", "O S T R E L", 96, {0.5f, 0.5f}, {0, 40}, {1200, 130});
    auto& rule = UIFactory::CreateImage(&logo.transform(), "Rule", th.accentColor);
    Place(rule.gameObject(), {0.5f, 0.5f}, {0, -40}, {520, 3});
    auto& line = PlacedText(&logo.transform(), "Line", "ENGINE", th.smallSize, {0.5f, 0.5f}, {0, -84}, {800, 40});
    line.color = th.textDimColor;
    auto& seq = logo.AddComponent<OstrelLogoSequence>();
    seq.mark = &rule;
    seq.title = &title;
    seq.subtitle = &line;

    // Skip, bottom right.
    auto& skip = TranslatedButton(&canvas.transform(), "SkipButton", kSkipLabels, {1, 0}, {-240, 80}, {300, 64});

    // The player lives on the manager's object: it decodes while its screen is still hidden.
    auto& mgrGo = GameObject::Create("InitSceneManager");
    auto& player = mgrGo.AddComponent<ostrel::VideoPlayer>();
    player.playOnAwake = false;
    auto& sound = mgrGo.AddComponent<ostrel::AudioSource>();
    sound.bus = ostrel::AudioBus::Music;
    player.targetAudioSource = &sound;
    auto& mgr = mgrGo.AddComponent<InitSceneManager>();
    mgr.ostrelIntro = &logo;
    mgr.skipBtn = &skip.gameObject();
    mgr.introPlayer = &player;
    mgr.videoScreen = &screen.gameObject();
    logo.AddComponent<OstrelIntroHelper>().manager = &mgr;
    skip.onClick.AddListener([m = ostrel::Ref<InitSceneManager>(&mgr)] {
        if (m) m->SkipRequest();
    });

    // The screen shows the player's texture as soon as it has one.
    screen.texture = player.texture();
    player.prepareCompleted += [img = ostrel::Ref<ostrel::Image>(&screen)](ostrel::VideoPlayer& p) {
        if (img) img->texture = p.texture();
    };

    if (SkipIntro()) {
        mgr.enableOstrelIntro = false;
        mgr.enableDevIntro = false;
    }
    logo.SetActive(false);
}

}  // namespace kelvane
