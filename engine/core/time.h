// engine/core/time.h — the game clock.
// deltaTime() is the scaled frame time, capped at 1/3 s; unscaledDeltaTime() is the real frame
// time. Inside FixedUpdate and physics callbacks deltaTime() returns fixedDeltaTime() (0.02 s).
// At most 5 fixed steps run per frame; time beyond that is dropped, not carried over.
// time() is scaled seconds since the engine started; a time scale of 0 stops it.
#pragma once

#include <cstdint>

namespace ostrel {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();  // scaled seconds since start
    static double timeAsDouble();
    static float unscaledTime();  // real seconds since start
    static double unscaledTimeAsDouble();
    static float fixedDeltaTime() { return 0.02f; }
    static float fixedTime();  // scaled time of the current/last fixed step
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values clamp to 0
    static int64_t frameCount();
    static bool inFixedStep();

    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
    static constexpr int kMaxFixedStepsPerFrame = 5;
};

}  // namespace ostrel
