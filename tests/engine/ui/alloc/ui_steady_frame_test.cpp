// A steady UI frame allocates nothing: the per-frame layout, the event pass and the overlay
// paint reuse their lists once the menu has been shown a few frames.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/heap_counter.h"
#include "engine/input/input_simulator.h"
#include "engine/render/overlay.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"

using namespace ostrel;

namespace {

// A pause-menu-like screen: a bottom canvas with a HUD line, a top canvas with a vertical
// panel of buttons, a toggle and a slider, one row nested as a horizontal group, and a popup
// canvas sorted above its parent.
void BuildMenu() {
    GameObject& hud = UIFactory::CreateCanvas("Hud", 0);
    UIFactory::CreateText(&hud.transform(), "Subtitle", "Something is on the stairs");
    UIFactory::CreateImage(&hud.transform(), "Crosshair", Color{1, 1, 1, 0.5f});

    GameObject& menu = UIFactory::CreateCanvas("Menu", 10);
    Image& panel = UIFactory::CreatePanel(&menu.transform(), "Pause");
    auto& column = panel.gameObject().AddComponent<VerticalLayoutGroup>();
    column.spacing = 8;
    panel.gameObject().AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    UIFactory::CreateText(&panel.transform(), "Title", "Paused", 40);
    UIFactory::CreateButton(&panel.transform(), "Resume", "Resume");
    UIFactory::CreateToggle(&panel.transform(), "Fxaa", "Smooth edges", true);
    UIFactory::CreateSlider(&panel.transform(), "Sensitivity", 0.1f, 5, 1);
    GameObject& row = UIFactory::CreateUIObject("Row", &panel.transform());
    row.AddComponent<HorizontalLayoutGroup>().spacing = 4;
    UIFactory::CreateButton(&row.transform(), "Menu", "Main menu");
    UIFactory::CreateButton(&row.transform(), "Quit", "Quit");

    GameObject& popup = UIFactory::CreateUIObject("Popup", &panel.transform());
    auto& popupCanvas = popup.AddComponent<Canvas>();
    popupCanvas.overrideSorting = true;
    popupCanvas.sortOrder = 20;
    UIFactory::CreateText(&popup.transform(), "Hint", "Press Esc to go back");
}

TEST(UISteadyFrame, LayoutEventsAndPaintAllocateNothingOnceWarm) {
    ostrel::testing::Harness h;
    Screen::SetSize(1280, 720);
    BuildMenu();
    UIDrawList list;
    // The pointer over the panel, so the event pass does its hover work every frame.
    InputSimulator::SetMousePosition({640, 360});
    auto frame = [&] {
        h.Step();
        list.Clear();
        PaintOverlays(list, 1280, 720);
    };
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_FALSE(list.commands.empty()) << "the menu must actually be painted";

    const uint64_t before = HeapCounter::total();
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(HeapCounter::total() - before, 0u) << "allocations in 60 steady UI frames";
    InputSimulator::ReleaseAll();
}

}  // namespace
