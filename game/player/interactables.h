// game/player/interactables.h — the objects the player's ray can use: the locked entrance door
// ("Entrance_Door"), the documents ("Document"); and the hovering anomalies beside them. The
// hole and the telephone ("Hole", "Phone") need no controller: the player speaks their line.
#pragma once

#include "game/player/document_cntrl.h"
#include "game/player/entrance_door_cntrl.h"
#include "game/player/hovering_anomaly.h"
