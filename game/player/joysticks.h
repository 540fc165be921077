// game/player/joysticks.h — the phone's on-screen controls: movement stick and look pad.
// JoystickLeft is a base with a knob the thumb pushes; it publishes the deflection (length at
// most 1) in positionX/positionY. JoystickRight is the look pad: dragging across it turns the
// view, and it accumulates the yaw (rotX, wrapping past ±360) and pitch (rotY, held inside
// rotationYMaxAngles) in degrees, 10 x sensitivity / R degrees per pixel of thumb travel. Both
// publish statics the player reads each frame or physics step. Their operations are bound to
// the pointer events of their widgets (BuildJoystickLeft/Right below), one pointer each, so one
// finger walks while another looks. Positions are window pixels. R, the knob travel, is
// computed from the screen size in Init() (when the joystick starts) and not followed later.
#pragma once

#include "engine/core/core.h"
#include "engine/core/scene_instance.h"

namespace ostrel {
class PointerEventData;
class RectTransform;
}  // namespace ostrel

namespace kelvane {

class JoystickLeft final : public ostrel::Component {
public:
    static ostrel::SceneInstance<JoystickLeft> Instance;
    static float positionX;
    static float positionY;

    ostrel::Ref<ostrel::GameObject> stick;  // the knob (a child of the base)
    ostrel::RectTransform* stickRectTransform = nullptr;
    ostrel::Ref<ostrel::GameObject> backgroundImage;  // the base
    ostrel::Ref<ostrel::GameObject> leftAreaForStickyJoystick;
    int stickMovementThreshold = 4;  // percent of (screen width + height)
    int stickMovement = 0;           // R, pixels
    bool sticky = false;
    bool moveJoystickBaseOnDrag = false;

    void Awake() override;
    void Start() override { Init(); }
    void OnDestroy() override;

    void Init();
    void Move(const ostrel::PointerEventData& e);
    void ReturnToNormalPosition();
    void OnStickyPointerDown(const ostrel::PointerEventData& e);
    void OnStickyPointerUp(const ostrel::PointerEventData& e);
};

class JoystickRight final : public ostrel::Component {
public:
    static ostrel::SceneInstance<JoystickRight> Instance;
    static float positionX;
    static float positionY;
    static float rotX;  // yaw, degrees
    static float rotY;  // pitch, degrees (positive looks up)

    ostrel::Ref<ostrel::GameObject> stick;
    ostrel::RectTransform* stickRectTransform = nullptr;
    ostrel::Ref<ostrel::GameObject> backgroundImage;
    float sensitivity = 1.0f;
    int stickMovement = 0;                  // R, pixels
    ostrel::Vec2 rotationYMaxAngles{0, 0};  // pitch limits (min, max), degrees
    float tempPositionX = 0;
    float tempPositionY = 0;
    float startX = 0;
    float startY = 0;

    void Awake() override;
    void Start() override { Init(); }
    void OnDestroy() override;

    void Init();
    void OnStartMoving(const ostrel::PointerEventData& e);
    void Move(const ostrel::PointerEventData& e);
    void ReturnToNormalPosition();
    void OnStickyPointerDown(const ostrel::PointerEventData& e);
    void OnStickyPointerUp(const ostrel::PointerEventData& e);

private:
    void CalcRotation();
};

// The widgets, under `parent` (a stretched UI object): the movement stick at the lower left
// with its sticky-mode touch area over the left half, and the look pad over the right half
// with its base at the lower right. Each wires its operations to its widgets' pointer events.
JoystickLeft& BuildJoystickLeft(ostrel::Transform& parent);
JoystickRight& BuildJoystickRight(ostrel::Transform& parent);

}  // namespace kelvane
