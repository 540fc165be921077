// game/player/interactables.h — the objects the player's ray can use: the locked entrance door
// ("Entrance_Door") and the documents ("Document"). Each answers Interact(); what they do on
// screen (the door's rattle and line, a document taken for good) is theirs.
#pragma once

#include "engine/core/core.h"

namespace kelvane {

class EntranceDoorCntrl : public ostrel::Component {
public:
    void Interact() { ++interactions; }
    int interactions = 0;
};

class DocumentCntrl : public ostrel::Component {
public:
    void Interact() { ++interactions; }
    int interactions = 0;
};

}  // namespace kelvane
