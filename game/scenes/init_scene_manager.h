// game/scenes/init_scene_manager.h — the start-up scene's controller (scene 0).
// Plays the engine-logo sequence, then the game's intro video, each skippable once the skip
// button has shown (skipBtnDelay after the logo's and again after the video's start: the button,
// any key, a click or a gamepad button), then loads the main menu. It waits for nothing else:
// the platform facade loads the record on its own and the menu shows a loading panel until then.
// A video that is missing, broken or not ready when the logo ends is left out.
#pragma once

#include <string>

#include "engine/core/core.h"

namespace ostrel {
class VideoPlayer;
class Image;
class Text;
}  // namespace ostrel

namespace kelvane {

inline constexpr int kStartupSceneIndex = 0;
inline constexpr int kMainMenuSceneIndex = 1;
inline constexpr int kGameOverSceneIndex = 3;

class InitSceneManager : public ostrel::Component {
public:
    bool enableDevIntro = true;
    bool enableOstrelIntro = true;
    ostrel::Ref<ostrel::GameObject> ostrelIntro;
    ostrel::Ref<ostrel::GameObject> skipBtn;
    float skipBtnDelay = 2.0f;
    ostrel::Ref<ostrel::VideoPlayer> introPlayer;
    std::string videoFileName = "introHD.mp4";
    // The picture of the video (shown while it plays); scene data, optional.
    ostrel::Ref<ostrel::GameObject> videoScreen;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SkipRequest();
    void OstrelIntroEnded();
    void ShowSkipButton();
    void OnIntroPrepared(ostrel::VideoPlayer& player);
    void OnIntroFinished(ostrel::VideoPlayer& player);
    void OnIntroFailed(ostrel::VideoPlayer& player, const std::string& message);
    void LoadGame();

    bool skipButtonShowing() const;
    bool videoPlaying() const { return videoStarted_; }

private:
    bool videoStarted_ = false;
    bool loading_ = false;
    int preparedId_ = -1, finishedId_ = -1, failedId_ = -1;
};

// Set on the logo sequence's object; the sequence calls IntroEnded at its end.
class OstrelIntroHelper : public ostrel::Component {
public:
    ostrel::Ref<InitSceneManager> manager;
    void IntroEnded();
};

// The engine-logo sequence: the name "Ostrel" and its line fade in on black, hold and fade
// out (about 3.4 s), then the helper on the same object is told.
class OstrelLogoSequence : public ostrel::Component {
public:
    ostrel::Ref<ostrel::Image> mark;     // the logo's emblem
    ostrel::Ref<ostrel::Text> title;     // "Ostrel"
    ostrel::Ref<ostrel::Text> subtitle;  // the line under the name
    float fadeInSeconds = 0.9f;
    float holdSeconds = 1.6f;
    float fadeOutSeconds = 0.9f;

    void OnEnable() override;

private:
    ostrel::Routine SequenceRoutine();
    void SetAlpha(float a);
    ostrel::RoutineHandle running_;
};

// Builds scene 0 into the active scene. With --skip-intro (SkipIntro() in scene_registry.h) it
// goes straight on to the main menu.
void BuildStartupScene();

}  // namespace kelvane
