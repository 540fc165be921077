// engine/ui/selectable.h — the base of every control that can be pressed or focused.
// A Selectable tints its targetGraphic by state (normal, highlighted under the mouse, pressed,
// selected by keyboard/gamepad or a press, disabled), fading over colors.fadeDuration of
// unscaled time; when it is not interactable its other graphics are drawn dimmed as well.
// `interactable` may be assigned any time; IsInteractable() also honours enclosing
// CanvasGroups. Arrow keys / d-pad move the selection to the nearest selectable in that
// direction on the same canvas layer (Automatic) or to the explicit neighbours.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace ostrel {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
    Color normalColor, highlightedColor, pressedColor, selectedColor, disabledColor;
    float fadeDuration = 0.1f;  // unscaled seconds
    // The game theme's tints.
    static ColorBlock Default();
};

enum class NavigationMode { None, Automatic, Explicit };

class Selectable;

struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;  // Explicit
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    Selectable();

    bool interactable = true;
    Ref<Graphic> targetGraphic;  // defaults to the first Graphic on this object
    ColorBlock colors;
    Navigation navigation;

    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    // Gives this control the keyboard/gamepad focus.
    void Select();
    bool isSelected() const { return hasSelection_; }

    // The control the selection moves to from here in `dir` (nullptr if none).
    Selectable* FindSelectable(MoveDirection dir) const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnMove(AxisEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    // Shows the pressed tint for a moment (keyboard submit).
    void FlashPressed();
    void UpdateVisual(bool instant);
    bool isPointerDown_ = false;
    bool isPointerInside_ = false;
    bool hasSelection_ = false;

private:
    float flashUntil_ = -1;
    bool updatedOnce_ = false;  // the first Update snaps to the state's colour (set-up is done)
};

}  // namespace ostrel
