// game/content/creatures/creature_cache.h — builds every creature's shared content at once.
// Each body is otherwise made the first time its template is instantiated, which in the middle
// of a run would stall the very frame a creature appears (the entity alone takes tens of
// milliseconds to polygonise and skin). The game scene calls this while it is being built.
#pragma once

namespace kelvane::content {

// Builds (once per process) the entity, its glimpse model, the shadow, the soldier with rifle
// and blood pool, and the hand prints, with their textures.
void WarmUpCreatures();

}  // namespace kelvane::content
