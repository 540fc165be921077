// game/events/scenery/scenery_models.h — the models the scenery events and the placed props show:
// the falling rock, the fake brick wall, the writing's material and the
// hovering anomalies. Built once per process on first use and shared by every instance.
#pragma once

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace ostrel {
class GameObject;
}

namespace kelvane::scenery {

// A chunk of broken concrete (about 0.38 across, 0.27 high), centred on its origin.
const ostrel::MeshPtr& RockMesh();
const ostrel::MaterialPtr& RockMaterial();

// The fake wall: bricks from the ground (y = 0) to `height`, `width` across, 0.12 thick,
// centred on x = 0, z = 0.
ostrel::MeshPtr FakeWallMesh(float width, float height);

// Painted writing for a TextMesh atlas page: lit by the scene's lights like the wall under it,
// so it is dark outside the torch's beam; the strokes are smeared by a little noise.
ostrel::MaterialPtr WritingMaterial(const ostrel::TexturePtr& atlasPage);

// The hovering anomalies: an old wooden stool and a dark stone, each centred on its origin.
const ostrel::MeshPtr& StoolMesh();
const ostrel::MaterialPtr& StoolMaterial();
const ostrel::MeshPtr& StoneMesh();
const ostrel::MaterialPtr& StoneMaterial();

// One of each model above, and a line of painted writing with its plain text beside it, as
// children of `under`: the shader warm-up draws them before play.
void AddModelStandIns(ostrel::GameObject& under);

}  // namespace kelvane::scenery
