// game/scenes/init_scene_manager.cpp — the start-up sequence: logo, intro video, main menu.
#include "game/scenes/init_scene_manager.h"

#include <algorithm>

#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"

namespace kelvane {

using namespace ostrel;

// Drives the start-up sequence from the logo through the optional intro video to the main menu.
// Start picks the first stage from the platform and the two enable flags; the logo's end, a skip
// or a prepared video then moves it on through OstrelIntroEnded. Every way out ends in LoadGame,
// which a flag limits to one scene load. The logo's fades run as a routine on their own component
// and report back through the helper.
void InitSceneManager::Awake() {
    Application::SetTargetFrameRate(60);
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
}

void InitSceneManager::Start() {
    if (skipBtn) skipBtn->SetActive(false);
    if (videoScreen) videoScreen->SetActive(false);
    // Web builds go straight to the menu, before any video address or handler is set.
    if (Application::platform() == RuntimePlatform::WebGLPlayer) {
        LoadGame();
        return;
    }
    if (introPlayer) {
        introPlayer->url = Application::streamingAssetsPath() + "/" + videoFileName;
        // The handler captures this, so its id is kept for OnDestroy to remove it; the player
        // could otherwise call into a destroyed component.
        failedId_ = introPlayer->errorReceived += [this](VideoPlayer& p, const std::string& m) { OnIntroFailed(p, m); };
    }
    if (enableOstrelIntro) {
        if (ostrelIntro) ostrelIntro->SetActive(true);
        Invoke(&InitSceneManager::ShowSkipButton, skipBtnDelay);
        // The video prepares behind the logo. No prepareCompleted handler is added on this path,
        // because it would call OstrelIntroEnded and cut the logo short.
        if (enableDevIntro && introPlayer) introPlayer->Prepare();
        return;
    }
    if (enableDevIntro && introPlayer) {
        preparedId_ = introPlayer->prepareCompleted += [this](VideoPlayer& p) { OnIntroPrepared(p); };
        introPlayer->Prepare();
        return;
    }
    LoadGame();
}

void InitSceneManager::Update() {
    // Any key, mouse button or gamepad button skips once the skip button shows.
    if (skipButtonShowing() && Input::anyKeyDown()) SkipRequest();
}

void InitSceneManager::OnDestroy() {
    CancelInvoke();
    if (introPlayer) {
        introPlayer->prepareCompleted.Remove(preparedId_);
        introPlayer->loopPointReached.Remove(finishedId_);
        introPlayer->errorReceived.Remove(failedId_);
    }
}

bool InitSceneManager::skipButtonShowing() const { return skipBtn && skipBtn->activeSelf(); }

void InitSceneManager::ShowSkipButton() {
    // The call is delayed, so it checks that the menu is not already loading.
    if (skipBtn && !loading_) skipBtn->SetActive(true);
}

void InitSceneManager::OstrelIntroEnded() {
    if (loading_) return;
    if (ostrelIntro) ostrelIntro->SetActive(false);
    if (skipButtonShowing()) skipBtn->SetActive(false);
    // The video is not waited for: unless it is prepared at this moment, the menu loads instead.
    if (!enableDevIntro || !introPlayer || !introPlayer->isPrepared()) {
        LoadGame();
        return;
    }
    if (videoScreen) videoScreen->SetActive(true);
    introPlayer->Play();
    videoStarted_ = true;
    // Subscribes only while no id is held, so a second pass cannot add the handler twice.
    if (finishedId_ < 0) finishedId_ = introPlayer->loopPointReached += [this](VideoPlayer& p) { OnIntroFinished(p); };
    Invoke(&InitSceneManager::ShowSkipButton, skipBtnDelay);
}

void InitSceneManager::SkipRequest() {
    if (skipBtn) skipBtn->SetActive(false);
    // Without this, a button call still pending from the logo could show the button too early in
    // the video.
    CancelInvoke(&InitSceneManager::ShowSkipButton);
    // A skip leaves one stage only: during the logo it moves on to the video if that is ready, and
    // during the video it loads the menu.
    if (ostrelIntro && ostrelIntro->activeSelf()) OstrelIntroEnded();
    else LoadGame();
}

void InitSceneManager::OnIntroPrepared(VideoPlayer&) { OstrelIntroEnded(); }
void InitSceneManager::OnIntroFinished(VideoPlayer&) { LoadGame(); }
void InitSceneManager::OnIntroFailed(VideoPlayer&, const std::string&) { LoadGame(); }

void InitSceneManager::LoadGame() {
    // Several paths can ask in one frame (an error during a skip); the menu loads once.
    if (loading_) return;
    loading_ = true;
    CancelInvoke();
    if (introPlayer) introPlayer->Stop();
    SceneManager::LoadScene(kMainMenuSceneIndex);
}

void OstrelIntroHelper::IntroEnded() {
    if (manager) manager->OstrelIntroEnded();
}

void OstrelLogoSequence::OnEnable() {
    SetAlpha(0);
    // Enabling the object again restarts the sequence, so two routines never fight over the alpha.
    if (running_) StopRoutine(running_);
    running_ = StartRoutine(SequenceRoutine());
}

void OstrelLogoSequence::SetAlpha(float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    if (mark) mark->color.a = a;
    if (title) title->color.a = a;
    // The subtitle peaks at 0.8, keeping it fainter than the name.
    if (subtitle) subtitle->color.a = a * 0.8f;
}

Routine OstrelLogoSequence::SequenceRoutine() {
    co_await Wait(0.3f);
    for (float t = 0; t < fadeInSeconds; t += Time::deltaTime()) {
        SetAlpha(t / fadeInSeconds);
        co_await NextFrame();
    }
    // The loop stops once t reaches the limit, so its last step is usually short of full alpha. At
    // 0.45 s of a 0.9 s fade, for example, the alpha is 0.5.
    SetAlpha(1);
    co_await Wait(holdSeconds);
    for (float t = 0; t < fadeOutSeconds; t += Time::deltaTime()) {
        SetAlpha(1 - t / fadeOutSeconds);
        co_await NextFrame();
    }
    SetAlpha(0);
    co_await Wait(0.2f);
    // Cleared before the helper is told, so that a later OnEnable does not try to stop a routine
    // that has finished.
    running_ = {};
    if (auto* helper = GetComponent<OstrelIntroHelper>()) helper->IntroEnded();
}

}  // namespace kelvane
