// A radio message seen from the player's eyes: on floor 3, with Russian text and English voice,
// the transcript types out at the bottom of the screen while the English recording plays. The
// frame is written to radio_transcript_ru.png in the test's build folder (and looked at by a
// person); the checks read the subtitle region and the sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/render/window.h"
#include "engine/testing/harness.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/radio_messages.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/content/stair_layout.h"
#include "game/effects/black_panel.h"
#include "game/events/scenery/audio_comm_event.h"
#include "game/persistence/game_data.h"
#include "game/player/player_controller.h"
#include "game/player/player_prefab.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"
#include "game/world/floor_counter.h"
#include "game/world/stair_bot.h"

namespace kelvane {
namespace {

using namespace ostrel;

constexpr int kWidth = 1280, kHeight = 720;

float MaxLuma(const FrameImage& img, int x0, int y0, int x1, int y1) {
    float m = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            m = std::max(m, (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f);
        }
    return m;
}

TEST(RadioTranscriptView, TheTranscriptShowsInTheTextLanguageWhileTheVoiceLanguagePlays) {
    Harness h{{.frameSeconds = 1.0 / 50.0}};
    WindowDesc d;
    d.width = kWidth;
    d.height = kHeight;
    d.hidden = true;
    d.vsync = false;
    d.title = "radio transcript";
    std::string error;
    ASSERT_TRUE(OpenWindow(d, &error)) << error;
    GameData::ResetStatics();
    GameData::data = std::make_unique<GameData>();
    GameData::data->textLang = 0;
    GameData::data->voiceLang = 1;
    // Stored too: the platform facade of the scene loads the record a second after it starts.
    GameData::SaveData();

    RegisterScenes();
    SetBotMode("idle");
    h.LoadScene(kGameSceneIndex);
    DestroyImmediate(&FindObjectOfType<StairBot>()->gameObject());
    GameHud hud = BuildGameHud();
    const float landing = stair::LandingTopY(3);
    PlayerController& player = SpawnPlayer({stair::kFlightCenterX,
                                            landing + stair::kFlightRise + stair::kPlayerStandHeight + 0.02f, 3.25f},
                                           Quat::Euler(0, 192, 0), hud);
    FloorCounter::Instance()->playerTransform = &player.transform();
    h.Step();
    hud.blackPanel->FadeOut(50.0f);
    h.StepSeconds(1.0);

    Random::SetTestSequence({0.0f});
    auto& ev = *Instantiate(*PrefabRegistry::Find("RadioComm_00")).GetComponent<AudioCommEvent>();
    ev.initOnStart = true;
    ev.initOnStartED = std::make_shared<StaircaseEventData>();
    ev.initOnStartED->requiresTrigger = false;
    h.StepSeconds(1.0 + 0.05 * 110 + 0.5);  // the delay, the typing, a moment more

    AmbienceManager& amb = *AmbienceManager::Instance.get();
    ASSERT_TRUE(amb.radioCommsAudio->isPlaying());
    EXPECT_EQ(amb.radioCommsAudio->clip->name(), "comm_00_en");
    const std::string expected = "Радио: " + std::string(radio::kMessages[0].text[0]);
    EXPECT_EQ(hud.subtitles->shownText(), expected);

    FrameImage img;
    CaptureNextFrame(&img);
    h.Step();
    ASSERT_EQ(img.width, kWidth);
    EXPECT_TRUE(WritePng("radio_transcript_ru.png", img));
    EXPECT_GT(MaxLuma(img, kWidth / 2 - 500, int(kHeight * 0.75f), kWidth / 2 + 500, kHeight), 0.75f)
        << "the transcript's letters at the bottom";
}

}  // namespace
}  // namespace kelvane
