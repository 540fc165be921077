// engine/core/frame_pacer.h — holds the frame loop to a target rate without a busy loop.
// Pace(fps) returns when the next frame is due: it sleeps most of the wait (the OS wakes late by
// a small, varying amount, so it sleeps that much less, learned from each wake-up) and yields
// the last fraction of a millisecond until the due time. Frames keep a fixed cadence (a frame
// a little late is absorbed by the next one, so the average rate holds); a frame later than a
// whole period starts the cadence again from now instead of racing to catch up. fps ≤ 0: no
// wait. The clock is a seam for tests.
#pragma once

#include <chrono>
#include <functional>

namespace ostrel {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    struct Hooks {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::duration)> sleep;  // may wake late
        std::function<void()> yield;
    };

    FramePacer();
    explicit FramePacer(Hooks hooks);

    void Pace(int fps);
    // Forgets the cadence (a new window, a long stall).
    void Reset() { started_ = false; }
    // How much earlier than the due time the pacer stops sleeping (learned).
    Clock::duration sleepSlack() const { return slack_; }

private:
    Hooks hooks_;
    bool started_ = false;
    Clock::time_point due_{};
    Clock::duration slack_ = std::chrono::microseconds(1000);
};

}  // namespace ostrel
