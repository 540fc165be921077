// engine/core/frame_pacer.cpp — sleep, then spin to the due time.
#include "engine/core/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace ostrel {

namespace {
constexpr auto kMinSlack = std::chrono::microseconds(200);
constexpr auto kMaxSlack = std::chrono::microseconds(4000);
}  // namespace

FramePacer::FramePacer()
    : FramePacer(Hooks{[] { return Clock::now(); }, [](Clock::duration d) { std::this_thread::sleep_for(d); },
                       [] { std::this_thread::yield(); }}) {}

FramePacer::FramePacer(Hooks hooks) : hooks_(std::move(hooks)) {}

void FramePacer::Pace(int fps) {
    const Clock::time_point now = hooks_.now();
    if (fps <= 0) {
        started_ = false;
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const Clock::time_point next = due_ + period;
    if (!started_ || now - next > period) {
        // First frame, or more than a whole frame late: the cadence starts again from here.
        started_ = true;
        due_ = now;
        return;
    }
    due_ = next;
    Clock::time_point t = now;
    if (due_ - t > slack_) {
        const Clock::time_point wakeWanted = due_ - slack_;
        hooks_.sleep(wakeWanted - t);
        t = hooks_.now();
        // Learn how late the OS wakes us: the slack follows twice the overshoot, smoothed.
        const auto overshoot = std::max(Clock::duration::zero(), t - wakeWanted);
        const auto target = std::clamp<Clock::duration>(overshoot * 2, kMinSlack, kMaxSlack);
        slack_ = (slack_ * 7 + target) / 8;
    }
    while (t < due_) {
        hooks_.yield();
        t = hooks_.now();
    }
}

}  // namespace ostrel
