// game/persistence/translatable.h — a component that shows itself in the chosen language. The
// facade keeps the live ones (its translate queues) and calls Retranslate on each after the
// language changes; the localisation components (texts, materials) implement it, so the
// facade never needs their classes.
#pragma once

#include "engine/core/core.h"

namespace kelvane {

class Translatable : public ostrel::Component {
public:
    virtual void Retranslate() = 0;
};

}  // namespace kelvane
