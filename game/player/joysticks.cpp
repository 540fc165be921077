// game/player/joysticks.cpp — the movement stick, the look pad and their widgets.
#include "game/player/joysticks.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_factory.h"

namespace kelvane {

using namespace ostrel;

SceneInstance<JoystickLeft> JoystickLeft::Instance;
float JoystickLeft::positionX = 0;
float JoystickLeft::positionY = 0;
SceneInstance<JoystickRight> JoystickRight::Instance;
float JoystickRight::rotX = 0;
float JoystickRight::rotY = 0;
float JoystickRight::positionX = 0;
float JoystickRight::positionY = 0;

namespace {

// Gives nullptr for an unset widget, so a joystick built without one can skip that part; callers
// test the result.
RectTransform* RectOf(const Ref<GameObject>& go) { return go ? &RectTransform::Of(*go) : nullptr; }

// Multiplies before the integer division, so only the final result is truncated. At 1920 x 1080
// and 4 percent this is 3000 * 4 / 100 = 120 pixels. A tiny screen can give 0, which both Move
// methods reject.
int KnobTravel(int percent) { return (Screen::width() + Screen::height()) * percent / 100; }

// ---------------------------------------------------------------- left: movement stick

}  // namespace

void JoystickLeft::Awake() { Instance.Claim(this); }
void JoystickLeft::OnDestroy() { Instance.Release(this); }

// Needs the widget references set beforehand, which BuildJoystickLeft does right after adding the
// component. In sticky mode the base and knob stay hidden until a touch and the half-screen area
// listens; otherwise the base is shown and the area is off. Changing sticky later has no effect
// until Init runs again.
void JoystickLeft::Init() {
    stickMovement = KnobTravel(stickMovementThreshold);
    stickRectTransform = RectOf(stick);
    if (backgroundImage) backgroundImage->SetActive(!sticky);
    if (stick) stick->SetActive(!sticky);
    if (leftAreaForStickyJoystick) leftAreaForStickyJoystick->SetActive(sticky);
}

// With R = 120, the base at (300, 280) and the thumb at (480, 280), the offset of 180 is cut to
// 120: positionX becomes 1, positionY 0, and the knob stands at (420, 280).
void JoystickLeft::Move(const PointerEventData& e) {
    RectTransform* base = RectOf(backgroundImage);
    // R is 0 until Init has run, and the divisions below need it to be positive.
    if (!base || stickMovement <= 0) return;
    const float r = float(stickMovement);
    const Vec2 b = base->position();
    Vec2 d = e.position - b;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Shortens the vector as a whole instead of clamping each axis, which keeps the thumb's
    // direction and stops diagonals from exceeding a length of 1.
    if (len > r) d = d * (r / len);
    positionX = d.x / r;
    positionY = d.y / r;
    const Vec2 knob = b + d;
    if (stickRectTransform) stickRectTransform->SetPosition(knob);
    // A thumb dragged beyond R pulls the base along so the knob stays under it.
    if (moveJoystickBaseOnDrag) base->SetPosition(b + (e.position - knob));
}

// The knob is anchored to the middle of the base, so a zero offset centres it. The published
// deflection must be cleared too, or the player would keep reading the last push after the finger
// lifts.
void JoystickLeft::ReturnToNormalPosition() {
    if (stickRectTransform) stickRectTransform->anchoredPosition = {0, 0};
    positionX = 0;
    positionY = 0;
}

// The base appears centred under the thumb, so the touch itself publishes no deflection; that
// starts with the first Move of the drag.
void JoystickLeft::OnStickyPointerDown(const PointerEventData& e) {
    if (backgroundImage) backgroundImage->SetActive(true);
    if (stick) stick->SetActive(true);
    if (RectTransform* base = RectOf(backgroundImage)) base->SetPosition(e.position);
}

void JoystickLeft::OnStickyPointerUp(const PointerEventData&) {
    ReturnToNormalPosition();
    if (backgroundImage) backgroundImage->SetActive(false);
    if (stick) stick->SetActive(false);
}

// ---------------------------------------------------------------- right: look pad

void JoystickRight::Awake() { Instance.Claim(this); }
void JoystickRight::OnDestroy() { Instance.Release(this); }

void JoystickRight::Init() {
    stickMovement = KnobTravel(4);
    stickRectTransform = RectOf(stick);
}

// Puts the pad under the finger before the drag begins, because OnStartMoving takes the base's
// position as the origin of the drag.
void JoystickRight::OnStickyPointerDown(const PointerEventData& e) {
    if (RectTransform* base = RectOf(backgroundImage)) base->SetPosition(e.position);
}

// The origin stays fixed for the whole drag even though Move shifts the base, so the travel is
// measured from where the drag began and not from the previous event.
void JoystickRight::OnStartMoving(const PointerEventData&) {
    if (RectTransform* base = RectOf(backgroundImage)) {
        const Vec2 b = base->position();
        startX = b.x;
        startY = b.y;
    }
}

// Unlike the left stick, the travel is not limited to R: with R = 120 and sensitivity 1, 60 pixels
// give 0.5 and 240 pixels give 2. CalcRotation turns only by the change since its last call, so
// holding the thumb still stops the turn.
void JoystickRight::Move(const PointerEventData& e) {
    if (stickMovement <= 0) return;
    const float r = float(stickMovement);
    positionX = (e.position.x - startX) / r * sensitivity;
    positionY = (e.position.y - startY) / r * sensitivity;
    CalcRotation();
    // The whole pad follows the thumb.
    if (RectTransform* base = RectOf(backgroundImage)) {
        const Vec2 knob = stickRectTransform ? stickRectTransform->position() : base->position();
        base->SetPosition(base->position() + (e.position - knob));
    }
}

// A step from 0.5 to 0.75 adds 0.25 * 10 = 2.5 degrees. The temp fields hold the values handled
// last, and each axis is updated only when its own value changed.
void JoystickRight::CalcRotation() {
    // The first value of a drag and the return to 0 at release turn nothing.
    if (positionX != tempPositionX) {
        // When either value is 0, prev is set to the new value and the difference vanishes. A drag
        // that starts with 0.1 after a release therefore adds nothing, and its next value, say
        // 0.2, adds 1 degree.
        const float prev = (tempPositionX == 0 || positionX == 0) ? positionX : tempPositionX;
        rotX += (positionX - prev) * 10.0f;
        // Takes off one full turn, so 365 becomes 5: the view faces the same way and the number
        // stays small.
        if (rotX > 360.0f) rotX -= 360.0f;
        else if (rotX < -360.0f) rotX += 360.0f;
        tempPositionX = positionX;
    }
    if (positionY != tempPositionY) {
        const float prev = (tempPositionY == 0 || positionY == 0) ? positionY : tempPositionY;
        rotY += (positionY - prev) * 10.0f;
        // The limits must be ordered, minimum in x and maximum in y. Their default of {0, 0} would
        // pin the pitch at 0, so the builder sets real ones.
        rotY = std::clamp(rotY, rotationYMaxAngles.x, rotationYMaxAngles.y);
        tempPositionY = positionY;
    }
}

// Leaves the temp fields and the accumulated angles alone, so the view keeps its direction when
// the finger lifts.
void JoystickRight::ReturnToNormalPosition() {
    if (stickRectTransform) stickRectTransform->anchoredPosition = {0, 0};
    positionX = 0;
    positionY = 0;
}

// The zero has to reach the temp fields before the next touch. Otherwise the first value of a new
// drag would be compared with the last one of this drag, and the view would jump.
void JoystickRight::OnStickyPointerUp(const PointerEventData&) {
    ReturnToNormalPosition();
    CalcRotation();  // records the zero without turning
}

// ---------------------------------------------------------------- widgets

namespace {

// A soft disc (filled) or ring, anti-aliased, white for tinting.
TexturePtr CircleTexture(bool ring) {
    const int n = 128;
    auto t = std::make_shared<Texture2D>(n, n);
    t->name = ring ? "JoystickRing" : "JoystickDisc";
    t->wrap = TextureWrap::Clamp;
    // The width of one texel in the -1 to 1 coordinates used below: 2 / 128 = 0.015625.
    const float px = 2.0f / n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Sampling at texel centres keeps the shape symmetric: column 0 lies at about -0.992
            // and column 127 at about +0.992.
            const float dx = (float(x) + 0.5f) / (n / 2.0f) - 1.0f, dy = (float(y) + 0.5f) / (n / 2.0f) - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Falls from 1 to 0 over the last texel inside radius 1, which smooths the rim and
            // leaves the corners transparent.
            const float edge = Mathf::Clamp01((1.0f - r) / px);
            // The ring's alpha is 1 at radius 0.93 and fades on both sides, but stays at least
            // 0.22 inside the circle, so the middle is faintly filled. The disc goes from 1 in the
            // centre to 0.875 at half radius and about 0.75 near the rim.
            float a = ring ? std::max(Mathf::Clamp01(1.0f - std::fabs(r - 0.93f) / (0.05f + px)), 0.22f * edge)
                           : edge * (0.75f + 0.25f * (1.0f - r));
            t->SetPixel(x, y, {1, 1, 1, a});
        }
    return t;
}

// Built on the first call and then shared by both joysticks.
const TexturePtr& Ring() {
    static const TexturePtr t = CircleTexture(true);
    return t;
}
const TexturePtr& Disc() {
    static const TexturePtr t = CircleTexture(false);
    return t;
}

// Both anchors are the same point, so sizeDelta is the widget's full size and pos is the offset of
// its centre from that point.
RectTransform& Place(GameObject& go, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& r = RectTransform::Of(go);
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

// A touch area covering one half of the parent; transparent but hit by pointers.
Image& HalfArea(Transform& parent, const char* name, bool left) {
    Image& area = UIFactory::CreateImage(&parent, name, {0, 0, 0, 0});
    auto& r = RectTransform::Of(area.gameObject());
    r.anchorMin = {left ? 0.0f : 0.5f, 0};
    r.anchorMax = {left ? 0.5f : 1.0f, 1};
    // The anchors already span the half, and sizeDelta only adds to that span; zero keeps the area
    // at exactly half of the parent, whatever its size.
    r.sizeDelta = {0, 0};
    r.anchoredPosition = {0, 0};
    return area;
}

// Joysticks start moving at the first pixel of travel, not after the click threshold.
void NoDragThreshold(EventTrigger& t) {
    t.AddListener(EventTriggerType::InitializePotentialDrag, [](PointerEventData& e) { e.useDragThreshold = false; });
}

const Color kBaseTint{0.82f, 0.84f, 0.88f, 0.55f};
const Color kKnobTint{0.9f, 0.92f, 0.95f, 0.7f};

}  // namespace

JoystickLeft& BuildJoystickLeft(Transform& parent) {
    GameObject& root = UIFactory::CreateUIObject("JoystickLeft", &parent);
    RectTransform::Of(root).Stretch();
    auto& joy = root.AddComponent<JoystickLeft>();

    Image& area = HalfArea(root.transform(), "StickyArea", true);
    Image& base = UIFactory::CreateImage(&root.transform(), "Base", kBaseTint, Ring());
    Place(base.gameObject(), {0, 0}, {300, 280}, {300, 300});
    Image& knob = UIFactory::CreateImage(&base.transform(), "Knob", kKnobTint, Disc());
    Place(knob.gameObject(), {0.5f, 0.5f}, {0, 0}, {130, 130});
    // Touches pass through the knob to the base, which carries the event trigger.
    knob.raycastTarget = false;
    joy.backgroundImage = &base.gameObject();
    joy.stick = &knob.gameObject();
    joy.leftAreaForStickyJoystick = &area.gameObject();

    Ref<JoystickLeft> self(&joy);
    auto& fixed = base.gameObject().AddComponent<EventTrigger>();
    NoDragThreshold(fixed);
    // A press on the fixed base counts as a move at once, so touching it off-centre deflects the
    // stick before any drag.
    fixed.AddListener(EventTriggerType::PointerDown, [self](PointerEventData& e) {
        if (self) self->Move(e);
    });
    fixed.AddListener(EventTriggerType::Drag, [self](PointerEventData& e) {
        if (self) self->Move(e);
    });
    fixed.AddListener(EventTriggerType::PointerUp, [self](PointerEventData&) {
        if (self) self->ReturnToNormalPosition();
    });

    auto& sticky = area.gameObject().AddComponent<EventTrigger>();
    NoDragThreshold(sticky);
    // Here the press only places the base; Move follows with the drag, and the release hides the
    // stick again.
    sticky.AddListener(EventTriggerType::PointerDown, [self](PointerEventData& e) {
        if (self) self->OnStickyPointerDown(e);
    });
    sticky.AddListener(EventTriggerType::Drag, [self](PointerEventData& e) {
        if (self) self->Move(e);
    });
    sticky.AddListener(EventTriggerType::PointerUp, [self](PointerEventData& e) {
        if (self) self->OnStickyPointerUp(e);
    });
    return joy;
}

JoystickRight& BuildJoystickRight(Transform& parent) {
    GameObject& root = UIFactory::CreateUIObject("JoystickRight", &parent);
    RectTransform::Of(root).Stretch();
    auto& joy = root.AddComponent<JoystickRight>();
    joy.rotationYMaxAngles = {-80.0f, 80.0f};

    Image& area = HalfArea(root.transform(), "LookArea", false);
    Image& base = UIFactory::CreateImage(&root.transform(), "Base", kBaseTint, Ring());
    // Anchored to the lower right corner, hence the negative x offset.
    Place(base.gameObject(), {1, 0}, {-380, 300}, {240, 240});
    base.raycastTarget = false;  // the whole half takes the touch
    Image& knob = UIFactory::CreateImage(&base.transform(), "Knob", kKnobTint, Disc());
    Place(knob.gameObject(), {0.5f, 0.5f}, {0, 0}, {100, 100});
    knob.raycastTarget = false;
    joy.backgroundImage = &base.gameObject();
    joy.stick = &knob.gameObject();

    Ref<JoystickRight> self(&joy);
    auto& t = area.gameObject().AddComponent<EventTrigger>();
    NoDragThreshold(t);
    // The handlers depend on this order: the press moves the base to the finger, the start of the
    // drag records it as the origin, and each drag event measures from there.
    t.AddListener(EventTriggerType::PointerDown, [self](PointerEventData& e) {
        if (self) self->OnStickyPointerDown(e);
    });
    t.AddListener(EventTriggerType::BeginDrag, [self](PointerEventData& e) {
        if (self) self->OnStartMoving(e);
    });
    t.AddListener(EventTriggerType::Drag, [self](PointerEventData& e) {
        if (self) self->Move(e);
    });
    t.AddListener(EventTriggerType::PointerUp, [self](PointerEventData& e) {
        if (self) self->OnStickyPointerUp(e);
    });
    return joy;
}

}  // namespace kelvane
