#include "game/content/stair_meshes.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/render/procedural/mesh_builder.h"
#include "game/content/stair_layout.h"

namespace kelvane::content {

namespace {

using ostrel::Mat4;
using ostrel::Quat;
using ostrel::Vec2;
using ostrel::Vec3;
using ostrel::procedural::BoxDesc;
using ostrel::procedural::MeshBuilder;
using ostrel::procedural::StairFlightDesc;
using ostrel::procedural::StairUnderside;
using namespace kelvane::stair;

using Profile = std::function<float(float)>;

// Walking-surface heights along the two side walls, relative to the floor's landing.
float SurfaceUpFlight(float z) {  // +x side: landing, flight up, half-landing
    return std::clamp(z / kFlightRun, 0.0f, 1.0f) * kFlightRise;
}
float SurfaceDownFlight(float z) {  // −x side: landing, the next floor's flight down, its half-landing
    return -std::clamp(z / kFlightRun, 0.0f, 1.0f) * kFlightRise;
}

void Box(MeshBuilder& b, Vec3 center, Vec3 size, Vec2 uvScale = {0.5f, 0.5f}) {
    BoxDesc d;
    d.center = center;
    d.size = size;
    d.uvScale = uvScale;
    d.worldAlignedUVs = true;
    b.AddBox(d);
}

// A vertical wall panel over the horizontal coordinate t ∈ [t0, t1] along `along` from
// `origin`, between lower(t) and upper(t), facing Cross(along, up) or the opposite. The painted
// texture's v is (y − base(t)) / 3.5 (vMin..vMax clamp it for strips above a band).
void Panel(MeshBuilder& b, Vec3 origin, Vec3 along, bool flip, std::vector<float> breaks, const Profile& lower,
           const Profile& upper, const Profile& base, float vMin = -10.0f, float vMax = 10.0f) {
    auto P = [&](float t, float y) { return origin + along * t + Vec3{0, y, 0}; };
    Vec3 n = Vec3::Cross(along, Vec3::Up()) * (flip ? -1.0f : 1.0f);
    auto V = [&](float t, float y) { return std::clamp((y - base(t)) / kFloorHeight, vMin, vMax); };
    for (size_t i = 0; i + 1 < breaks.size(); ++i) {
        float ta = breaks[i], tb = breaks[i + 1];
        float la = lower(ta), lb = lower(tb), ha = upper(ta), hb = upper(tb);
        float ua = ta / kFloorHeight, ub = tb / kFloorHeight;
        uint32_t b0 = b.AddVertex(P(ta, la), n, {ua, V(ta, la)});
        uint32_t b1 = b.AddVertex(P(tb, lb), n, {ub, V(tb, lb)});
        uint32_t t0 = b.AddVertex(P(ta, ha), n, {ua, V(ta, ha)});
        uint32_t t1 = b.AddVertex(P(tb, hb), n, {ub, V(tb, hb)});
        if (!flip) {
            b.AddTriangle(b0, b1, t0);
            b.AddTriangle(t0, b1, t1);
        } else {
            b.AddTriangle(b0, t0, b1);
            b.AddTriangle(t0, t1, b1);
        }
    }
}

Profile Const(float v) {
    return [v](float) { return v; };
}
Profile Plus(Profile p, float d) {
    return [p, d](float t) { return p(t) + d; };
}

// The walls of a floor's band in the three pieces of FloorMeshes::walls.
std::vector<ostrel::MeshPtr> FloorWallPieces() {
    const float x = kInnerHalfWidth;
    MeshBuilder landing, side, far;
    Panel(landing, {-x, 0, kLandingZMin}, {1, 0, 0}, false, {0, 2 * x}, Const(0), Const(kFloorHeight), Const(0));
    Panel(landing, {-x, 0, 0}, {0, 0, 1}, true, {kLandingZMin, kFlightZ0, kFlightZ1}, SurfaceDownFlight,
          Plus(SurfaceDownFlight, kFloorHeight), SurfaceDownFlight);
    Panel(side, {x, 0, 0}, {0, 0, 1}, false, {kLandingZMin, kFlightZ0, kFlightZ1}, SurfaceUpFlight,
          Plus(SurfaceUpFlight, kFloorHeight), SurfaceUpFlight);
    Panel(far, {-x, 0, 0}, {0, 0, 1}, true, {kFlightZ1, kHalfLandingZMax}, SurfaceDownFlight,
          Plus(SurfaceDownFlight, kFloorHeight), SurfaceDownFlight);
    Panel(far, {x, 0, 0}, {0, 0, 1}, false, {kFlightZ1, kHalfLandingZMax}, SurfaceUpFlight,
          Plus(SurfaceUpFlight, kFloorHeight), SurfaceUpFlight);
    Panel(far, {x, 0, kHalfLandingZMax}, {-1, 0, 0}, false, {0, 2 * x}, Const(kFlightRise),
          Const(kFlightRise + kFloorHeight), Const(kFlightRise));
    return {landing.Build("FloorWallsLanding"), side.Build("FloorWallsSide"), far.Build("FloorWallsFarEnd")};
}

// The four walls of the entrance level's band, the side walls reaching back to its lobby.
void EntranceWalls(MeshBuilder& b, float zMin) {
    const float x = kInnerHalfWidth;
    const std::vector<float> breaks = {zMin, kFlightZ0, kFlightZ1, kHalfLandingZMax};
    // +x wall faces −x: Cross(+z, up) = −x.
    Panel(b, {x, 0, 0}, {0, 0, 1}, false, breaks, SurfaceUpFlight, Plus(SurfaceUpFlight, kFloorHeight),
          SurfaceUpFlight);
    Panel(b, {-x, 0, 0}, {0, 0, 1}, true, breaks, SurfaceDownFlight, Plus(SurfaceDownFlight, kFloorHeight),
          SurfaceDownFlight);
    // Front wall beyond the half-landing, facing −z: along −x gives Cross(−x, up) = −z.
    Panel(b, {x, 0, kHalfLandingZMax}, {-1, 0, 0}, false, {0, 2 * x}, Const(kFlightRise),
          Const(kFlightRise + kFloorHeight), Const(kFlightRise));
}

// Balusters every other tread and a wooden rail along the inner edge of a flight.
void Balustrade(MeshBuilder& metal, MeshBuilder& wood, float x, float y0, float z0, float dy, float dz) {
    const float railHeight = 0.92f;
    for (int k = 0; k < kStepsPerFlight; k += 2) {
        float f = (float(k) + 0.5f) / kStepsPerFlight;
        float y = y0 + float(k + 1) * (dy / kStepsPerFlight);
        float z = z0 + f * dz;
        metal.AddRail({x, y, z}, {x, y0 + f * dy + railHeight, z}, 0.011f, 6);
    }
    // Bottom bar just above the treads' noses, and the handrail on top.
    metal.AddRail({x, y0 + 0.25f, z0}, {x, y0 + dy + 0.25f, z0 + dz}, 0.01f, 6);
    wood.AddRail({x, y0 + railHeight, z0 - 0.05f * (dz > 0 ? 1 : -1)},
                 {x, y0 + dy + railHeight, z0 + dz + 0.05f * (dz > 0 ? 1 : -1)}, 0.03f, 10);
}

// The flight up from the landing along +x (`up`) and the flight down from the half-landing
// along −x (`down`; the next floor's landing is at its foot).
void Flights(MeshBuilder& up, MeshBuilder& down) {
    StairFlightDesc f;
    f.steps = kStepsPerFlight;
    f.rise = kStepRise;
    f.run = kStepRun;
    f.width = kFlightWidth;
    f.underside = StairUnderside::Sloped;
    f.thickness = 0.18f;
    f.nosing = 0.012f;
    f.uvScale = {0.5f, 0.5f};
    up.matrix = Mat4::Translate({kFlightCenterX, 0, kFlightZ0});
    up.AddStairFlight(f);
    up.matrix = Mat4::Identity();
    down.matrix = Mat4::TRS({-kFlightCenterX, kFlightRise, kFlightZ1}, Quat::Euler(0, 180, 0), Vec3::One());
    down.AddStairFlight(f);
    down.matrix = Mat4::Identity();
}

void Rubbish(MeshBuilder& b, float zMin, bool halfLanding) {
    struct Bit {
        Vec3 at;
        Vec3 size;
        float yaw;
    };
    const Bit bits[] = {{{-1.05f, 0.01f, -1.0f}, {0.28f, 0.02f, 0.2f}, 20},
                        {{0.9f, 0.012f, zMin + 0.35f}, {0.2f, 0.024f, 0.16f}, -35},
                        {{-0.4f, 1.76f, 3.75f}, {0.35f, 0.015f, 0.25f}, 60},
                        {{1.1f, 1.765f, 3.2f}, {0.12f, 0.03f, 0.1f}, 10}};
    for (const auto& bit : bits) {
        if (!halfLanding && bit.at.y > 1.0f) continue;
        b.matrix = Mat4::TRS(bit.at, Quat::Euler(0, bit.yaw, 0), Vec3::One());
        Box(b, {}, bit.size, {2, 2});
    }
    b.matrix = Mat4::Identity();
}

// The dead ceiling lamp: a housing and a dusty cover hanging under the slab above.
void Lamp(MeshBuilder& metal, MeshBuilder& glass, Vec3 ceiling) {
    Box(metal, ceiling + Vec3{0, -0.03f, 0}, {0.32f, 0.06f, 0.22f});
    Box(glass, ceiling + Vec3{0, -0.09f, 0}, {0.26f, 0.06f, 0.16f});
    metal.AddRail(ceiling + Vec3{-0.1f, -0.005f, 0.12f}, ceiling + Vec3{-0.9f, 0.0f, 0.2f}, 0.008f, 5);
}

FloorMeshes BuildFloor() {
    FloorMeshes m;
    MeshBuilder landing, flightDown, halfLanding, metal, wood, door, glass, rubbish, emergency;

    Box(landing, {0, -kSlabThickness / 2, (kLandingZMin + kFlightZ0) / 2},
        {2 * kInnerHalfWidth, kSlabThickness, kFlightZ0 - kLandingZMin});
    Box(halfLanding, {0, kFlightRise - kSlabThickness / 2, (kFlightZ1 + kHalfLandingZMax) / 2},
        {2 * kInnerHalfWidth, kSlabThickness, kHalfLandingZMax - kFlightZ1});
    Flights(landing, flightDown);
    m.concrete = {landing.Build("FloorConcreteLanding"), flightDown.Build("FloorConcreteFlightDown"),
                  halfLanding.Build("FloorConcreteHalfLanding")};
    m.walls = FloorWallPieces();

    // Up flight along +x (inner edge x = +0.2), down-then-up flight along −x.
    Balustrade(metal, wood, kWellHalfWidth + 0.02f, 0, kFlightZ0, kFlightRise, kFlightRun);
    Balustrade(metal, wood, -kWellHalfWidth - 0.02f, kFlightRise, kFlightZ1, kFlightRise, -kFlightRun);
    // The rail turning round the well's end at the half-landing.
    wood.AddRail({kWellHalfWidth + 0.02f, kFlightRise + 0.92f, kFlightZ1 + 0.05f},
                 {-kWellHalfWidth - 0.02f, kFlightRise + 0.92f, kFlightZ1 + 0.05f}, 0.03f, 10);
    // Door frame in the landing's back wall and the dead lamp under the next landing.
    const float dz = kLandingZMin + 0.03f;
    Box(metal, {-0.53f, 1.07f, dz}, {0.06f, 2.14f, 0.06f});
    Box(metal, {0.53f, 1.07f, dz}, {0.06f, 2.14f, 0.06f});
    Box(metal, {0, 2.17f, dz}, {1.12f, 0.06f, 0.06f});
    Lamp(metal, glass, {0, kFloorHeight - kSlabThickness, -0.6f});
    // A cable along the back wall, sagging between two staples.
    metal.AddRail({-kInnerHalfWidth, 3.1f, kLandingZMin + 0.02f}, {0, 3.0f, kLandingZMin + 0.02f}, 0.008f, 5);
    metal.AddRail({0, 3.0f, kLandingZMin + 0.02f}, {kInnerHalfWidth, 3.12f, kLandingZMin + 0.02f}, 0.008f, 5);
    m.metal = metal.Build("FloorMetal");
    m.handrail = wood.Build("FloorHandrail");

    Box(door, {0, 1.05f, kLandingZMin + 0.035f}, {1.0f, 2.1f, 0.05f}, {1, 1});
    Box(door, {0.38f, 1.0f, kLandingZMin + 0.075f}, {0.04f, 0.14f, 0.03f}, {4, 4});  // the handle
    m.door = door.Build("SealedDoor");
    m.glass = glass.Build("LampCover");
    Rubbish(rubbish, kLandingZMin, true);
    m.rubbish = rubbish.Build("Rubbish");
    Box(emergency, {0, 0, 0}, {0.18f, 0.1f, 0.06f}, {2, 2});
    m.emergencyLamp = emergency.Build("EmergencyLamp");
    return m;
}

EntranceMeshes BuildEntrance() {
    EntranceMeshes m;
    MeshBuilder concrete, walls, metal, wood, door, brick, glass, rubbish;
    const float w = 2 * kInnerHalfWidth;
    const float top = kFloorHeight;  // the ceiling over the entrance level

    Box(concrete, {0, -kSlabThickness / 2, (kLobbyZMin + kFlightZ0) / 2}, {w, kSlabThickness, kFlightZ0 - kLobbyZMin});
    Box(concrete, {0, top + kSlabThickness / 2, (kLobbyZMin + kHalfLandingZMax) / 2},
        {w, kSlabThickness, kHalfLandingZMax - kLobbyZMin});
    // The entrance level's band, the strip above the down flight up to the ceiling, the lobby's
    // end wall with the door.
    EntranceWalls(walls, kLobbyZMin);
    const float x = kInnerHalfWidth;
    Panel(walls, {-x, 0, 0}, {0, 0, 1}, true, {kFlightZ0, kFlightZ1, kHalfLandingZMax},
          Plus(SurfaceDownFlight, kFloorHeight), Const(top), Plus(SurfaceDownFlight, kFloorHeight), 0.75f, 0.99f);
    Panel(walls, {-x, 0, kLobbyZMin}, {1, 0, 0}, false, {0, w}, Const(0), Const(top), Const(0));
    m.walls = walls.Build("EntranceWalls");

    // Balustrade along the landing's edge over the stairwell (nothing climbs from here).
    const float zEdge = kFlightZ0 + 0.03f;
    for (float bx = kWellHalfWidth + 0.05f; bx < kInnerHalfWidth; bx += 0.14f)
        metal.AddRail({bx, 0, zEdge}, {bx, 0.92f, zEdge}, 0.011f, 6);
    metal.AddRail({kWellHalfWidth, 0.25f, zEdge}, {kInnerHalfWidth, 0.25f, zEdge}, 0.01f, 6);
    wood.AddRail({kWellHalfWidth, 0.92f, zEdge}, {kInnerHalfWidth, 0.92f, zEdge}, 0.03f, 10);
    m.handrail = wood.Build("EntranceHandrail");

    // The heavy entrance door in its frame, the bricked-up window's frame and sill, the lamp.
    const float dz = kLobbyZMin + 0.04f;
    Box(metal, {-0.62f, 1.12f, dz}, {0.08f, 2.24f, 0.08f});
    Box(metal, {0.62f, 1.12f, dz}, {0.08f, 2.24f, 0.08f});
    Box(metal, {0, 2.28f, dz}, {1.32f, 0.08f, 0.08f});
    const float wz = (kLobbyZMin + kLandingZMin) / 2;  // window centre along the lobby
    Box(metal, {x - 0.02f, 1.62f, wz - 0.62f}, {0.06f, 1.36f, 0.05f});
    Box(metal, {x - 0.02f, 1.62f, wz + 0.62f}, {0.06f, 1.36f, 0.05f});
    Box(metal, {x - 0.02f, 2.3f, wz}, {0.06f, 0.05f, 1.29f});
    Box(concrete, {x - 0.06f, 0.92f, wz}, {0.14f, 0.05f, 1.4f});
    Lamp(metal, glass, {0, top, (kLobbyZMin + kLandingZMin) / 2});
    m.metal = metal.Build("EntranceMetal");
    m.concrete = concrete.Build("EntranceConcrete");

    Box(door, {0, 1.1f, kLobbyZMin + 0.06f}, {1.16f, 2.2f, 0.1f}, {1, 1});
    Box(door, {0.44f, 1.05f, kLobbyZMin + 0.13f}, {0.05f, 0.05f, 0.06f}, {4, 4});   // handle boss
    Box(door, {0.44f, 1.05f, kLobbyZMin + 0.16f}, {0.16f, 0.035f, 0.03f}, {4, 4});  // lever
    m.door = door.Build("EntranceDoor");

    BoxDesc infill;
    infill.center = {x - 0.01f, 1.62f, wz};
    infill.size = {0.04f, 1.3f, 1.2f};
    infill.uvScale = {0.8f, 0.8f};
    infill.worldAlignedUVs = true;
    brick.AddBox(infill);
    m.brick = brick.Build("BrickedWindow");

    // The broken cover: shards hanging at an angle, one on the floor.
    glass.matrix = Mat4::TRS({0.1f, 0.02f, wz + 0.3f}, Quat::Euler(0, 25, 0), Vec3::One());
    Box(glass, {}, {0.12f, 0.01f, 0.07f});
    glass.matrix = Mat4::Identity();
    m.glass = glass.Build("EntranceLampCover");
    Rubbish(rubbish, kLobbyZMin, false);
    m.rubbish = rubbish.Build("EntranceRubbish");
    return m;
}

}  // namespace

const FloorMeshes& Floor() {
    static const FloorMeshes m = BuildFloor();
    return m;
}

const EntranceMeshes& Entrance() {
    static const EntranceMeshes m = BuildEntrance();
    return m;
}

}  // namespace kelvane::content
