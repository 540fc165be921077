// game/events/diagnostic_event.h — a floor event that only reports itself.
// Used by tests and soak runs to see the framework work without any effect on the player: it
// logs "[Event] Diagnostic '<eventName>' activated" and counts its activations. Its template
// ("DiagnosticEvent") carries a 2.4 × 2.2 × 1.6 trigger volume centred 1.1 above its anchor.
#pragma once

#include "engine/core/prefab.h"
#include "game/events/staircase_event.h"

namespace kelvane {

class DiagnosticEvent : public StaircaseEvent {
public:
    int activationCount = 0;

    // The template registered as "DiagnosticEvent".
    static const ostrel::Prefab& Template();

protected:
    void ActivateEvent() override;
};

}  // namespace kelvane
