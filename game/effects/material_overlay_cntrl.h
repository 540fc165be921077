// game/effects/material_overlay_cntrl.h — dirt and blood amounts on the shared stairwell
// materials ("_BlendAmount" dirt, "_BloodAmount" blood, each 0 clean .. 1 full).
// Set* changes the amount at once; Lerp* starts a transition in game time that moves every
// material towards the target by at most speed × frame time per frame (the first step in the
// frame of the call). A new transition of a property replaces the running one of that property.
// Amounts and targets are clamped to 0..1. Materials that lack a property are skipped for it.
// Starts clean (both amounts 0).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_instance.h"
#include "engine/render/material.h"

namespace kelvane {

class MaterialOverlayCntrl : public ostrel::Component {
public:
    std::vector<ostrel::MaterialPtr> mats;  // scene-set: the shared materials driven

    // The live controller, or nullptr.
    static ostrel::SceneInstance<MaterialOverlayCntrl> Instance;

    void SetDirtAmount(float amount);
    void SetBloodAmount(float amount);
    void LerpDirtAmount(float targetAmount, float speed);
    void LerpBloodAmount(float targetAmount, float speed);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetAmount(int propertyId, float amount);
    // One transition pass; true when every material having the property is at the target.
    bool StepTowards(int propertyId, float targetAmount, float speed);
    ostrel::Routine LerpRoutine(int propertyId, float targetAmount, float speed);
    ostrel::RoutineHandle dirtRoutine_;
    ostrel::RoutineHandle bloodRoutine_;
};

}  // namespace kelvane
