// game/world/floor_counter.h — the floor the player is on, and the depth gauge.
// The floor comes only from FloorTriggers (FloorChanged); a change is passed on to the staircase
// generator and shown on the HUD. The depth in metres is computed every frame from the player's
// height: floorHeight metres per floor although a floor is startY − floorOneY scene units high,
// rounded to 0.1 m with halves to even. Whenever the depth changes, a cosmetic second decimal
// spins 0..9 for fakeDecimalDuration seconds of game time and settles on 0. Read Update first.
#pragma once

#include <limits>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_instance.h"

namespace ostrel {
class Text;
class Transform;
}  // namespace ostrel

namespace kelvane {

class StaircaseGenerator;

class FloorCounter : public ostrel::Component {
public:
    ostrel::Ref<ostrel::Text> floorTxt;                  // scene-set HUD label
    ostrel::Ref<ostrel::Text> depthTxt;                  // scene-set HUD label
    ostrel::Ref<ostrel::Transform> playerTransform;      // scene-set
    ostrel::Ref<StaircaseGenerator> staircaseGenerator;  // scene-set
    float floorHeight = 4.0f;                            // metres per floor on the display
    float startY = 1.58f;                                // player's height at depth 0
    float floorOneY = -1.92f;                            // player's height on floor 1
    int currentFloor = 0;
    float scale = 0.0f;  // metres per scene unit, set in Awake
    float lastDepth = std::numeric_limits<float>::lowest();
    float displayedDepth = 0.0f;
    float fakeDecimalTimer = 0.0f;
    static constexpr float fakeDecimalDuration = 0.3f;  // seconds of one spin
    bool animatingFakeDecimal = false;

    // The live counter, or nullptr.
    static ostrel::SceneInstance<FloorCounter> Instance;

    // The player has entered floor `id`; nothing happens when it is the current floor.
    void FloorChanged(int id);

    // The depth for a player height, before the spin: scale × (startY − y) × (−10) rounded to an
    // integer (halves to even), divided by 10.
    float ComputeDepth(float playerY) const;
    // "{depth with one decimal}{digit} m", e.g. FormatDepth(-4, 0) == "-4.00 m".
    static std::string FormatDepth(float depth, int digit);

    // The last texts written to the labels (kept also when a label is missing).
    const std::string& floorText() const { return floorText_; }
    const std::string& depthText() const { return depthText_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetDepthText(std::string text);
    std::string floorText_ = "0";
    std::string depthText_;
};

}  // namespace kelvane
