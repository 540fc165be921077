// game/player/interactables.h — the objects the player's ray can use: the locked entrance door
// ("Entrance_Door") and the documents ("Document"). Each answers Interact().
//
// STAND-INS: both classes only count how often they were used, so that the player's
// interaction can be built and tested. What they do in the game — the door's rattle and its
// line, a document picked up for good and shown to read — is not here yet; the scenery and
// interactables work replaces these two classes (same names, same tags) with the real ones.
#pragma once

#include "engine/core/core.h"

namespace kelvane {

// Stand-in: counts interactions only (see the file comment).
class EntranceDoorCntrl : public ostrel::Component {
public:
    void Interact() { ++interactions; }
    int interactions = 0;
};

// Stand-in: counts interactions only (see the file comment).
class DocumentCntrl : public ostrel::Component {
public:
    void Interact() { ++interactions; }
    int interactions = 0;
};

}  // namespace kelvane
