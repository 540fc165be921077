/*
 * Writes two shader amounts, dirt and blood, into a list of shared materials, either at once or a
 * step per frame. Each property has its own routine handle, and every public setter or lerp stops
 * that routine before it writes or starts another, so two transitions of one property don't pull
 * against each other. Progress is kept in the materials themselves: each step reads the current
 * value back, so a new transition continues from wherever the last one stopped.
 */
#include "game/effects/material_overlay_cntrl.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/render/shader.h"

namespace kelvane {

namespace {
int DirtId() {
    static const int id = ostrel::Shader::PropertyToID("_BlendAmount");
    return id;
}
int BloodId() {
    static const int id = ostrel::Shader::PropertyToID("_BloodAmount");
    return id;
}
}  // namespace

ostrel::SceneInstance<MaterialOverlayCntrl> MaterialOverlayCntrl::Instance;

void MaterialOverlayCntrl::Awake() { Instance.Claim(this); }

void MaterialOverlayCntrl::OnDestroy() { Instance.Release(this); }

void MaterialOverlayCntrl::Start() {
    // Every scene starts clean, whatever the shared materials still hold from the last one.
    SetDirtAmount(0.0f);
    SetBloodAmount(0.0f);
}

void MaterialOverlayCntrl::SetAmount(int propertyId, float amount) {
    amount = ostrel::Mathf::Clamp01(amount);
    for (const auto& m : mats)
        if (m && m->HasProperty(propertyId)) m->SetFloat(propertyId, amount);
}

void MaterialOverlayCntrl::SetDirtAmount(float amount) {
    // Stopped before the write; a transition still running would move the amount away again on its
    // next step.
    StopRoutine(dirtRoutine_);
    dirtRoutine_ = {};
    SetAmount(DirtId(), amount);
}

void MaterialOverlayCntrl::SetBloodAmount(float amount) {
    StopRoutine(bloodRoutine_);
    bloodRoutine_ = {};
    SetAmount(BloodId(), amount);
}

bool MaterialOverlayCntrl::StepTowards(int propertyId, float targetAmount, float speed) {
    // Stays true when no material has the property, so an empty list ends the transition on its
    // first pass.
    bool done = true;
    // At speed 0.5 and a 0.02 s frame the step is 0.01, so going from 0 to 1 takes about 100
    // frames. With a step of 0 the routine keeps waiting.
    const float step = speed * ostrel::Time::deltaTime();
    for (const auto& m : mats) {
        if (!m || !m->HasProperty(propertyId)) continue;
        float v = ostrel::Mathf::MoveTowards(m->GetFloat(propertyId), targetAmount, step);
        // Within a thousandth the transition is over: land on the target itself, so a wall
        // cleaned to 0 really is 0 (and its shader drops the layer) rather than a rounding hair.
        if (std::fabs(v - targetAmount) <= 0.001f) v = targetAmount;
        else done = false;
        m->SetFloat(propertyId, v);
    }
    return done;
}

ostrel::Routine MaterialOverlayCntrl::LerpRoutine(int propertyId, float targetAmount, float speed) {
    targetAmount = ostrel::Mathf::Clamp01(targetAmount);
    while (!StepTowards(propertyId, targetAmount, speed)) co_await ostrel::NextFrame();
}

void MaterialOverlayCntrl::LerpDirtAmount(float targetAmount, float speed) {
    StopRoutine(dirtRoutine_);
    dirtRoutine_ = StartRoutine(LerpRoutine(DirtId(), targetAmount, speed));
}

void MaterialOverlayCntrl::LerpBloodAmount(float targetAmount, float speed) {
    StopRoutine(bloodRoutine_);
    bloodRoutine_ = StartRoutine(LerpRoutine(BloodId(), targetAmount, speed));
}

}  // namespace kelvane
