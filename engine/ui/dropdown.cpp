/*
 * Keeps a chosen index within the options and builds the popup list from scratch at each opening.
 * Show puts two layers under the root canvas, a clear blocker and the list above it, and fills the
 * list with one button per option. A row's click runs Choose, which stores the index and closes
 * the list; a click on the blocker or a cancel closes it without a choice. Hide drops both layers,
 * and list_ doubles as the open flag, so the paths that open or close the list check or clear it.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_factory.h"

namespace ostrel {

namespace {
// The blocker sits one step below the list, so rows get the pointer first and the rest of the
// screen falls to the blocker.
constexpr int kBlockerSortOrder = 29999;  // above every game canvas
constexpr int kListSortOrder = 30000;
}  // namespace

void Dropdown::Set(int v, bool notify) {
    const int n = int(options.size());
    // With three options a request for 5 becomes 2 and one for -1 becomes 0; the empty case is
    // split off because clamp needs an upper bound no lower than the lower one.
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    const bool changed = v != value_;
    value_ = v;
    // Runs even when the index stays the same, since the option's text may have changed, and
    // before the event, so listeners see the new value and caption.
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::RefreshShownValue() {
    // Callers can shorten options directly, which may leave value_ past the end; the caption is
    // then empty.
    if (Text* t = captionText.get())
        t->text = (value_ >= 0 && value_ < int(options.size())) ? options[size_t(value_)].text : std::string();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& s : texts) options.push_back({s, nullptr});
    // Needed when the first options arrive: index 0 then gains a text without value_ changing.
    RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable() || !isActiveAndEnabled()) return;
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::OnSubmit() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    FlashPressed();
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::OnCancel() {
    if (IsExpanded()) {
        Hide();
        // The focus was on a row of the list that is going away, so it returns to the control.
        Select();
    }
}

void Dropdown::Choose(int index) {
    Set(index, true);
    Hide();
    // Listeners of onValueChanged have already run and may have disabled this control, hence the
    // check.
    if (isActiveAndEnabled()) Select();
}

void Dropdown::Show() {
    if (IsExpanded() || !isActiveAndEnabled() || options.empty()) return;
    Canvas* c = RectTransform::Of(gameObject()).canvas();
    Canvas* root = c ? c->rootCanvas() : nullptr;
    if (!root) return;
    const Theme& th = Theme::current();
    const float rowH = itemHeight > 0 ? itemHeight : th.controlHeight;
    // The callbacks below hold this reference instead of a plain pointer and test it before use,
    // as the dropdown may be gone when they run.
    Ref<Dropdown> self(this);

    // A transparent full-screen layer under the list: a click on it closes the list.
    GameObject& blocker = UIFactory::CreateUIObject("Dropdown Blocker", &root->transform());
    Canvas& bc = blocker.AddComponent<Canvas>();
    bc.overrideSorting = true;
    bc.sortOrder = kBlockerSortOrder;
    RectTransform::Of(blocker).Stretch();
    Image& shade = blocker.AddComponent<Image>();
    shade.color = Color::Clear();
    EventTrigger& trigger = blocker.AddComponent<EventTrigger>();
    trigger.AddListener(EventTriggerType::PointerClick, [self](PointerEventData&) {
        if (Dropdown* d = self.get()) d->Hide();
    });
    blocker_ = &blocker;

    GameObject& list = UIFactory::CreateUIObject("Dropdown List", &root->transform());
    Canvas& lc = list.AddComponent<Canvas>();
    lc.overrideSorting = true;
    lc.sortOrder = kListSortOrder;
    list.AddComponent<DropdownList>().owner = self;
    Image& panel = list.AddComponent<Image>();
    panel.texture = th.popupTexture;
    panel.type = ImageType::Sliced;
    panel.border = {th.borderPixels, th.borderPixels, th.borderPixels, th.borderPixels};
    list_ = &list;

    // Place the list under the control (above it when the screen ends first), same width.
    const RectGeometry rootGeom = root->rectTransform().geometry();
    const Rect own = RectTransform::Of(gameObject()).worldRect();
    // The control's screen corners are converted to the root canvas's units, because the list is a
    // child of that canvas and not of the control.
    const Vec2 bl = rootGeom.ScreenToLocal(own.min()), tr = rootGeom.ScreenToLocal(own.max());
    // At least one row is shown: 12 options with a limit of 7 give 7 rows, and at a row height of
    // 40 the list is 7 * 40 + 8 = 288 units high.
    const int visible = std::min(int(options.size()), std::max(1, maxVisibleItems));
    const float pad = 4.0f;
    const float height = float(visible) * rowH + pad * 2;
    RectTransform& lrt = RectTransform::Of(list);
    lrt.anchorMin = lrt.anchorMax = {0.5f, 0.5f};
    lrt.sizeDelta = {tr.x - bl.x, height};
    // With the root's lower edge at -540 and the control's at -300, a list 288 high would reach
    // -588, so it opens upwards from the control's top edge instead.
    if (bl.y - height >= rootGeom.local.y) {
        lrt.pivot = {0, 1};
        lrt.anchoredPosition = {bl.x, bl.y};
    } else {
        lrt.pivot = {0, 0};
        lrt.anchoredPosition = {bl.x, tr.y};
    }

    ScrollRect& sr = list.AddComponent<ScrollRect>();
    GameObject& viewport = UIFactory::CreateUIObject("Viewport", &list.transform());
    RectTransform::Of(viewport).Stretch(pad);
    viewport.AddComponent<RectMask2D>();
    Image& vpImg = viewport.AddComponent<Image>();
    vpImg.color = Color::Clear();
    GameObject& content = UIFactory::CreateUIObject("Content", &viewport.transform());
    RectTransform& crt = RectTransform::Of(content);
    // Anchors and pivot on the top edge make the content hang down from the top of the viewport,
    // as wide as the viewport and tall enough for every row.
    crt.anchorMin = {0, 1};
    crt.anchorMax = {1, 1};
    crt.pivot = {0.5f, 1};
    crt.sizeDelta = {0, float(options.size()) * rowH};
    crt.anchoredPosition = {};
    VerticalLayoutGroup& vg = content.AddComponent<VerticalLayoutGroup>();
    vg.childForceExpandWidth = true;
    sr.viewport = &RectTransform::Of(viewport);
    sr.content = &crt;

    GameObject* current = nullptr;
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject& item = UIFactory::CreateUIObject("Item " + std::to_string(i), &content.transform());
        LayoutElement& le = item.AddComponent<LayoutElement>();
        le.preferredHeight = rowH;
        Image& bg = item.AddComponent<Image>();
        Button& b = item.AddComponent<Button>();
        b.targetGraphic = &bg;
        // Rows are invisible until hovered or focused: the tints light them up.
        b.colors.normalColor = Color{1, 1, 1, 0};
        b.colors.highlightedColor = Color{th.accentColor.r, th.accentColor.g, th.accentColor.b, 0.55f};
        b.colors.selectedColor = Color{th.accentColor.r, th.accentColor.g, th.accentColor.b, 0.40f};
        b.colors.pressedColor = Color{th.accentBrightColor.r, th.accentBrightColor.g, th.accentBrightColor.b, 0.7f};
        bg.color = Color::White();
        const int index = int(i);
        b.onClick.AddListener([self, index] {
            if (Dropdown* d = self.get()) d->Choose(index);
        });
        Text& label = UIFactory::CreateText(&item.transform(), "Label", options[i].text);
        // Moves the text to the right to leave room for the checkmark.
        RectTransform::Of(label.gameObject()).SetOffsetMin({th.textInset + th.checkBoxSize * 0.6f, 0});
        label.wordWrap = false;
        label.bestFit = true;
        if (index == value_) {
            GameObject& mark = UIFactory::CreateUIObject("Checkmark", &item.transform());
            RectTransform& mrt = RectTransform::Of(mark);
            mrt.anchorMin = mrt.anchorMax = {0, 0.5f};
            mrt.pivot = {0, 0.5f};
            mrt.sizeDelta = {th.checkBoxSize * 0.55f, th.checkBoxSize * 0.55f};
            mrt.anchoredPosition = {th.textInset * 0.5f, 0};
            Image& mi = mark.AddComponent<Image>();
            mi.texture = th.checkTexture;
            // The mark must not take the pointer from the row beneath it.
            mi.raycastTarget = false;
            current = &item;
        }
    }
    // The new rows have to be laid out before the scroll position is set, since that depends on
    // the sizes of content and viewport.
    Canvas::ForceUpdateCanvases();
    if (value_ >= maxVisibleItems) {
        // Position 1 is the top and 0 the bottom: entry 10 of 20 gives 1 - 10/19, about 0.47. The
        // max avoids a division by zero with a single option.
        sr.SetVerticalNormalizedPosition(1.0f - float(value_) / float(std::max(1, int(options.size()) - 1)));
    }
    // Focus starts on the chosen row, so the arrow keys move from there.
    if (current)
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(current);
}

void Dropdown::Hide() {
    if (!Engine::exists()) return;  // the engine is tearing down: everything goes anyway
    // Deactivate at once (no more hits this frame), destroy at the end of the frame.
    for (Ref<GameObject>* r : {&list_, &blocker_}) {
        GameObject* o = r->get();
        // Skips a layer whose destruction has already begun, for example when its canvas is
        // destroyed along with the control.
        if (o && !o->isDestroying()) {
            o->SetActive(false);
            Destroy(o);
        }
    }
    // Clearing the references now makes IsExpanded false at once, so Show can open a new list
    // before the old objects are gone, and a second Hide does nothing.
    list_ = nullptr;
    blocker_ = nullptr;
}

void Dropdown::OnDisable() {
    // The list hangs under the root canvas, so it would stay open if disabling the control did not
    // close it here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnDestroy() { Hide(); }

}  // namespace ostrel
