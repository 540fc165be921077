// engine/ui/event_trigger.h — binds callbacks to the pointer events of one UI object.
// Scenes use it to wire behaviour operations (a touch joystick's Move, OnStartMoving, ...) to
// pointer down, begin drag, drag, end drag, up, click, enter, exit and scroll of a widget
// without writing a handler class. The object needs a raycast-target graphic (or a child with
// one) to be hit.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

namespace ostrel {

enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Scroll,
};

class EventTrigger final : public Component,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IInitializePotentialDragHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler,
                           public IScrollHandler {
public:
    using Callback = std::function<void(PointerEventData&)>;
    // Adds a callback for one event type (several per type run in order).
    void AddListener(EventTriggerType type, Callback callback);
    void RemoveAllListeners();

    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Fire(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
    void OnScroll(PointerEventData& e) override { Fire(EventTriggerType::Scroll, e); }

private:
    void Fire(EventTriggerType type, PointerEventData& e);
    struct Entry {
        EventTriggerType type;
        Callback callback;
    };
    std::vector<Entry> entries_;
};

}  // namespace ostrel
