// game/effects/dust_motes.h — dust hanging in the air around the player, seen only in the beam.
// A cloud of small soft billboards that drift slowly inside a box around this object (which
// DustFXCntrl keeps at the player's standing or walking anchor); motes that leave the box come
// back in on the opposite side, so the cloud travels with the player. Each mote is as bright as
// the flashlight makes it where it floats (inside the cone, nearer is brighter, nothing while
// the light is off), so the darkness stays black. One dynamic mesh, rebuilt in LateUpdate after
// the camera and the flashlight have moved. Its own generator: it never draws from Random.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/mesh.h"

namespace ostrel {
class MeshRenderer;
}

namespace kelvane {

class DustMotes : public ostrel::Component {
public:
    // After the flashlight (default order 0) has followed the camera.
    static constexpr int kExecutionOrder = 100;

    int count = 90;
    ostrel::Vec3 halfExtents{1.1f, 1.0f, 1.4f};  // the box the motes drift in, around this object
    float moteSize = 0.012f;                     // half the side of a mote's quad
    float driftSpeed = 0.05f;                    // units per second
    ostrel::Color color{1.0f, 0.95f, 0.78f, 1.0f};
    float maxAlpha = 0.8f;
    uint32_t seed = 20531;

    void Start() override;
    void LateUpdate() override;

    // How bright the flashlight makes a point (0..1); 0 without a flashlight or with it off.
    static float BeamLight(ostrel::Vec3 point);
    const ostrel::MeshPtr& mesh() const { return mesh_; }

private:
    struct Mote {
        ostrel::Vec3 position;  // world
        ostrel::Vec3 velocity;
        float phase = 0;
        float size = 1;
    };
    float Next();  // 0..1 from the own generator
    void Wrap(Mote& m, ostrel::Vec3 centre);

    std::vector<Mote> motes_;
    ostrel::MeshPtr mesh_;
    ostrel::Ref<ostrel::MeshRenderer> renderer_;
    uint32_t state_ = 1;
};

}  // namespace kelvane
