// game/scenes/creature_gallery.cpp — the corner, the lights and the director of the gallery.
#include "game/scenes/creature_gallery.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/render_settings.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/content/stair_materials.h"
#include "game/events/encounters/creature_prefabs.h"
#include "game/events/encounters/kelvane_cntrl.h"
#include "game/events/encounters/shadow_cntrl.h"

namespace kelvane {

using namespace ostrel;

namespace {

// At this rate a full turn takes 15 s, so an item shown for 8 s turns through 192 degrees. The
// angle carries over from one item to the next.
constexpr float kTurnSpeed = 24.0f;  // degrees per second
constexpr Vec3 kStand{0, 0, 0.2f};
constexpr Vec3 kWallPlane{0, 0, 1.6f};  // the back wall's face

// Shows one item after another, turning the creature, and writes the caption.
class GalleryDirector : public Component {
public:
    // Needs at least one entry before Start runs, since Show(0) and the modulo in Update both rely
    // on it.
    std::vector<GalleryItem> items;
    Ref<Transform> turntable;
    Ref<Text> caption;
    Ref<GameObject> screen;  // the wall slab the see-through item hides the entity behind
    bool hold = false;       // stay on the first item
    bool turning = true;
    float angle = 180.0f;  // 180: facing the camera

    void Start() override { Show(0); }

    void Update() override {
        // An edge item is placed relative to the camera, not on the turntable, so the angle pauses
        // for it and the next creature resumes where the last one stopped.
        if (turning && items[current_].state != "edge") angle += kTurnSpeed * Time::deltaTime();
        // Written every frame, even with turning off, because this is also how a pinned angle
        // reaches the turntable.
        turntable->SetLocalRotation(Quat::Euler(0, angle, 0));
        elapsed_ += Time::deltaTime();
        const GalleryItem& item = items[current_];
        // Starts at cos(0), a fade of 1, which matches the value Show has just set. It reaches 0
        // after about 1.96 s and is back at 1 after about 3.93 s, so the 6 s item shows roughly
        // one and a half cycles.
        if (item.state == "fade" && entity_) entity_->SetFade(0.5f + 0.5f * std::cos(elapsed_ * 1.6f));
        // Stays last in Update because Show changes current_, and `item` still refers to the old
        // entry. The modulo wraps the last item back to the first.
        if (!hold && elapsed_ >= item.seconds) Show((current_ + 1) % items.size());
    }

private:
    // Swaps the old creature for the item at `index`. The index and the clock are set before the
    // prefab lookup, so an item whose prefab is not registered leaves the spot empty for its
    // seconds and the round then goes on.
    void Show(size_t index) {
        current_ = index;
        elapsed_ = 0;
        if (creature_) Destroy(creature_.get());
        // This plain pointer leads into the creature being destroyed, so it is cleared before
        // anything can fail. It stays null for prefabs without a Kelvane_Cntrl, and Update tests
        // it for that reason.
        entity_ = nullptr;
        const GalleryItem& item = items[index];
        const Prefab* prefab = PrefabRegistry::Find(item.prefab);
        if (!prefab) return;
        const bool onWall = item.prefab == kBloodyHandsPrefab;
        const bool glimpse = item.prefab == kKelvaneGlimpsePrefab;
        const bool edge = item.state == "edge";
        // The hands belong to the wall and the edge item to the view, so neither may turn with the
        // table. Without a parent, `at` is a position in the world instead of an offset from
        // kStand.
        Transform* parent = onWall || edge ? nullptr : turntable.get();
        // The hands sit 2 mm in front of the wall, at z = 1.598, so that the two surfaces do not
        // share a plane and flicker. The glimpse model is raised to 1.45 m; for an edge item the
        // camera placement below replaces that position.
        const Vec3 at = onWall ? kWallPlane - Vec3{0, 0, 0.002f} : glimpse ? Vec3{0, 1.45f, 0} : Vec3{};
        GameObject& go = InstantiateLocal(*prefab, parent, at);
        if (edge) {
            // Where the side glimpse holds it: a tenth of the width from the right edge, at
            // mid-height, 5 m into the view, facing the viewer, drawn through walls.
            if (Camera* cam = Camera::main()) {
                const Vec3 p = cam->ViewportToWorldPoint({0.9f, 0.5f, 5.0f});
                go.transform().SetPosition(p);
                go.transform().SetRotation(Quat::LookRotation(cam->transform().position() - p));
            }
        }
        creature_ = &go;
        if (auto* k = go.GetComponent<Kelvane_Cntrl>()) {
            entity_ = k;
            k->SetFade(1.0f);
            k->SetSeeThrough(item.state == "seethrough" || item.state == "edge");
        }
        if (auto* s = go.GetComponent<ShadowCntrl>()) s->SetVisibility(1.0f);
        auto* anim = go.GetComponent<Animator>();
        // These three names select effects and are not animator states, so they must not reach
        // Play. A new effect name has to be added to this test as well.
        if (anim && item.state != "fade" && item.state != "seethrough" && item.state != "edge") anim->Play(item.state);
        // Set for every item, so the slab built active in the scene disappears as soon as an item
        // other than "seethrough" is shown.
        screen->SetActive(item.state == "seethrough");
        // Three indices make one triangle, so a submesh of 300 indices adds 100. The sum runs over
        // renderers, which means a mesh used by two of them counts twice.
        size_t triangles = 0;
        for (auto* r : go.GetComponentsInChildren<SkinnedMeshRenderer>())
            for (const auto& sm : r->sharedMesh->subMeshes) triangles += sm.size() / 3;
        for (auto* r : go.GetComponentsInChildren<MeshRenderer>())
            for (const auto& sm : r->mesh->subMeshes) triangles += sm.size() / 3;
        char text[160];
        // The prefab and state can come from the environment at any length; snprintf cuts the
        // caption to fit the buffer.
        std::snprintf(text, sizeof text, "%s  -  %s  -  %zu triangles", item.prefab.c_str(), item.state.c_str(),
                      triangles);
        caption->text = text;
    }

    size_t current_ = 0;
    float elapsed_ = 0;
    Ref<GameObject> creature_;
    // Points into creature_ and is valid only as long as that object lives; Show resets both
    // together.
    Kelvane_Cntrl* entity_ = nullptr;
};

// `position` is the centre of the box. The height picks the texture scale: a 3.5 m wall gets 3.5 /
// 3.5 = 1 repeat upwards, while a 0.2 m thick floor takes 0.5 per metre, or 2.5 repeats over 5 m.
MeshRenderer& Slab(const char* name, Vec3 size, Vec3 position, const MaterialPtr& mat) {
    auto& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    // The painted wall's texture spans one storey (3.5 m) from the floor up.
    const Vec2 uv = size.y > 1 ? Vec2{1 / 3.5f, 1 / 3.5f} : Vec2{0.5f, 0.5f};
    return go.AddComponent<MeshRenderer>(procedural::Box(size, uv), mat);
}

}  // namespace

// One round is 14 items and 75 s. The order also matters to KELVANE_GALLERY: a template given
// without a state takes the state of its first entry here, so the entity's "Idle" has to stay
// ahead of its effects.
std::vector<GalleryItem> GalleryItems() {
    return {{kKelvanePrefab, "Idle", 8},        {kKelvanePrefab, "Run", 5},         {kKelvanePrefab, "Stare", 7},
            {kKelvanePrefab, "Lunge", 3},       {kKelvanePrefab, "fade", 6},        {kKelvanePrefab, "seethrough", 5},
            {kKelvaneGlimpsePrefab, "Lean", 7}, {kKelvaneGlimpsePrefab, "edge", 4}, {kShadowPrefab, "Walk", 6},
            {kShadowPrefab, "Idle", 6},         {kShadowPrefab, "Attack", 3},       {kSoldierPrefab, "Idle", 5},
            {kSoldierPrefab, "Dead", 5},        {kBloodyHandsPrefab, "", 5}};
}

void BuildCreatureGallery() {
    auto& rs = RenderSettings::current();
    rs.fog = true;
    rs.fogDensity = 0.12f;
    rs.fogEndDistance = 14.0f;
    rs.ambientLight = {0.035f, 0.035f, 0.04f, 1};

    // A corner of the stairwell: landing floor, the back wall, a side wall, the ceiling.
    const content::StairMaterials& m = content::Materials();
    // Centred 0.1 m down and 0.2 m thick, so its top is at y = 0, where the creatures stand. The
    // ceiling's underside likewise lands at 3.6 - 0.1 = 3.5, the top of the walls.
    Slab("Floor", {5, 0.2f, 5}, {0, -0.1f, 0}, m.concrete);
    Slab("BackWall", {5, 3.5f, 0.2f}, {0, 1.75f, kWallPlane.z + 0.1f}, m.wall);  // bottom at y = 0
    Slab("SideWall", {0.2f, 3.5f, 5}, {-1.9f, 1.75f, 0}, m.wall);
    Slab("Ceiling", {5, 0.2f, 5}, {0, 3.6f, 0}, m.concrete);
    // The flight down to this landing, coming in along the right.
    procedural::StairFlightDesc flight;
    flight.nosing = 0.012f;
    flight.uvScale = {0.5f, 0.5f};
    auto& stairs = GameObject::Create("Flight");
    stairs.transform().SetPosition({1.55f, 0, kWallPlane.z});
    stairs.transform().SetRotation(Quat::Euler(0, 180, 0));
    stairs.AddComponent<MeshRenderer>(procedural::StairFlight(flight), m.concrete);
    auto& screen = GameObject::Create("SeeThroughScreen");
    // Stands between the camera and the turntable, with its base on the floor (1.2 - 2.4 / 2 = 0).
    // Its near face is at z = -0.975, so a focus distance below about 1.17 m no longer has the
    // whole slab in front of the camera.
    screen.transform().SetPosition({0, 1.2f, -0.9f});
    screen.AddComponent<MeshRenderer>(procedural::Box(Vec3{1.6f, 2.4f, 0.15f}, {1 / 3.5f, 1 / 3.5f}), m.wall);

    // KELVANE_GALLERY_FOCUS="<height>,<distance>" brings the camera close (a face, the hands).
    Vec3 eye{0.35f, 1.6f, -3.4f}, target{0, 1.35f, 0.2f};
    if (auto f = Application::GetEnvironment("KELVANE_GALLERY_FOCUS"); f && !f->empty()) {
        float y = 1.5f, d = 1.5f;
        // Both numbers must parse, otherwise the wide view stays. "1.6,0.8" aims at (0, 1.6, 0.2)
        // from (0.1, 1.65, -0.6).
        if (std::sscanf(f->c_str(), "%f,%f", &y, &d) == 2) {
            target = {0, y, 0.2f};
            eye = {0.1f, y + 0.05f, 0.2f - d};
        }
    }
    auto& camGo = GameObject::Create("Camera");
    camGo.SetTag("MainCamera");
    camGo.transform().SetPosition(eye);
    camGo.transform().SetForward(target - eye);
    auto& cam = camGo.AddComponent<Camera>();
    cam.fieldOfView = 55;
    cam.nearClipPlane = 0.05f;
    cam.farClipPlane = 40;
    cam.backgroundColor = {0, 0, 0, 1};

    // A torch held beside the camera, a dim fill from above and the red emergency lamp.
    auto& torchGo = GameObject::Create("Torch", &camGo.transform());
    torchGo.transform().SetLocalPosition({0.25f, -0.2f, 0});
    // Comes after the local position is set, because the direction is worked out from the torch's
    // place in the world.
    torchGo.transform().SetForward(target + Vec3{0, 0.15f, 0} - torchGo.transform().position());  // on the creature
    auto& torch = torchGo.AddComponent<Light>();
    torch.type = LightType::Spot;
    torch.color = {1.0f, 0.94f, 0.72f};
    torch.intensity = 2.6f;
    torch.range = 14;
    torch.spotAngle = 48;
    torch.spotSoftness = 0.7f;
    torch.shadows = LightShadows::Soft;
    torch.shadowStrength = 0.95f;
    torch.shadowBias = 0.04f;
    auto& fillGo = GameObject::Create("Fill");
    fillGo.transform().SetPosition({1.2f, 3.2f, -0.6f});
    auto& fill = fillGo.AddComponent<Light>();
    fill.type = LightType::Point;
    fill.color = {0.55f, 0.6f, 0.7f};
    fill.intensity = 0.35f;
    fill.range = 5.5f;
    auto& redGo = GameObject::Create("EmergencyLamp");
    redGo.transform().SetPosition({-1.7f, 2.9f, 1.2f});
    auto& red = redGo.AddComponent<Light>();
    red.type = LightType::Point;
    red.color = {1.0f, 0.12f, 0.08f};
    red.intensity = 0.5f;
    red.range = 4.0f;

    auto& table = GameObject::Create("Turntable");
    table.transform().SetPosition(kStand);

    auto& hud = GameObject::Create("HUD");
    hud.AddComponent<RectTransform>();
    hud.AddComponent<Canvas>();
    auto& label = GameObject::Create("Caption", &hud.transform());
    auto& rect = label.AddComponent<RectTransform>();
    // Both anchors and the pivot are the top left corner, so the offset below reads as 32 to the
    // right and 24 down.
    rect.anchorMin = rect.anchorMax = {0, 1};
    rect.pivot = {0, 1};
    rect.anchoredPosition = {32, -24};
    rect.sizeDelta = {1200, 40};
    auto& text = label.AddComponent<Text>();
    text.fontSize = 26;
    text.color = {0.86f, 0.84f, 0.80f, 0.9f};
    text.alignment = TextAnchor::UpperLeft;
    text.wordWrap = false;

    auto& director = GameObject::Create("GalleryDirector").AddComponent<GalleryDirector>();
    // The fields from here on must be filled before the director's Start, which shows the first
    // item straight away.
    director.items = GalleryItems();
    director.turntable = &table.transform();
    director.caption = &text;
    director.screen = &screen;
    // Held on one item and angle for screenshots.
    if (auto pin = Application::GetEnvironment("KELVANE_GALLERY"); pin && !pin->empty()) {
        const size_t colon = pin->find(':');
        // Without a colon, substr(0, npos) takes the whole value as the prefab and the state stays
        // empty for the lookup below.
        GalleryItem item{pin->substr(0, colon), colon == std::string::npos ? "" : pin->substr(colon + 1), 1e9f};
        if (item.state.empty())
            for (const GalleryItem& i : director.items)
                if (i.prefab == item.prefab) {
                    item.state = i.state;
                    break;
                }
        // Safe to replace the list only now that the loop over it is done; `item` holds its own
        // copy of the state.
        director.items = {item};
        director.hold = true;
    }
    if (auto a = Application::GetEnvironment("KELVANE_GALLERY_ANGLE"); a && !a->empty()) {
        director.turning = false;
        // Turns the documented angle, where 0 faces the camera, into the turntable's, where 180
        // does: 90 gives 90. Text that is not a number reads as 0 and so faces the camera.
        director.angle = 180.0f - float(std::atof(a->c_str()));
    }
}

bool LoadNamedScene(std::string_view name) {
    if (name != kGallerySceneName) return false;
    // The scene may be asked for more than once, but its index is registered only the first time.
    if (!SceneManager::IsRegistered(kGallerySceneIndex))
        SceneManager::Register(kGallerySceneIndex, "Gallery", BuildCreatureGallery);
    SceneManager::LoadScene(kGallerySceneIndex);
    return true;
}

}  // namespace kelvane
