// The input snapshot's mutators: edges, focus, touches, simulator commands and axes.
#include "engine/input/input_state.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace ostrel {

namespace {

// Keyboard axis smoothing: units per second towards the pressed direction and back to rest.
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;
// Mouse pixels to "Mouse X"/"Mouse Y" units.
constexpr float kMouseAxisScale = 0.1f;
// Wheel notches to "Mouse ScrollWheel" units.
constexpr float kScrollAxisScale = 0.1f;
// Sticks: radial dead zones, and the right stick's full-deflection turn rate in "Mouse X"
// units per second (the player turns "Mouse X" x sensitivity x 0.5 degrees, so with the
// default sensitivity of 4 a full deflection turns 150 degrees per second).
constexpr float kLeftStickDeadZone = 0.2f;
constexpr float kRightStickDeadZone = 0.15f;
constexpr float kRightStickUnitsPerSecond = 75.0f;

Vec2 ApplyDeadZone(Vec2 v, float deadZone, bool squareResponse) {
    float len = v.Length();
    if (len <= deadZone) return {};
    float scaled = std::min(1.0f, (len - deadZone) / (1.0f - deadZone));
    if (squareResponse) scaled *= scaled;
    return v * (scaled / len);
}

// A reversal restarts from 0 instead of first unwinding the old direction: at 0.8 with target -1
// and dt 0.1, the value goes to 0 and then to -0.3. At 3 units per second a full press or release
// takes a third of a second.
float SmoothTowards(float current, float target, float dt) {
    if (target != 0 && current != 0 && (target > 0) != (current > 0)) current = 0;  // snap
    float rate = target != 0 ? kAxisSensitivity : kAxisGravity;
    return Mathf::MoveTowards(current, target, rate * dt);
}

}  // namespace

void InputModule::State::BeginFrameReset() {
    // Only the edges are cleared; `sources` survives, so a key that stays held reads as held
    // without a second down edge.
    for (auto& k : keys) k.down = k.up = false;
    for (auto& b : mouse) b.down = b.up = false;
    anyDown = false;
    activePadLost = false;
    mouseDelta = {};
    wheel = {};
    // Touches reported as Ended/Canceled last frame are gone; the rest stand still until an
    // event moves them.
    std::erase_if(touches, [](const TouchRecord& t) {
        // Must run before the loop below, which would otherwise turn finished touches back into
        // Stationary ones.
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches) {
        t.touch.deltaPosition = {};
        if (t.endPending) {
            t.endPending = false;
            t.touch.phase = TouchPhase::Ended;
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
    }
}

// Edges come from the combined state, not from one device: with keyboard (1) and simulator (4)
// both holding, sources is 5, and releasing the simulator leaves 1, so no up edge fires. Only
// presses are gated by focus; releases must pass, because ReleaseEverything runs after focus is
// already gone. A press and release within one frame leaves both `down` and `up` set.
void InputModule::State::SetButtonSource(ButtonState& b, uint8_t source, bool held) {
    bool before = b.held();
    if (held) {
        if (!focused()) return;  // no input reaches an unfocused game
        b.sources |= source;
    } else {
        b.sources &= uint8_t(~source);
    }
    bool after = b.held();
    if (!before && after) {
        b.down = true;
        anyDown = true;
    } else if (before && !after) {
        b.up = true;
    }
}

void InputModule::State::SetKeySource(Key key, uint8_t source, bool held) {
    int i = int(key);
    // Index 0 is Key::None, so rejecting it here keeps that key from ever becoming held.
    if (i <= 0 || i >= kKeyCount) return;
    SetButtonSource(keys[size_t(i)], source, held);
}

void InputModule::State::SetMouseSource(int button, uint8_t source, bool held) {
    if (button < 0 || button >= MouseButton::Count) return;
    SetButtonSource(mouse[size_t(button)], source, held);
}

void InputModule::State::ReleaseSource(uint8_t source) {
    for (auto& k : keys) SetButtonSource(k, source, false);
    for (auto& b : mouse) SetButtonSource(b, source, false);
}

void InputModule::State::ReleaseEverything() {
    // The mask 0xff clears every source bit at once, so each held key or button gets exactly one
    // up edge.
    ReleaseSource(0xff);
    for (auto& t : touches) {
        if (t.touch.phase != TouchPhase::Ended) t.touch.phase = TouchPhase::Canceled;
        t.endPending = false;
    }
    // Zeroed so movement stops at once on focus loss instead of easing out through SmoothTowards.
    horizontalSmoothed = verticalSmoothed = 0;
    mouseDelta = {};
    wheel = {};
}

void InputModule::State::PadRemoved(int32_t instanceId) {
    for (size_t i = 0; i < pads.size(); ++i) {
        if (pads[i].instanceId != instanceId) continue;
        pads.erase(pads.begin() + long(i));
        if (activePad == instanceId) {
            activePadLost = true;
            // Falls back to the pad added last among those remaining, or -1 when none is left.
            activePad = pads.empty() ? -1 : pads.back().instanceId;
        }
        return;
    }
}

// Compares the combined focus before and after, so the release happens once, on the change to
// unfocused. Regaining focus restores nothing: a key must be pressed again to count as held.
void InputModule::State::SetFocus(bool device, bool sim) {
    bool before = focused();
    deviceFocus = device;
    simFocus = sim;
    if (before && !focused()) ReleaseEverything();
}

// Skips touches that have ended, were canceled or wait to end, so a lifted finger can't be moved
// or ended twice. The pointer goes into `touches` and is valid only until that vector changes.
TouchRecord* InputModule::State::FindSimTouch(int fingerId) {
    for (auto& t : touches)
        if (t.simulated && t.touch.fingerId == fingerId && t.touch.phase != TouchPhase::Ended &&
            t.touch.phase != TouchPhase::Canceled && !t.endPending)
            return &t;
    return nullptr;
}

// The `simulated` test matters because simulated touches store 0 for both device ids and could
// otherwise match a real finger.
TouchRecord* InputModule::State::FindDeviceTouch(int64_t dev, int64_t finger) {
    for (auto& t : touches)
        if (!t.simulated && t.deviceId == dev && t.deviceFinger == finger && t.touch.phase != TouchPhase::Ended &&
            t.touch.phase != TouchPhase::Canceled && !t.endPending)
            return &t;
    return nullptr;
}

void InputModule::State::TouchBegan(int fingerId, Vec2 pos, float pressure, bool simulated, int64_t dev,
                                    int64_t devFinger) {
    if (!focused()) return;
    // Counts touches that ended this frame too, since they stay listed until the next
    // BeginFrameReset; ids are thus unique within a frame. With 0 and 2 taken, a new device touch
    // gets 1.
    auto idInUse = [&](int id) {
        for (auto& t : touches)
            if (t.touch.fingerId == id) return true;
        return false;
    };
    if (fingerId < 0) {
        fingerId = 0;
        while (idInUse(fingerId)) ++fingerId;
    } else if (idInUse(fingerId)) {
        Debug::LogWarning("InputSimulator: touch " + std::to_string(fingerId) +
                          " began while a touch with that id is still down; ignored");
        return;
    }
    TouchRecord r;
    r.touch.fingerId = fingerId;
    r.touch.position = pos;
    r.touch.phase = TouchPhase::Began;
    r.touch.pressure = pressure;
    r.simulated = simulated;
    r.deviceId = dev;
    r.deviceFinger = devFinger;
    touches.push_back(r);
}

void InputModule::State::TouchMoved(TouchRecord& t, Vec2 pos, float pressure) {
    if (!focused()) return;
    // Accumulates, so several moves in one frame add up: x going 10, 14, 20 yields a delta of 10.
    // It has to be computed before the position is overwritten.
    t.touch.deltaPosition += pos - t.touch.position;
    t.touch.position = pos;
    t.touch.pressure = pressure;
    if (t.touch.phase != TouchPhase::Began) t.touch.phase = TouchPhase::Moved;
}

void InputModule::State::TouchEnded(TouchRecord& t) {
    if (t.touch.phase == TouchPhase::Began) t.endPending = true;  // let the frame see Began
    else t.touch.phase = TouchPhase::Ended;
}

void InputModule::State::ApplySimCommands() {
    applying.clear();
    // The swap leaves `queue` empty, so delayed commands can be pushed back into it without
    // disturbing the loop over `applying`. A command with a delay of 1 is requeued with 0 now and
    // runs on the next call, ahead of anything queued in between.
    std::swap(applying, queue);
    for (SimCommand& c : applying) {
        using K = SimCommand::Kind;
        if (c.delayFrames > 0) {
            --c.delayFrames;
            queue.push_back(std::move(c));
            continue;
        }
        switch (c.kind) {
        case K::SetAxis: {
            auto it = std::find_if(axisOverrides.begin(), axisOverrides.end(),
                                   [&](auto& p) { return p.first == c.axis; });
            if (it != axisOverrides.end()) it->second = c.value;
            else axisOverrides.emplace_back(c.axis, c.value);
            break;
        }
        case K::ReleaseAxis: std::erase_if(axisOverrides, [&](auto& p) { return p.first == c.axis; }); break;
        case K::KeyDown: SetKeySource(c.key, kSourceSim, true); break;
        case K::KeyUp: SetKeySource(c.key, kSourceSim, false); break;
        case K::MouseMove:
            if (!focused()) break;
            mouseDelta += c.v;
            // A locked cursor still reports motion through mouseDelta, but its position stays put.
            if (lockState != CursorLockMode::Locked) mousePosition += c.v;
            break;
        case K::MousePosition:
            if (focused()) mousePosition = c.v;
            break;
        case K::MouseDown: SetMouseSource(c.id, kSourceSim, true); break;
        case K::MouseUp: SetMouseSource(c.id, kSourceSim, false); break;
        case K::Wheel:
            if (focused()) wheel += c.v;
            break;
        case K::TouchBegin: TouchBegan(c.id, c.v, 1.0f, true, 0, 0); break;
        case K::TouchMove:
            if (TouchRecord* t = FindSimTouch(c.id)) TouchMoved(*t, c.v, t->touch.pressure);
            break;
        case K::TouchEnd:
            if (TouchRecord* t = FindSimTouch(c.id)) TouchEnded(*t);
            break;
        // Takes effect mid-queue: a KeyDown that follows a focus loss in the same batch is
        // dropped.
        case K::Focus: SetFocus(deviceFocus, c.id != 0); break;
        case K::PadConnect: {
            bool known = false;
            for (const PadRecord& p : pads) known = known || p.instanceId == c.id;
            if (!known) {
                PadRecord r;
                r.instanceId = c.id;
                pads.push_back(r);
            }
            activePad = c.id;
            break;
        }
        case K::PadDisconnect: PadRemoved(c.id); break;
        // Clears only the simulator's bit, so keys held on real devices stay held. Touches go
        // through TouchEnded, so one begun this frame still shows Began first.
        case K::ReleaseAll:
            ReleaseSource(kSourceSim);
            axisOverrides.clear();
            for (auto& t : touches)
                if (t.simulated && !t.endPending && t.touch.phase != TouchPhase::Ended &&
                    t.touch.phase != TouchPhase::Canceled)
                    TouchEnded(t);
            break;
        }
    }
    applying.clear();
}

// Reads the frame's final keys, pads and motion, so it has to run after all of them are updated.
// Opposite keys cancel to 0, and a walking key pressed together with its arrow still counts as 1.
void InputModule::State::ComputeAxes(float dt) {
    auto held = [&](Key k) { return keys[size_t(k)].held(); };
    float kbH = float(held(moveKeys[3]) || held(Key::RightArrow)) - float(held(moveKeys[2]) || held(Key::LeftArrow));
    float kbV = float(held(moveKeys[0]) || held(Key::UpArrow)) - float(held(moveKeys[1]) || held(Key::DownArrow));
    if (!focused()) kbH = kbV = 0;
    horizontalSmoothed = SmoothTowards(horizontalSmoothed, kbH, dt);
    verticalSmoothed = SmoothTowards(verticalSmoothed, kbV, dt);

    // The stick of the controller deflected furthest wins.
    Vec2 left, right;
    for (const PadRecord& p : pads) {
        // Stick y is positive downwards, so it is negated to make up positive like the keyboard
        // axis.
        Vec2 l = ApplyDeadZone({p.axes[0], -p.axes[1]}, kLeftStickDeadZone, false);
        Vec2 r = ApplyDeadZone({p.axes[2], -p.axes[3]}, kRightStickDeadZone, true);
        if (l.SqrLength() > left.SqrLength()) left = l;
        if (r.SqrLength() > right.SqrLength()) right = r;
    }
    // Losing focus doesn't clear the stored pad axes, so the sticks are silenced here.
    if (!focused()) left = right = {};

    // The larger magnitude wins and a tie goes to the keys: stick 0.5 against smoothed 0.3 gives
    // 0.5.
    auto pick = [](float stick, float keys) { return std::fabs(stick) > std::fabs(keys) ? stick : keys; };
    horizontal = pick(left.x, horizontalSmoothed);
    vertical = pick(left.y, verticalSmoothed);
    // Raw values skip the smoothing, and a pressed key beats the stick whatever its deflection.
    horizontalRaw = kbH != 0 ? kbH : left.x;
    verticalRaw = kbV != 0 ? kbV : left.y;

    // Mouse motion is already a per-frame distance, so only the stick, which is a rate, is
    // multiplied by dt: 40 pixels give 4, while a full stick at dt 0.02 adds 75 * 0.02 = 1.5.
    mouseX = mouseDelta.x * kMouseAxisScale + right.x * kRightStickUnitsPerSecond * dt;
    mouseY = mouseDelta.y * kMouseAxisScale + right.y * kRightStickUnitsPerSecond * dt;
    scroll = wheel.y * kScrollAxisScale;
}

float InputModule::State::AxisValue(std::string_view name, bool raw) {
    if (!focused()) {
        // Still validate the name so a typo is reported even while unfocused.
        if (name == "Horizontal" || name == "Vertical" || name == "Mouse X" || name == "Mouse Y" ||
            name == "Mouse ScrollWheel")
            return 0;
    } else {
        // Overrides are searched first, so they replace a built-in axis of the same name in both
        // raw and smoothed form.
        for (auto& [axis, value] : axisOverrides)
            if (axis == name) return value;
        if (name == "Horizontal") return raw ? horizontalRaw : horizontal;
        if (name == "Vertical") return raw ? verticalRaw : vertical;
        if (name == "Mouse X") return mouseX;
        if (name == "Mouse Y") return mouseY;
        if (name == "Mouse ScrollWheel") return scroll;
    }
    // Keeps an axis known only through an override from being logged as unknown while unfocused;
    // it reads 0 then.
    for (auto& [axis, value] : axisOverrides)
        if (axis == name) return focused() ? value : 0.0f;  // a simulator-only axis
    // Remembers each bad name so a query repeated every frame logs a single error.
    if (std::find(unknownAxesLogged.begin(), unknownAxesLogged.end(), name) == unknownAxesLogged.end()) {
        unknownAxesLogged.emplace_back(name);
        Debug::LogError("Input: unknown axis \"" + std::string(name) + "\"");
    }
    return 0;
}

}  // namespace ostrel
