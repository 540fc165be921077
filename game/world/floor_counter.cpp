/*
 * Keeps the current floor and a depth reading, and writes both to HUD labels. The two paths are
 * separate: floor reports arrive through FloorChanged, while Update polls the player's height and
 * drives the spinning last digit. Awake must run before the first Update, because it sets the
 * scale that every depth uses.
 */
#include "game/world/floor_counter.h"

#include <cmath>
#include <cstdio>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/world/staircase_generator.h"

namespace kelvane {

ostrel::SceneInstance<FloorCounter> FloorCounter::Instance;

// With the default fields the scale is 4 / (1.58 + 1.92), about 1.143. startY and floorOneY must
// differ, and later changes to them do not alter the scale.
void FloorCounter::Awake() {
    Instance.Claim(this);
    // Fixed at creation, from the fields the scene has set by now.
    scale = floorHeight / (startY - floorOneY);
}

void FloorCounter::Start() {
    // The HUD shows the starting floor before the first report.
    floorText_ = std::to_string(currentFloor);
    if (auto* label = floorTxt.get()) label->text = floorText_;
}

void FloorCounter::OnDestroy() { Instance.Release(this); }

void FloorCounter::FloorChanged(int id) {
    if (id == currentFloor) return;
    currentFloor = id;
    if (auto* gen = staircaseGenerator.get()) gen->SetActiveFloor(id);
    floorText_ = std::to_string(currentFloor);
    if (auto* label = floorTxt.get()) label->text = floorText_;
}

// Depth is negative below the start: at y = -1.92 the defaults give 1.143 × 3.5 × -10 = -40, hence
// -4.0.
float FloorCounter::ComputeDepth(float playerY) const {
    float raw = scale * (startY - playerY) * -10.0f;
    // + 0.0f turns a negative zero into zero, so the start reads "0.00 m".
    return ostrel::Mathf::RoundToEven(raw) / 10.0f + 0.0f;
}

std::string FloorCounter::FormatDepth(float depth, int digit) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f%d m", double(depth) + 0.0, digit);
    return buf;
}

void FloorCounter::Update() {
    ostrel::Transform* player = playerTransform.get();
    if (!player) return;
    float depth = ComputeDepth(player->position().y);
    // lastDepth starts at the lowest float, so the first reading counts as a change and starts a
    // spin.
    if (std::fabs(depth - lastDepth) > 0.001f) {
        lastDepth = displayedDepth = depth;
        fakeDecimalTimer = 0.0f;
        animatingFakeDecimal = true;
    } else if (!animatingFakeDecimal) {
        SetDepthText(FormatDepth(displayedDepth, 0));
        return;
    }
    fakeDecimalTimer += ostrel::Time::deltaTime();
    if (fakeDecimalTimer > fakeDecimalDuration) {
        fakeDecimalTimer = fakeDecimalDuration;
        animatingFakeDecimal = false;
    }
    // A timer of 0.1 s gives digit 3. At the full duration the quotient is 10, which the remainder
    // turns into the final 0.
    int digit = int(std::floor(fakeDecimalTimer / fakeDecimalDuration * 10.0f)) % 10;
    SetDepthText(FormatDepth(displayedDepth, digit));
}

void FloorCounter::SetDepthText(std::string text) {
    if (text == depthText_) return;
    depthText_ = std::move(text);
    if (auto* label = depthTxt.get()) label->text = depthText_;
}

}  // namespace kelvane
