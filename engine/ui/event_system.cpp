/*
 * Turns raw mouse, touch and key state into handler calls on UI objects. Process runs the mouse,
 * then the fingers, then navigation, so keys act on the selection that the pointers left behind.
 * Each pointer keeps its own state between frames, and ProcessPointer compares the old and new
 * button state to find presses, drags and releases. The selected object is shared by both halves:
 * a press can clear it, while arrows, submit and cancel are sent to it.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_module.h"

namespace ostrel {

EventSystem* EventSystem::current() {
    if (!Engine::exists()) return nullptr;
    return &Engine::current().GetOrAddModule<UIModule>().eventSystem();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    // Stored before any handler runs, so OnDeselect already sees the new selection.
    selected_ = go;
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    // OnDeselect may itself have selected something else; in that case this object is no longer
    // the selection and gets no OnSelect.
    if (go && selected_.get() == go) Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

GameObject* EventSystem::RaycastTop(Vec2 screen) const { return ui_.Raycast(screen); }

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

float EventSystem::ScaledDragThreshold() const {
    // Grows with the window but never shrinks: 2160 pixels of height double the threshold, while
    // 720 leave it as it is.
    return dragThreshold * std::max(1.0f, float(Screen::height()) / 1080.0f);
}

namespace {
// Lists the object first and then its ancestors up to the root; null gives an empty list.
std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> out;
    for (GameObject* o = go; o;) {
        out.push_back(o);
        Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return out;
}
}  // namespace

// Only the parts of the two ancestor chains that differ get events. Moving from C in B in A to D
// in A sends exit to C and B and enter to D, while A hears nothing because the pointer is still
// inside it.
void EventSystem::HandleEnterExit(PointerEventData& e, GameObject* newEnter) {
    GameObject* old = e.pointerEnter.get();
    if (old == newEnter) return;
    const std::vector<GameObject*> oldChain = Chain(old), newChain = Chain(newEnter);
    auto inChain = [](const std::vector<GameObject*>& c, GameObject* o) {
        return std::find(c.begin(), c.end(), o) != c.end();
    };
    e.pointerEnter = newEnter;
    for (GameObject* o : oldChain) {
        if (inChain(newChain, o)) break;
        Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    }
    for (GameObject* o : newChain) {
        if (inChain(oldChain, o)) break;
        Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    }
}

// Takes the current button state, not an event: a press or release is the difference from s.down,
// which is why that field is updated last. A pointer must therefore be passed in again as up
// before its next press can register.
void EventSystem::ProcessPointer(int pointerId, Vec2 position, bool down, bool isTouch, Vec2 scroll) {
    PointerState& s = pointers_[pointerId];
    PointerEventData& e = s.data;
    e.pointerId = pointerId;
    e.isTouch = isTouch;
    e.button = InputButton::Left;
    // A pointer seen for the first time has no earlier position, so it reports no movement.
    e.delta = s.seen ? position - e.position : Vec2{};
    e.position = position;
    e.scrollDelta = scroll;
    s.seen = true;
    GameObject* hit = RaycastTop(position);
    e.pointerCurrentRaycast = hit;
    const bool pressed = down && !s.down;
    const bool released = !down && s.down;

    // Fingers hover only while they touch; the mouse always does.
    if (!isTouch || down || released) HandleEnterExit(e, hit);

    if (pressed) {
        showsFocus_ = false;
        e.Reset();
        e.eligibleForClick = true;
        e.delta = {};
        e.dragging = false;
        // Set before the press handlers run, so one of them can clear it to let the drag begin
        // without the threshold.
        e.useDragThreshold = true;
        e.pressPosition = position;
        // Pressing elsewhere than the selected control drops its focus (a press on a control
        // selects that control in its OnPointerDown).
        if (GetEventHandler<ISelectHandler>(hit) != selected_.get()) SetSelectedGameObject(nullptr);
        GameObject* press = ExecuteHierarchy<IPointerDownHandler>(hit,
                                                                  [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
        // An object that handles only clicks, and has no OnPointerDown, is still remembered as
        // pressed and can be clicked.
        if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
        e.pointerPress = press;
        e.rawPointerPress = hit;
        // The drag target is fixed at the press and keeps receiving the drag after the pointer has
        // left it.
        GameObject* drag = GetEventHandler<IDragHandler>(hit);
        e.pointerDrag = drag;
        if (drag)
            Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) {
                h.OnInitializePotentialDrag(e);
            });
    } else if (down && s.down) {
        if (GameObject* drag = e.pointerDrag.get()) {
            if (!e.dragging &&
                (!e.useDragThreshold || Vec2::Distance(position, e.pressPosition) >= ScaledDragThreshold())) {
                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
                e.dragging = true;
                // A drag taken by another object (a list scrolled from a button) cancels the click.
                if (GameObject* press = e.pointerPress.get(); press && press != drag) {
                    // The pressed object gets its OnPointerUp now, because clearing pointerPress
                    // means the real release will not reach it.
                    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                    e.eligibleForClick = false;
                    e.pointerPress = nullptr;
                    e.rawPointerPress = nullptr;
                }
            }
            // Looked up again because OnBeginDrag may have ended the object. The move that crosses
            // the threshold also sends the first OnDrag.
            if (e.dragging && (e.delta.x != 0 || e.delta.y != 0) && e.pointerDrag)
                Execute<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
        }
    }

    if (released) {
        GameObject* press = e.pointerPress.get();
        if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // The click handler is searched upwards from the object under the release, so pressing a
        // button's label and releasing on its background still counts as one click on the button.
        GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
        if (press && press == clickHandler && e.eligibleForClick) {
            const float now = Time::unscaledTime();
            // Clicks less than 0.3 s apart add up: clicks at 10.0, 10.2 and 10.6 s count 1, 2 and
            // then 1 again.
            e.clickCount = (now - e.clickTime < 0.3f) ? e.clickCount + 1 : 1;
            e.clickTime = now;
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        }
        if (GameObject* drag = e.pointerDrag.get(); drag && e.dragging)
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
        // Cleared only after the release handlers, which can still read the press and drag fields.
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
        e.pointerDrag = nullptr;
        e.dragging = false;
        // A lifted finger no longer hovers, so everything under it gets its exit.
        if (isTouch) HandleEnterExit(e, nullptr);
    }

    // Scrolling goes to whatever is under the pointer, even while another object holds the press.
    if ((scroll.x != 0 || scroll.y != 0) && hit)
        ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(e); });
    s.down = down;
}

void EventSystem::ReleasePointer(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // Repeats the last position with the button up, so the normal release path ends the press and
    // any drag.
    if (it->second.down) ProcessPointer(pointerId, it->second.data.position, false, it->second.data.isTouch);
}

void EventSystem::Process() {
    // Mouse: ignored while the cursor is locked for mouse look (a press then belongs to the game).
    const bool mouseUsable = Input::hasFocus() && Cursor::lockState() != CursorLockMode::Locked;
    if (mouseUsable) {
        const Vec2 pos = Input::mousePosition();
        const bool held = Input::GetMouseButton(MouseButton::Left);
        const Vec2 scroll = Input::mouseScrollDelta();
        if (!held && Input::GetMouseButtonDown(MouseButton::Left)) {
            // Pressed and released within one frame: still a full click.
            ProcessPointer(-1, pos, true, false);
            // The scroll is passed with the second call only, so it is delivered once.
            ProcessPointer(-1, pos, false, false, scroll);
        } else {
            // Runs every frame even without a press, so hover also follows objects that move under
            // a resting mouse.
            ProcessPointer(-1, pos, held, false, scroll);
        }
    } else {
        // Ends a press still in progress when the focus is lost or the cursor becomes locked.
        ReleasePointer(-1);
    }

    // Touches: one pointer per finger, each with its own press, drag and release.
    std::vector<int> live;
    const int n = Input::touchCount();
    for (int i = 0; i < n; ++i) {
        const Touch t = Input::GetTouch(i);
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        auto it = pointers_.find(t.fingerId);
        const bool known = it != pointers_.end() && it->second.down;
        if (ended) {
            if (!known) ProcessPointer(t.fingerId, t.position, true, true);  // tap within a frame
            ProcessPointer(t.fingerId, t.position, false, true);
            // Forgetting the finger means a later touch with the same id starts fresh, without a
            // jump in its delta.
            pointers_.erase(t.fingerId);
        } else {
            ProcessPointer(t.fingerId, t.position, true, true);
            live.push_back(t.fingerId);
        }
    }
    // Fingers that vanished without an end phase are released where they were last seen.
    std::vector<int> gone;
    // Ids are collected first because erasing inside this loop would invalidate its iterator. The
    // test for id >= 0 leaves out the mouse, which is pointer -1.
    for (auto& [id, s] : pointers_)
        if (id >= 0 && std::find(live.begin(), live.end(), id) == live.end()) gone.push_back(id);
    for (int id : gone) {
        ReleasePointer(id);
        pointers_.erase(id);
    }

    ProcessNavigation();
}

void EventSystem::ProcessNavigation() {
    if (!sendNavigationEvents || !Input::hasFocus()) return;
    const float now = Time::unscaledTime();
    struct DirKey {
        Key key;
        MoveDirection dir;
    };
    static constexpr DirKey kKeys[] = {{Key::UpArrow, MoveDirection::Up},
                                       {Key::DownArrow, MoveDirection::Down},
                                       {Key::LeftArrow, MoveDirection::Left},
                                       {Key::RightArrow, MoveDirection::Right}};
    MoveDirection dir = MoveDirection::None;
    // No early exit: when two arrows go down in the same frame, the later one in the table wins,
    // so Up with Right moves right.
    for (const DirKey& k : kKeys)
        if (Input::GetKeyDown(k.key)) {
            dir = k.dir;
            heldDir_ = k.dir;
            nextRepeat_ = now + repeatDelay;
        }
    // Repeats a held arrow. repeatRate is the time between repeats, not a frequency: with a delay
    // of 0.5 and a rate of 0.1, a key pressed at 2.0 s moves then, at about 2.5 and again at about
    // 2.6.
    if (dir == MoveDirection::None && heldDir_ != MoveDirection::None) {
        bool stillHeld = false;
        for (const DirKey& k : kKeys)
            if (k.dir == heldDir_ && Input::GetKey(k.key)) stillHeld = true;
        if (!stillHeld) {
            heldDir_ = MoveDirection::None;
        } else if (now >= nextRepeat_) {
            dir = heldDir_;
            nextRepeat_ = now + repeatRate;
        }
    }
    const bool submit = Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::KeypadEnter) ||
                        Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::E);
    const bool cancel = Input::GetKeyDown(Key::Escape);

    // Keys turn the focus display on; a pointer press turns it off again.
    if (dir != MoveDirection::None || submit || cancel) showsFocus_ = true;
    GameObject* sel = selected_.get();
    const bool selUsable = sel && sel->activeInHierarchy();
    if (dir != MoveDirection::None) {
        if (!selUsable) {
            // The first navigation key only picks where the focus starts.
            GameObject* first = firstSelectedGameObject.get();
            if (!first || !first->activeInHierarchy()) {
                // Used when no start object is set or the one set is inactive; if this finds
                // nothing either, the selection is cleared.
                Selectable* s = ui_.TopmostSelectable();
                first = s ? &s->gameObject() : nullptr;
            }
            SetSelectedGameObject(first);
            return;
        }
        AxisEventData a;
        a.moveDir = dir;
        a.moveVector = dir == MoveDirection::Up     ? Vec2{0, 1}
                       : dir == MoveDirection::Down ? Vec2{0, -1}
                       : dir == MoveDirection::Left ? Vec2{-1, 0}
                                                    : Vec2{1, 0};
        Execute<IMoveHandler>(sel, [&](IMoveHandler& h) { h.OnMove(a); });
        // A move takes precedence, so submit or cancel pressed in the same frame is dropped.
        return;
    }
    if (!selUsable) return;
    if (submit) Execute<ISubmitHandler>(sel, [](ISubmitHandler& h) { h.OnSubmit(); });
    // Read again because OnSubmit may have changed the selection. Unlike submit, cancel climbs the
    // ancestors, which is how Escape on a dropdown row reaches the DropdownList on the list
    // object.
    if (cancel && selected_.get())
        ExecuteHierarchy<ICancelHandler>(selected_.get(), [](ICancelHandler& h) { h.OnCancel(); });
}

}  // namespace ostrel
