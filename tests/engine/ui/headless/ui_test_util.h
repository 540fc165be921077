// Shared set-up of the UI tests: a harness, a 1920×1080 window, a canvas, pointer helpers.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input_simulator.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"

namespace ostrel::uitest {

class UITest : public ::testing::Test {
protected:
    UITest() {
        Screen::SetSize(1920, 1080);
        canvas = &UIFactory::CreateCanvas("Canvas");
    }
    ~UITest() override { InputSimulator::ReleaseAll(); }

    Transform* root() { return &canvas->transform(); }
    static Vec2 Center(Component& c) { return RectTransform::Of(c.gameObject()).worldRect().center(); }

    // A full mouse click at `p`: move there, press (one frame), release (one frame).
    void Click(Vec2 p) {
        InputSimulator::SetMousePosition(p);
        InputSimulator::PressMouseButton(MouseButton::Left);
        h.Step();
        InputSimulator::ReleaseMouseButton(MouseButton::Left);
        h.Step();
    }
    void MouseTo(Vec2 p) {
        InputSimulator::SetMousePosition(p);
        h.Step();
    }
    void MouseDown(Vec2 p) {
        InputSimulator::SetMousePosition(p);
        InputSimulator::PressMouseButton(MouseButton::Left);
        h.Step();
    }
    void MouseUp() {
        InputSimulator::ReleaseMouseButton(MouseButton::Left);
        h.Step();
    }
    void Tap(Key k) {
        InputSimulator::TapKey(k);
        h.Step(2);
    }
    // A panel-sized box at a given place on the canvas (reference pixels from the bottom-left).
    static RectTransform& Place(Component& c, Vec2 bottomLeft, Vec2 size) {
        RectTransform& rt = RectTransform::Of(c.gameObject());
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = bottomLeft;
        rt.sizeDelta = size;
        return rt;
    }

    ostrel::testing::Harness h;
    GameObject* canvas = nullptr;
};

}  // namespace ostrel::uitest
