/*
 * Walks a character up or down the stairs one floor at a time until it reaches a target floor.
 * PlanLeg fills path_ with the waypoints of one leg, taken from the StairPath of the sector that
 * holds the floor, and FixedUpdate consumes them through the character controller. floor_ is the
 * last landing reached and changes only when a leg ends; legFloor_ is where the current leg leads.
 * An empty path_ means no leg is planned, and FixedUpdate then tries again.
 */
#include "game/world/stair_bot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/platform/application.h"
#include "game/content/stair_layout.h"
#include "game/world/stair_path.h"
#include "game/world/staircase_sector.h"

namespace kelvane {

BotMode ParseBotMode(std::string_view text) {
    if (text == "descend") return BotMode::Descend;
    if (text == "ascend") return BotMode::Ascend;
    return BotMode::None;
}

void StairBot::Start() {
    float feet = transform().position().y - stair::kPlayerStandHeight;
    // Floors count downwards from 0 at height zero: feet two floor heights below give 2, and a
    // position above the entrance is held at 0.
    floor_ = std::max(0, int(std::lround(-feet / stair::kFloorHeight)));
    started_ = true;
    PlanLeg();
}

void StairBot::Walk(BotMode newMode, int newTargetFloor) {
    const bool reversing = newMode != mode && mode != BotMode::None && newMode != BotMode::None;
    mode = newMode;
    targetFloor = newTargetFloor;
    // With next_ at 0 no waypoint has been passed, so there is nothing to retrace and a fresh plan
    // from floor_ is enough.
    if (reversing && next_ > 0 && next_ < path_.size()) {
        // Mid-leg: walk back the way it came, to the landing the leg started from.
        std::vector<ostrel::Vec3> back(path_.begin(), path_.begin() + std::ptrdiff_t(next_));
        std::reverse(back.begin(), back.end());
        path_ = std::move(back);
        next_ = 0;
        // The retraced leg ends where it began. With next_ at 4 the bot visits old waypoints 3, 2,
        // 1, 0, and the next leg is then planned in the new direction.
        legFloor_ = floor_;
        return;
    }
    path_.clear();
    // Before Start the floor is unknown, so planning is left to it.
    if (started_) PlanLeg();
}

bool StairBot::AscentFromKnownSectors(int floor, std::vector<ostrel::Vec3>& out) const {
    for (const auto& ref : sectors_) {
        StaircaseSector* sector = ref.get();
        // A remembered sector may since have been destroyed or switched off; neither can supply a
        // route.
        if (!sector || !sector->gameObject().activeInHierarchy()) continue;
        int slot = sector->floorStart == floor ? 0 : sector->floorEnd == floor ? 1 : -1;
        if (slot < 0) continue;
        if (auto* path = sector->GetComponent<StairPath>()) {
            path->WorldAscent(slot, out);
            return !out.empty();
        }
    }
    return false;
}

bool StairBot::FindAscent(int floor, std::vector<ostrel::Vec3>& out) {
    // A leg that cannot be planned is tried again every physics step: the look through every
    // component happens only when their number has changed since the last one (a sector was
    // built), and at the latest every kStepsBetweenLooks tries.
    constexpr int kStepsBetweenLooks = 50;
    if (AscentFromKnownSectors(floor, out)) return true;
    const size_t components = ostrel::detail::AllComponents().size();
    // The counter grows only while the component count is unchanged: 49 tries return early and the
    // 50th looks again.
    if (components == componentsAtLook_ && ++triesSinceLook_ < kStepsBetweenLooks) return false;
    componentsAtLook_ = components;
    triesSinceLook_ = 0;
    sectors_.clear();
    for (StaircaseSector* sector : ostrel::FindObjectsOfType<StaircaseSector>(true)) sectors_.emplace_back(sector);
    return AscentFromKnownSectors(floor, out);
}

bool StairBot::PlanLeg() {
    // The leg is planned into path_ itself, which keeps its capacity from leg to leg.
    path_.clear();
    next_ = 0;
    if (mode == BotMode::None || floor_ == targetFloor) return false;
    if (mode == BotMode::Descend) {
        // Down from floor n is floor n + 1's ascent walked backwards.
        if (!FindAscent(floor_ + 1, path_)) {
            path_.clear();
            return false;
        }
        // Going from floor 2 to 3 uses floor 3's ascent in reverse, since a sector stores routes
        // only upwards.
        std::reverse(path_.begin(), path_.end());
        legFloor_ = floor_ + 1;
    } else {
        if (floor_ <= 0 || !FindAscent(floor_, path_)) {
            path_.clear();
            return false;
        }
        legFloor_ = floor_ - 1;
    }
    return true;
}

void StairBot::FixedUpdate() {
    auto* cc = GetComponent<ostrel::CharacterController>();
    if (!cc || !cc->enabled) return;
    const float dt = ostrel::Time::deltaTime();

    if (path_.empty() && mode != BotMode::None && floor_ != targetFloor) PlanLeg();

    ostrel::Vec3 horizontal;
    ostrel::Vec3 pos = transform().position();
    // Distance ignores height, and waypoints already within arriveRadius are skipped in the same
    // step, so the bot does not pause at them.
    while (next_ < path_.size()) {
        ostrel::Vec3 to = path_[next_] - pos;
        to.y = 0;
        float dist = to.Length();
        if (dist <= arriveRadius) {
            ++next_;
            continue;
        }
        // The step is capped at the remaining distance, so it cannot overshoot the waypoint.
        horizontal = to * (std::min(walkSpeed * dt, dist) / dist);
        break;
    }
    if (!path_.empty() && next_ >= path_.size()) {
        floor_ = legFloor_;
        ++legs_;
        path_.clear();
        if (floor_ == targetFloor) {
            ostrel::Debug::Log({"[Bot] Reached floor ", std::to_string(floor_)});
            if (endRunAtTarget) ostrel::Application::Quit();
        } else {
            PlanLeg();
        }
    }

    // The small downward speed on the ground keeps the controller pressed to the steps while
    // descending; in the air the speed builds up with gravity.
    verticalSpeed_ = cc->isGrounded() ? -2.0f : verticalSpeed_ - gravity * dt;
    cc->Move({horizontal.x, verticalSpeed_ * dt, horizontal.z});

    if (horizontal.SqrLength() > 1e-8f) {
        ostrel::Quat want = ostrel::Quat::LookRotation(horizontal);
        transform().SetRotation(ostrel::Quat::RotateTowards(transform().rotation(), want, turnSpeed * dt));
        // No progress while trying to walk: report once (a wall or a missing collider).
        ostrel::Vec3 moved = transform().position() - pos;
        moved.y = 0;
        const bool blocked = moved.Length() < 0.2f * horizontal.Length();
        // Covering less than a fifth of the intended distance counts as blocked. One step of
        // better progress, or a scripted block, resets the timer, so the warning needs over two
        // seconds without a break.
        stuckTimer_ = blocked && scriptedBlocks <= 0 ? stuckTimer_ + dt : 0.0f;
        if (stuckTimer_ > 2.0f && !stuckReported_) {
            stuckReported_ = true;
            ostrel::Debug::LogWarning("[Bot] Stuck near floor " + std::to_string(floor_));
        }
    }
}

}  // namespace kelvane
