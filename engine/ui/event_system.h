// engine/ui/event_system.h — routes the mouse, fingers and navigation keys to UI handlers.
// Once per frame, right after input is read (UIModule::BeginFrame), each pointer — the mouse
// (unless the cursor is locked for mouse look) and every touch, each with its own state — is
// raycast against the graphics drawn that frame: the topmost active raycast-target graphic
// under it wins (later canvas layers and later siblings are on top; RectMask2D clips hits;
// CanvasGroup.blocksRaycasts=false lets the pointer through). The event goes to the first
// handler on that object or its ancestors (engine/ui/event_handlers.h), so a widget on top
// shields whatever is under it and nothing under an inactive parent can receive anything.
// Arrow keys / d-pad move the selection, Return / Space / gamepad A submit, Escape / gamepad B
// cancel. Read Process() for the per-frame order.
#pragma once

#include <map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/pointer_event_data.h"

namespace ostrel {

class GameObject;
class UIModule;

class EventSystem {
public:
    // The current engine's event system (created with the UI module on first use).
    static EventSystem* current();

    float dragThreshold = 10.0f;  // pixels at 1080 lines; scaled with the window height
    bool sendNavigationEvents = true;
    Ref<GameObject> firstSelectedGameObject;  // selected by the first navigation key
    float repeatDelay = 0.5f;                 // unscaled seconds before a held arrow repeats
    float repeatRate = 0.1f;                  // unscaled seconds between repeats

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Whether the focus is shown: after a navigation key, until the next pointer press (a
    // control pressed with the mouse keeps the focus for the arrows but does not stay lit).
    bool showsFocus() const { return showsFocus_; }
    // Moves the focus (OnDeselect on the old, OnSelect on the new). nullptr clears it.
    void SetSelectedGameObject(GameObject* go);

    // The object of the topmost raycast-target graphic at `screen` (drawn last frame's layout).
    GameObject* RaycastTop(Vec2 screen) const;
    // The live event data of a pointer, nullptr when that pointer is not tracked.
    const PointerEventData* pointer(int pointerId) const;

    // Feeds one pointer sample; called by Process for the real devices, usable by tools.
    // `down` is whether the button / finger is held now.
    void ProcessPointer(int pointerId, Vec2 position, bool down, bool isTouch, Vec2 scroll = {});
    // Ends a pointer that disappeared (finger lifted) as a release at its last position.
    void ReleasePointer(int pointerId);

    // --- dispatch helpers (handlers on `go` itself, or the first ancestor with one) ---
    template <typename I> static GameObject* GetEventHandler(GameObject* go);
    template <typename I, typename F> static bool Execute(GameObject* go, F&& fn);
    template <typename I, typename F> static GameObject* ExecuteHierarchy(GameObject* go, F&& fn);

private:
    friend class UIModule;
    explicit EventSystem(UIModule& ui) : ui_(ui) {}
    void Process();
    void ProcessNavigation();
    void HandleEnterExit(PointerEventData& e, GameObject* newEnter);
    float ScaledDragThreshold() const;

    UIModule& ui_;
    Ref<GameObject> selected_;
    struct PointerState {
        PointerEventData data;
        bool down = false;
        bool seen = false;
    };
    std::map<int, PointerState> pointers_;
    MoveDirection heldDir_ = MoveDirection::None;
    bool showsFocus_ = false;
    float nextRepeat_ = 0;
};

}  // namespace ostrel

#include "engine/ui/event_system_impl.h"
