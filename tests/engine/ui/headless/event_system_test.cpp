// Pointer routing through simulated mouse and touch input, and keyboard navigation.
#include "ui_test_util.h"

#include "engine/render/overlay.h"

#include <string>
#include <vector>

namespace ostrel::uitest {
namespace {

// Sends simulated mouse, touch and key input through whole frames and checks which widget reacts
// and what state it shows. Most tests share one button at a fixed place and a counter raised by
// its click listener, so a test moves or presses the pointer and reads the counter. Two tests
// build their own widgets: one follows two fingers on two touch areas, the other moves the
// selection with the arrow keys. Changes to the widget tree are mostly followed by a step before
// the next input, so that the input meets the updated screen.
class ButtonClicks : public UITest {
protected:
    // The base fixture is constructed first, so the harness and the root canvas can be used here.
    // The final step runs one frame with the button in place before a test sends input.
    ButtonClicks() {
        button = &UIFactory::CreateButton(root(), "Play", "Play");
        Place(*button, {100, 100}, {300, 80});
        button->onClick.AddListener([this] { ++clicks; });
        h.Step();
    }
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonClicks, AClickCallsOnClickOnce) {
    Click(Center(*button));
    EXPECT_EQ(clicks, 1);
    // Three idle frames would expose a click that fires again from leftover pointer state.
    h.Step(3);
    EXPECT_EQ(clicks, 1) << "no repeat while nothing is pressed";
}

TEST_F(ButtonClicks, ANotInteractableButtonIgnoresClicksAndLooksDisabled) {
    button->interactable = false;
    h.Step();
    Click(Center(*button));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
    EXPECT_LT(button->targetGraphic->tint().a, 1.0f) << "the disabled tint fades the background";
    // The count of 1 below also shows that the click made while disabled was dropped, not kept for
    // later.
    button->interactable = true;
    Click(Center(*button));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, AButtonUnderAnInactiveParentReceivesNothing) {
    GameObject& panel = UIFactory::CreateUIObject("Panel", root());
    // The panel covers the whole root, so the button stays at the same screen position under it
    // and the same click point applies.
    RectTransform::Of(panel).Stretch();
    button->transform().SetParent(&panel.transform(), false);
    // Only the parent is switched off. The button's own active flag is untouched, so the test
    // covers inherited inactivity.
    panel.SetActive(false);
    Click(Center(*button));
    EXPECT_EQ(clicks, 0);
    panel.SetActive(true);
    h.Step();
    Click(Center(*button));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, AWidgetOnTopShieldsTheButtonUnlessItIsNoRaycastTarget) {
    Image& cover = UIFactory::CreateImage(root(), "Cover", Color{0, 0, 0, 0.5f});
    // The cover spans 50 to 550 on both axes and so contains the button, which spans 100 to 400 by
    // 100 to 180. It is created later under the same parent and lies on top.
    Place(cover, {50, 50}, {500, 500});
    h.Step();
    Click(Center(*button));
    EXPECT_EQ(clicks, 0);
    // The cover is still drawn, but the pointer now passes through it to the button.
    cover.raycastTarget = false;
    h.Step();
    Click(Center(*button));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, ReleasingAwayFromTheButtonIsNoClick) {
    MouseDown(Center(*button));
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    // This point is far outside the button, so the press begins on the button and ends elsewhere.
    MouseTo({1500, 900});
    MouseUp();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClicks, HoverHighlightsAndReturnClicksTheSelectedButton) {
    MouseTo(Center(*button));
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Highlighted);
    MouseTo({1800, 1000});
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal);
    // The selection is set directly and the pointer is elsewhere, so the click counted below can
    // come only from the key.
    EventSystem::current()->SetSelectedGameObject(&button->gameObject());
    Tap(Key::Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, APressedButtonKeepsTheFocusButOnlyKeysLightItUp) {
    Click(Center(*button));
    // Moving the pointer away removes the hover highlight, which would otherwise hide whether the
    // focus itself is shown.
    MouseTo({1800, 1000});
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), &button->gameObject());
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal);
    Tap(Key::Space);  // the focus is there for the keyboard
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed) << "a short press flash";
    // The press state set by a key has no release to end it, so it runs out with time. After 0.3
    // seconds the button shows that it is selected.
    h.StepSeconds(0.3);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Selected);
}

TEST_F(ButtonClicks, CanvasGroupsFadeBlockOrDisableAWholePanel) {
    GameObject& panel = UIFactory::CreateUIObject("Panel", root());
    RectTransform::Of(panel).Stretch();
    Image& backdrop = UIFactory::CreateImage(&panel.transform(), "Backdrop", Color{0, 0, 0, 0.5f});
    backdrop.transform().SetParent(&panel.transform(), false);
    button->transform().SetParent(&panel.transform(), false);  // drawn above the backdrop
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    group.interactable = false;
    h.Step();
    Click(Center(*button));
    EXPECT_EQ(clicks, 0);
    // The group overrides the button, whose own interactable flag is still true.
    EXPECT_FALSE(button->IsInteractable());
    group.interactable = true;
    group.blocksRaycasts = false;  // the pointer passes through the whole panel
    h.Step();
    // Nothing is hit, neither the button nor the backdrop, because the flag covers all children of
    // the panel.
    EXPECT_EQ(EventSystem::current()->RaycastTop(Center(*button)), nullptr);
    group.blocksRaycasts = true;
    // Fading does not stop input: the click below still counts at half alpha.
    group.alpha = 0.5f;
    h.Step();
    Click(Center(*button));
    EXPECT_EQ(clicks, 1);
    UIDrawList list;
    PaintOverlays(list, 1920, 1080);
    ASSERT_FALSE(list.vertices.empty());
    EXPECT_NEAR(list.vertices.front().color.a, 0.25f, 1e-4f) << "the backdrop's 0.5 times the group's 0.5";
}

// Records what one touch area receives.
struct Recorder {
    // The three lists grow together, so one index describes one event: its name, its pointer and
    // its position.
    std::vector<std::string> events;
    std::vector<int> ids;
    std::vector<Vec2> positions;
    // The listeners hold a pointer to this recorder, so it must stay at the same address while the
    // trigger can still fire.
    void Wire(EventTrigger& t) {
        // Builds one listener for each event name. The names are string literals, so keeping only
        // the pointer is enough.
        auto rec = [this](const char* name) {
            return [this, name](PointerEventData& e) {
                events.push_back(name);
                ids.push_back(e.pointerId);
                positions.push_back(e.position);
            };
        };
        t.AddListener(EventTriggerType::PointerDown, rec("down"));
        t.AddListener(EventTriggerType::BeginDrag, rec("begin"));
        t.AddListener(EventTriggerType::Drag, rec("drag"));
        t.AddListener(EventTriggerType::PointerUp, rec("up"));
        t.AddListener(EventTriggerType::EndDrag, rec("end"));
    }
};

TEST_F(UITest, TwoFingersDriveTwoWidgetsAtOnce) {
    Image& left = UIFactory::CreateImage(root(), "MoveArea", Color{1, 1, 1, 0.1f});
    Place(left, {0, 0}, {960, 1080});
    Image& right = UIFactory::CreateImage(root(), "LookArea", Color{1, 1, 1, 0.1f});
    Place(right, {960, 0}, {960, 1080});
    Recorder l, r;
    l.Wire(left.gameObject().AddComponent<EventTrigger>());
    r.Wire(right.gameObject().AddComponent<EventTrigger>());
    h.Step();

    InputSimulator::BeginTouch(0, {300, 300});
    InputSimulator::BeginTouch(1, {1500, 500});
    h.Step();
    InputSimulator::MoveTouch(0, {340, 300});  // beyond the drag threshold
    InputSimulator::MoveTouch(1, {1500, 560});
    h.Step();
    // Only finger 0 moves in this frame, so the left area gets a second drag and the right one
    // does not.
    InputSimulator::MoveTouch(0, {400, 320});
    h.Step();
    InputSimulator::EndTouch(1);
    h.Step();
    InputSimulator::EndTouch(0);
    h.Step();

    // The first move past the threshold gives both "begin" and "drag", and later moves give only
    // "drag". On release, "up" comes before "end".
    const std::vector<std::string> leftWant{"down", "begin", "drag", "drag", "up", "end"};
    const std::vector<std::string> rightWant{"down", "begin", "drag", "up", "end"};
    EXPECT_EQ(l.events, leftWant);
    EXPECT_EQ(r.events, rightWant);
    for (int id : l.ids) EXPECT_EQ(id, 0);
    for (int id : r.ids) EXPECT_EQ(id, 1);
    EXPECT_EQ(l.positions[3], (Vec2{400, 320})) << "events carry the finger's screen position";
    EXPECT_EQ(r.positions[2], (Vec2{1500, 560}));
}

TEST_F(UITest, ArrowKeysMoveTheSelectionAndEnterSubmits) {
    std::vector<Button*> buttons;
    std::vector<int> clicks(3, 0);
    for (int i = 0; i < 3; ++i) {
        Button& b = UIFactory::CreateButton(root(), "B" + std::to_string(i), "B");
        // y grows upwards, so the buttons at 700, 600 and 500 run from top to bottom.
        Place(b, {800, 700.0f - i * 100}, {300, 80});
        b.onClick.AddListener([&clicks, i] { ++clicks[size_t(i)]; });
        buttons.push_back(&b);
    }
    buttons[1]->interactable = false;  // skipped by navigation
    h.Step();
    EventSystem* es = EventSystem::current();
    Tap(Key::DownArrow);
    EXPECT_EQ(es->currentSelectedGameObject(), &buttons[0]->gameObject()) << "the first key picks the top";
    Tap(Key::DownArrow);
    // From the top button, one press lands on the third, because the disabled second one is passed
    // over.
    EXPECT_EQ(es->currentSelectedGameObject(), &buttons[2]->gameObject());
    EXPECT_EQ(buttons[2]->currentSelectionState(), SelectionState::Selected);
    Tap(Key::Return);
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 1}));
    Tap(Key::UpArrow);
    EXPECT_EQ(es->currentSelectedGameObject(), &buttons[0]->gameObject());
    // The button is still the last one selected when it is switched off, so Return must neither
    // click it nor fall through to another button.
    buttons[0]->gameObject().SetActive(false);
    Tap(Key::Return);
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 1})) << "an inactive selection submits nothing";
}

}  // namespace
}  // namespace ostrel::uitest
