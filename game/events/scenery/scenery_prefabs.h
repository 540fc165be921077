// game/events/scenery/scenery_prefabs.h — the templates of the scenery events and of the props
// placed on the floors of the descent, registered under the names the records in
// assets/EventData use:
//   events: "FallingRockEvent", "GoAwayTextEvent", "GlimpseIntoHellEvent", "FakeWallEvent",
//           "BloodyHandsEvent", "SoldierEvent", "FlashlightFailureEvent";
//   props:  "Document_0".."Document_3", "HoleInWall", "PhoneOnWall", "HoveringStool",
//           "HoveringStone".
// Every template is built in its floor spawner's space: origin in the middle of the landing,
// +z towards the stairs, y = 0 on the landing (so records use the offset 0). The soldier and the
// hands are the creature templates "soldierPrefab" and "bloodyHandsPrefab"; while those are not
// registered the events run without them (one warning per template built).
#pragma once

namespace kelvane {

void RegisterSceneryPrefabs();

}  // namespace kelvane
