// engine/render/render_module.h — the renderer's part in the engine frame.
// Created with the first camera or by OpenWindow. In the Render phase it draws every enabled
// camera (shadow pass of the flashlight, opaque front to back, queues above 2500 back to
// front, then the camera's image effects) and the UI overlays, then presents the frame; in
// EndFrame it paces the loop to Application::targetFrameRate(). Without a GL device it still
// runs each camera's image-effect chain (with pixel-less targets), so effect logic behaves the
// same in headless runs; nothing is drawn. It also holds this engine's RenderSettings and
// quality level. Read Render() in render_module.cpp for the order of a frame.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/render_settings.h"

namespace ostrel {

struct WarmUpShare;

class RenderModule : public EngineModule {
public:
    RenderModule();
    ~RenderModule() override;

    int order() const override { return 1000; }  // after every other module's Render
    void Render() override;
    void EndFrame(double unscaledDeltaSeconds) override;
    // Draws the frame as it stands now, every camera, effect and overlay, into one pixel and
    // without presenting it (flushed; SealShaderVariants waits for the driver). A loading
    // screen calls this once per state the coming frames can reach (a material keyword on, an
    // effect stage on) so every program and every driver-side variant is compiled before play
    // instead of on the frame that first needs it.
    // With `effects` false the cameras' image effects are left out (their OnRenderImage, which
    // may advance an effect's own animation, is not called). Does nothing without a window.
    // The driver builds its variant for a draw whatever the draw covers: until the warm-up is
    // sealed, each state (program, material as it stands, winding, target) is drawn once, as a
    // single triangle, and its repeats are skipped. Returns the scene and shadow draws it sent.
    int WarmUp(bool effects = true);
    // The frame now running shows black instead of the cameras' pictures: a scene built this
    // frame, whose components have not started yet, is not drawn before its warm-up has run
    // (drawing it would compile, at full size on this frame, what the warm-up then builds).
    void HoldFrame() { holdFrame_ = true; }
    // Presents a black frame with a thin progress line filled to `fraction` (0..1): a long
    // warm-up (a first launch compiles every variant for seconds) shows that it is working.
    // Skipped while a frame capture is pending (the capture is of the next real frame).
    void ShowLoadingProgress(float fraction);
    // Called when a scene's warm-up is complete (waits for the driver to finish its unseen
    // frames): from then on until the next scene is activated, a shader variant compiled by a
    // draw is logged as a warning and counted (lateShaderVariants).
    void SealShaderVariants();
    // A warm-up split over processes: this process draws only its part of the distinct states
    // (see warm_up_share.h). The whole warm-up unless set; kept across scenes. Setting it starts
    // a new pass: the states already drawn are forgotten, so the next WarmUp frames send again
    // whatever the new share owns.
    void SetWarmUpShare(const WarmUpShare& share);
    const WarmUpShare& warmUpShare() const;
    // The distinct draw states this warm-up pass has met so far, drawn or not (a frame that
    // leaves it unchanged brought nothing new).
    int warmUpStatesSeen() const;
    int lateShaderVariants() const;
    void OnSceneActivated() override;
    // Uploads the meshes of the renderers on `root` and under it (active or not; a skinned body
    // as posed now) to the GPU at once, so the first frame that draws them uploads nothing new:
    // for things built hidden ahead of the moment they are shown. Nothing without a window.
    static void UploadMeshes(GameObject& root);

    RenderSettings& settings() { return settings_; }
    int& qualityLevel() { return qualityLevel_; }

    // What the last frame did (tests, benchmarks, the debug overlay).
    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;  // scene draws, all cameras
        int shadowCasterDraws = 0;
        int lights = 0;          // lights taking part (≤ 8)
        bool shadowMap = false;  // a shadow map was rendered
        int imageEffects = 0;    // OnRenderImage calls
        int overlayCommands = 0;
        // Milliseconds per pass, filled only while passTiming is on (each pass then ends with
        // glFinish, which serialises the driver: for profiling, not for play).
        enum Pass { kClear, kShadow, kScene, kEffects, kOverlay, kPresent, kPassCount };
        static constexpr const char* kPassNames[kPassCount] = {"clear",   "shadow",  "scene",
                                                               "effects", "overlay", "present"};
        float passMs[kPassCount] = {};
    };
    const FrameStats& lastFrameStats() const { return stats_; }
    bool passTiming = false;
    // A played frame is swapped when the next one first draws to the screen (or at the next
    // paced wait), not at its own end: the next frame's update, shadow map and scene draws are
    // issued while the driver's threads still draw this frame's image effects and overlays.
    // Off: every frame is swapped as it ends.
    bool latePresent = true;

    struct Impl;

private:
    void DrawFrame(bool present, bool effects);
    void ShowBlackFrame();
    bool holdFrame_ = false;

    RenderSettings settings_;
    int qualityLevel_ = 1;
    FrameStats stats_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ostrel
