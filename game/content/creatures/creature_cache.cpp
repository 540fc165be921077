// game/content/creatures/creature_cache.cpp — touching every creature cache once.
#include "game/content/creatures/creature_cache.h"

#include "game/content/creatures/bloody_hands.h"
#include "game/content/creatures/entity_body.h"
#include "game/content/creatures/shadow_body.h"
#include "game/content/creatures/soldier_body.h"

namespace kelvane::content {

// Calls the creature accessors for their side effect alone: BloodyHands, for one, fills a
// function-local static on first use, so later calls return the finished model.
void WarmUpCreatures() {
    EntityBody();
    GlimpseBody();
    ShadowBody();
    SoldierBody();
    SoldierRifleModel();
    SoldierBloodPool();
    BloodyHands();
}

}  // namespace kelvane::content
