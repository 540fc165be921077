// Sliders, toggles, dropdowns and scroll views driven by simulated pointers, keys and code.
#include "ui_test_util.h"

#include <string>
#include <vector>

namespace ostrel::uitest {
namespace {

// Runs sliders, toggles, dropdowns and scroll views through simulated input and through their
// setters, and checks values, visible parts and recorded notifications. Each derived fixture
// builds its widget, places it in a 1920x1080 window where one canvas unit is one pixel, and steps
// a frame so that rects are settled before pointer positions are taken from them. The slider and
// dropdown fixtures collect notified values in a vector, which lets the tests check that silent or
// unchanged sets report nothing. The pointer helpers step frames themselves, so state can be read
// right after them.
class SliderTest : public UITest {
protected:
    SliderTest() {
        slider = &UIFactory::CreateSlider(root(), "Sensitivity", 0, 10, 5, /*wholeNumbers=*/true);
        Place(*slider, {200, 500}, {634, 60});  // track = 634 - 34 knob = 600 units
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
        h.Step();
        // The handle's centre travels between points 17 units inside either end, from x = 217 to
        // 817, which makes one whole value 60 px.
        track = RectTransform::Of(slider->gameObject()).worldRect();
        track.x += 17;
        track.width -= 34;
    }
    // Fractions below 0 or above 1 are allowed and give points beyond the track: At(1.5f) has x =
    // 1117.
    Vec2 At(float fraction) const { return {track.x + track.width * fraction, track.center().y}; }
    Slider* slider = nullptr;
    Rect track;
    std::vector<float> changes;
};

TEST_F(SliderTest, PressingTheTrackJumpsAndDraggingClampsFiringOncePerChange) {
    MouseDown(At(0.21f));
    EXPECT_FLOAT_EQ(slider->value(), 2);
    // Drag right in small steps, far beyond the end of the track.
    for (float f = 0.21f; f < 1.6f; f += 0.013f) MouseTo(At(f));
    MouseUp();
    EXPECT_FLOAT_EQ(slider->value(), 10);
    ASSERT_FALSE(changes.empty());
    EXPECT_FLOAT_EQ(changes.front(), 2);
    // The drag moves 0.13 of a value at a time, so several moves round to the same number and no
    // whole number is skipped.
    for (size_t i = 1; i < changes.size(); ++i) EXPECT_NE(changes[i], changes[i - 1]) << "fired without a change";
    EXPECT_EQ(changes.size(), 9u) << "2 then 3..10";
    MouseDown(At(-0.5f));  // left of the track
    MouseUp();
    EXPECT_FLOAT_EQ(slider->value(), 10) << "a press outside the slider does nothing";
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotJumpAndArrowsStepWhenSelected) {
    const Vec2 handle = Center(*slider->handleRect);
    MouseDown({handle.x + 10, handle.y});  // off the handle's centre, still on it
    EXPECT_FLOAT_EQ(slider->value(), 5);
    MouseUp();
    // The press that grabbed the handle also selected the slider, which the arrow keys below
    // depend on.
    ASSERT_EQ(EventSystem::current()->currentSelectedGameObject(), &slider->gameObject());
    Tap(Key::RightArrow);
    EXPECT_FLOAT_EQ(slider->value(), 6);
    Tap(Key::LeftArrow);
    Tap(Key::LeftArrow);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    // The list starts at 6, so the press on the handle reported nothing.
    EXPECT_EQ(changes, (std::vector<float>{6, 5, 4}));
}

TEST_F(SliderTest, CodeSetsFireLikeTheUserAndTheRangeClamps) {
    slider->SetValue(7.4f);
    EXPECT_FLOAT_EQ(slider->value(), 7) << "whole numbers round";
    slider->SetValue(7);
    slider->SetValueWithoutNotify(3);
    slider->SetValue(42);
    // Only two of the four sets report: 7.4 as 7, and 42 clamped to 10. The repeat of 7 and the
    // silent 3 leave no entry.
    EXPECT_EQ(changes, (std::vector<float>{7, 10}));
    slider->SetMaxValue(8);
    // Lowering the maximum pulls the current 10 down to 8 and counts as a change, so it is
    // reported.
    EXPECT_FLOAT_EQ(slider->value(), 8);
    EXPECT_EQ(changes.back(), 8);
    h.Step();
    EXPECT_NEAR(slider->handleRect->worldRect().center().x, At(1.0f).x, 0.01f) << "handle at the top of the range";
}

TEST_F(UITest, SettingAToggleFromCodeFiresItsHandlerAndAClickFlipsIt) {
    Toggle& t = UIFactory::CreateToggle(root(), "Sound", "Sound", false);
    Place(t, {100, 100}, {400, 60});
    std::vector<bool> seen;
    t.onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    h.Step();
    t.SetIsOn(true);
    t.SetIsOn(true);  // unchanged: no event, as for a click that changes nothing
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    EXPECT_TRUE(t.graphic->enabled) << "the check mark shows";
    // The silent setter hides the check mark but adds nothing to seen, and it leaves the toggle
    // off so that the click turns it on.
    t.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(t.graphic->enabled);
    Click(Center(t));
    EXPECT_TRUE(t.isOn());
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

class DropdownTest : public UITest {
protected:
    DropdownTest() {
        dropdown = &UIFactory::CreateDropdown(root(), "TextLanguage",
                                              {"Auto - English", "Русский", "English", "Español", "Português (Br)"});
        Place(*dropdown, {700, 700}, {420, 60});
        dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
        h.Step();
    }
    // Centre of list entry i while the list is open.
    Vec2 Entry(int i) {
        // The list object goes away after closing, so the entry is looked up afresh on each call.
        // ASSERT_ macros need a void function, so EXPECT_ records the failure and the null checks
        // return a zero point instead of dereferencing.
        GameObject* list = dropdown->listObject();
        EXPECT_NE(list, nullptr);
        Transform* item = list ? list->transform().Find("Viewport/Content/Item " + std::to_string(i)) : nullptr;
        EXPECT_NE(item, nullptr);
        return item ? RectTransform::Of(item->gameObject()).worldRect().center() : Vec2{};
    }
    Dropdown* dropdown = nullptr;
    std::vector<int> changes;
};

TEST_F(DropdownTest, ChoosingEntryThreeFiresThreeAndClosesTheList) {
    Click(Center(*dropdown));
    ASSERT_TRUE(dropdown->IsExpanded());
    Click(Entry(3));
    EXPECT_EQ(changes, (std::vector<int>{3}));
    EXPECT_EQ(dropdown->value(), 3);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->captionText->text, "Español");
    // IsExpanded turns false with the choice, but the list object may last until the next frame,
    // so it is checked after a step.
    h.Step();
    EXPECT_EQ(dropdown->listObject(), nullptr);
}

TEST_F(DropdownTest, RelabelledEntriesShowAfterRefreshShownValue) {
    dropdown->SetValue(0);
    EXPECT_TRUE(changes.empty()) << "already 0";
    dropdown->options[0].text = "Авто - Русский";
    EXPECT_EQ(dropdown->captionText->text, "Auto - English") << "shown text changes only on refresh";
    dropdown->RefreshShownValue();
    EXPECT_EQ(dropdown->captionText->text, "Авто - Русский");
    dropdown->SetValue(4);
    dropdown->SetValue(99);  // clamped to the last entry: no change
    // Five options give a last index of 4, so 99 becomes the value already held.
    EXPECT_EQ(changes, (std::vector<int>{4}));
    EXPECT_EQ(dropdown->captionText->text, "Português (Br)");
}

TEST_F(DropdownTest, AClickOutsideOrEscapeClosesTheListWithoutAChoice) {
    Button& other = UIFactory::CreateButton(root(), "Other", "Other");
    Place(other, {100, 100}, {200, 60});
    int otherClicks = 0;
    other.onClick.AddListener([&] { ++otherClicks; });
    Click(Center(*dropdown));
    ASSERT_TRUE(dropdown->IsExpanded());
    Click(Center(other));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(otherClicks, 0) << "the closing click is not passed through";
    Click(Center(*dropdown));
    ASSERT_TRUE(dropdown->IsExpanded());
    Tap(Key::DownArrow);  // focus moves inside the list only
    Tap(Key::Escape);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_TRUE(changes.empty());
    // Keyboard choice: open with Return, move down twice, choose with Return.
    EventSystem::current()->SetSelectedGameObject(&dropdown->gameObject());
    Tap(Key::Return);
    ASSERT_TRUE(dropdown->IsExpanded());
    // The value is still 0, so focus starts on that entry and two steps down reach entry 2.
    Tap(Key::DownArrow);
    Tap(Key::DownArrow);
    Tap(Key::Return);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(DropdownTest, LeavingTheSceneWithTheListOpenLeavesNothingBehind) {
    Click(Center(*dropdown));
    ASSERT_TRUE(dropdown->IsExpanded());
    h.RegisterScene(1, "Menu", [] { UIFactory::CreateCanvas("MenuCanvas"); });
    h.LoadScene(1);
    // The load removes the old scene's dropdown together with its open list, so the fixture's
    // pointers into that scene must not be used after this.
    h.Step(2);
    EXPECT_TRUE(FindObjectsOfType<DropdownList>(true).empty());
    EXPECT_TRUE(FindObjectsOfType<Dropdown>(true).empty());
    Click({960, 540});  // events keep flowing in the new scene
    EXPECT_TRUE(changes.empty());
}

class ScrollTest : public UITest {
protected:
    ScrollTest() {
        GameObject& frame = UIFactory::CreateUIObject("Frame", root());
        Place(RectTransform::Of(frame), {400, 200}, {800, 500});
        scroll = &UIFactory::CreateScrollView(&frame.transform(), "Document");
        content = scroll->content.get();
        // 2000 units in a frame 500 high leave 1500 to scroll. The vertical normalized position is
        // 1 at the top and 0 at the bottom.
        content->sizeDelta = {0, 2000};
        Button& b = UIFactory::CreateButton(&content->transform(), "Link", "Link");
        RectTransform& br = RectTransform::Of(b.gameObject());
        br.anchorMin = br.anchorMax = {0.5f, 1};
        br.anchoredPosition = {0, -100};
        b.onClick.AddListener([this] { ++linkClicks; });
        link = &b;
        h.Step();
    }
    // Zero with the content at its top, growing to 1500 at the bottom as the content's upper edge
    // rises past the viewport's.
    float ContentTopOffset() { return content->worldRect().yMax() - scroll->viewport->worldRect().yMax(); }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* link = nullptr;
    int linkClicks = 0;
};

TEST_F(ScrollTest, TheWheelScrollsAndClampsAtTheEnds) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    const Vec2 inside = Center(*scroll);
    InputSimulator::SetMousePosition(inside);
    InputSimulator::ScrollWheel({0, -2});  // towards the player: further down the text
    h.Step();
    EXPECT_NEAR(ContentTopOffset(), 2 * scroll->scrollSensitivity, 0.01f);
    for (int i = 0; i < 60; ++i) {
        InputSimulator::ScrollWheel({0, -3});
        h.Step();
    }
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_NEAR(content->worldRect().yMin(), scroll->viewport->worldRect().yMin(), 0.01f) << "bottom edge stops";
    InputSimulator::ScrollWheel({0, 100});
    h.Step();
    EXPECT_NEAR(ContentTopOffset(), 0, 0.01f) << "top edge stops";
}

TEST_F(ScrollTest, ScrollingToTopFromCodeAndDraggingTheContent) {
    int events = 0;
    scroll->onValueChanged.AddListener([&](Vec2) { ++events; });
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    // Setting the position from code notifies at once, before a frame is stepped.
    EXPECT_EQ(events, 1);
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(ContentTopOffset(), 0, 0.01f);
    EXPECT_EQ(events, 2);

    // Drag the content up by 300 px starting on the link: scrolls, and the link is not clicked.
    const Vec2 start = Center(*link);
    MouseDown(start);
    // Ten frames of 30 px carry the pointer past the viewport's upper edge, and the drag still has
    // to follow it.
    for (int i = 1; i <= 10; ++i) MouseTo({start.x, start.y + 30.0f * i});
    EXPECT_NEAR(ContentTopOffset(), 300, 0.5f) << "the content follows the pointer exactly";
    MouseUp();
    EXPECT_EQ(linkClicks, 0);
    const float released = ContentTopOffset();
    h.Step(5);
    EXPECT_GT(ContentTopOffset(), released) << "it glides on after a fast release";
    // Ends the glide, so that leftover speed cannot move the content away from the position set
    // next.
    scroll->StopMovement();
    // Content outside the viewport is clipped for the pointer too.
    scroll->SetVerticalNormalizedPosition(0);
    h.Step();
    const Vec2 hidden = Center(*link);
    // With the content 1500 up and the link only about 100 below its top, the link lies far above
    // the viewport.
    EXPECT_GT(hidden.y, scroll->viewport->worldRect().yMax());
    Click(hidden);
    EXPECT_EQ(linkClicks, 0);
}

TEST_F(ScrollTest, TheScrollbarFollowsAndMovesTheView) {
    Scrollbar* bar = scroll->verticalScrollbar.get();
    ASSERT_NE(bar, nullptr);
    // The bar's size is the visible share of the content: 500 of 2000 = 0.25.
    EXPECT_NEAR(bar->size(), 500.0f / 2000.0f, 1e-3f);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    bar->SetValue(0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-3f);
    // Pressing the bottom of the track brings the handle there.
    const Rect track = RectTransform::Of(bar->gameObject()).worldRect();
    MouseDown({track.center().x, track.yMin() + 5});
    MouseUp();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace ostrel::uitest
