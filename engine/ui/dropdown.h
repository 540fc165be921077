// engine/ui/dropdown.h — a control that shows one of several options and opens a list.
// `options` holds editable entries: change their text (a language switch) and call
// RefreshShownValue() to show the new caption. value() is the chosen index; SetValue fires
// onValueChanged(index) when it changed — the same as choosing from the list — and
// SetValueWithoutNotify does not. A click (or Return / gamepad A) opens the list over
// everything else; choosing an entry or clicking anywhere outside the list closes it, as do
// Escape / gamepad B. While open, the arrows move between entries.
#pragma once

#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace ostrel {

class Text;

struct OptionData {
    std::string text;
    TexturePtr image;  // optional, not drawn by the default list
};

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    std::vector<OptionData> options;
    Ref<Text> captionText;
    UIEvent<int> onValueChanged;
    float itemHeight = 0;     // list row height, canvas units (0 = the theme's control height)
    int maxVisibleItems = 7;  // more entries scroll

    int value() const { return value_; }
    // Clamped to the options (0 when there are none).
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    // Shows options[value].text in captionText.
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& texts);

    void Show();
    void Hide();
    bool IsExpanded() const { return bool(list_); }
    // The open list's object (nullptr when closed) — tests and tools reach the entries there.
    GameObject* listObject() const { return list_.get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void OnCancel() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class DropdownList;
    void Set(int v, bool notify);
    void Choose(int index);
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

// The component on an open list: closes it on Escape from any of its entries.
class DropdownList final : public Component, public ICancelHandler {
public:
    Ref<Dropdown> owner;
    void OnCancel() override {
        if (Dropdown* d = owner.get()) d->OnCancel();
    }
};

}  // namespace ostrel
