/*
 * Turns key, gamepad and mouse input into the named keys and axes of InputState, and gives fingers
 * small reusable ids. Key and button events set named keys at once, while held directions, stick
 * positions and mouse movement are also stored. apply() then combines what is stored into the move
 * and look axes, with overrides winning over devices. It uses up the mouse movement, so a second
 * call without new events loses the mouse look.
 */
#include "engine/input/Bindings.h"

#include <cmath>
#include <string>

namespace engine {

// A repeated down returns the id it already has. New fingers take the lowest free id from 1 up:
// with 1 and 3 in use the next gets 2.
int PointerIds::down(int64_t device, int64_t finger) {
    if (int id = find(device, finger); id >= 0) return id;
    auto taken = [&](int id) {
        for (const Slot& s : slots_)
            if (s.id == id) return true;
        return false;
    };
    int id = 1;
    while (taken(id)) ++id;
    slots_.push_back({device, finger, id});
    return id;
}

int PointerIds::find(int64_t device, int64_t finger) const {
    for (const Slot& s : slots_)
        if (s.device == device && s.finger == finger) return s.id;
    return -1;
}

int PointerIds::up(int64_t device, int64_t finger) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
        if (it->device == device && it->finger == finger) {
            int id = it->id;
            slots_.erase(it);
            return id;
        }
    return -1;
}

Vec2 unitOrZero(Vec2 v) {
    // Scaled by the larger side first, so a huge mouse or script delta keeps its direction
    // instead of overflowing the length; an infinite side wins outright, NaN gives zero.
    float m = std::fmax(std::fabs(v.x), std::fabs(v.y));
    // fmax ignores a single NaN, so NaN needs its own test.
    if (!(m > 1e-6f) || std::isnan(v.x) || std::isnan(v.y)) return {};
    if (std::isinf(m)) {
        // An infinite x with y 5 becomes (1, 0); two infinite sides give a diagonal.
        v = {std::isinf(v.x) ? std::copysign(1.0f, v.x) : 0.0f, std::isinf(v.y) ? std::copysign(1.0f, v.y) : 0.0f};
        m = 1;
    }
    v = v * (1.0f / m);
    // Example: (3e30, 4e30) was scaled to (0.75, 1), whose length 1.25 gives (0.6, 0.8).
    return v * (1.0f / v.length());
}

std::string_view DesktopBindings::actionForKey(std::string_view key) {
    if (key == "e") return "PickUp";
    if (key == "q") return "Drop";
    if (key == "c") return "Crouch";
    if (key == "f") return "OpenDoor";
    if (key == "space") return "Fire";
    if (key == "escape") return "Options";
    return {};
}

std::string_view DesktopBindings::actionForButton(std::string_view button) {
    if (button == "a") return "PickUp";
    if (button == "b") return "Drop";
    if (button == "x") return "Crouch";
    if (button == "y") return "OpenDoor";
    if (button == "rightshoulder") return "Fire";
    if (button == "start") return "Options";
    return {};
}

void DesktopBindings::key(InputState& in, std::string_view name, bool down) {
    in.setKey(name, down);
    if (auto action = actionForKey(name); !action.empty()) in.setKey(action, down);
    int dir = -1;
    if (name == "a" || name == "left") dir = Left;
    else if (name == "d" || name == "right") dir = Right;
    else if (name == "w" || name == "up") dir = Up;
    else if (name == "s" || name == "down") dir = Down;
    if (dir < 0) return;
    // Counts, so W and Up held together release only when both are up.
    uint8_t& h = held_[dir];
    // Each down must have its own up, so key repeats must not be passed in.
    if (down) ++h;
    else if (h > 0) --h;
}

void DesktopBindings::button(InputState& in, std::string_view name, bool down) {
    // The prefix keeps the pad's a button apart from the a key.
    in.setKey(std::string("pad:").append(name), down);
    if (auto action = actionForButton(name); !action.empty()) in.setKey(action, down);
}

void DesktopBindings::controllerAxis(InputState& in, std::string_view name, float value) {
    value = clampf(value, -1.0f, 1.0f);
    // SDL's stick y grows downwards; our sticks are up-positive.
    if (name == "leftx") leftStick_.x = value;
    else if (name == "lefty") leftStick_.y = -value;
    else if (name == "rightx") rightStick_.x = value;
    else if (name == "righty") rightStick_.y = -value;
    in.setAxis(std::string("pad:").append(name), value);
}

namespace {
// Radial dead zone, rescaled so the stick still reaches 1 at its rim.
Vec2 deadZone(Vec2 v, float dz) {
    float len = v.length();
    if (len <= dz) return {};
    // With dz 0.2 a length of 0.6 becomes 0.4 / 0.8 = 0.5; fmin caps corners, which can lie beyond
    // 1.
    float scaled = std::fmin(1.0f, (len - dz) / (1.0f - dz));
    return v * (scaled / len);
}
}  // namespace

void DesktopBindings::apply(InputState& in) {
    Vec2 move;
    if (hasMoveOverride_) {
        move = moveOverride_;
    } else {
        Vec2 keys{float((held_[Right] > 0) - (held_[Left] > 0)), float((held_[Up] > 0) - (held_[Down] > 0))};
        Vec2 pad = deadZone(leftStick_, kStickDeadZone);
        move = pad.length() > keys.length() ? pad : unitOrZero(keys);
    }
    in.setAxis("Horizontal", clampf(move.x, -1, 1));
    in.setAxis("Vertical", clampf(move.y, -1, 1));

    Vec2 look;
    if (hasLookOverride_) {
        look = unitOrZero(lookOverride_);
    } else if ((lookButton_ || captured_) && mouseDelta_.length() > 1e-6f) {
        // Only the direction of the mouse counts, not its speed; y is flipped to up-positive.
        look = unitOrZero({mouseDelta_.x, -mouseDelta_.y});
    } else {
        look = deadZone(rightStick_, kStickDeadZone);
    }
    // Cleared even when unused, so movement made without the look button cannot turn the view
    // later.
    mouseDelta_ = {};
    in.setAxis("LookHorizontal", look.x);
    in.setAxis("LookVertical", look.y);
}

}  // namespace engine
