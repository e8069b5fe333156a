#pragma once
// Desktop and gamepad bindings: held keys, mouse motion and controller sticks become the axes and
// actions the game reads from InputState. The window feeds it from SDL; input scripts feed it too.
//
// Axes written before every frame (see docs/controls.md):
//   "Horizontal", "Vertical"          movement stick, each in [-1, 1], length at most 1
//   "LookHorizontal", "LookVertical"  look pad: direction of the mouse (or right stick) movement
//                                     since the last frame, length 1 while moving, 0 at rest
// Actions are keys of InputState named after the on-screen control they stand for:
//   "PickUp" (E, gamepad A), "Drop" (Q, gamepad B), "Crouch" (C, gamepad X), "OpenDoor" (F, gamepad Y),
//   "Options" (Esc, Start)
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace engine {

// Finger ids become small pointer ids: the mouse is 0, fingers take 1, 2, ... while they are down,
// so a finger keeps its id from down to up and a released id is reused by the next finger.
class PointerIds {
public:
    int down(int64_t device, int64_t finger);  // assigns an id (an already known finger keeps its id)
    int find(int64_t device, int64_t finger) const;  // -1 when the finger is not down
    int up(int64_t device, int64_t finger);    // the finger's id, now free; -1 when unknown
    size_t active() const { return slots_.size(); }

private:
    struct Slot {
        int64_t device, finger;
        int id;
    };
    std::vector<Slot> slots_;
};

class DesktopBindings final : public EngineService {
public:
    explicit DesktopBindings(Engine&) {}

    // The action a key (SDL key name, lower case: "e", "escape", "left") or controller button
    // ("a", "b", "x", "y", "start", "back", ...) stands for, or "" when none.
    static std::string_view actionForKey(std::string_view key);
    static std::string_view actionForButton(std::string_view button);

    // A key went down or up: sets the key and its action in `in`.
    void key(InputState& in, std::string_view name, bool down);
    // A controller button: sets "pad:<name>" and its action.
    void button(InputState& in, std::string_view name, bool down);
    // Raw controller axis ("leftx", "lefty", "rightx", "righty", "triggerleft", ...), in [-1, 1].
    void controllerAxis(InputState& in, std::string_view name, float value);
    // Relative mouse motion in window pixels (x right, y down).
    void mouseMotion(Vec2 delta) { mouseDelta_ = mouseDelta_ + delta; }
    // Mouse look is on while the right button is held, or always while the mouse is captured.
    void setLookButton(bool held) { lookButton_ = held; }
    void setMouseCaptured(bool on) { captured_ = on; }
    bool mouseCaptured() const { return captured_; }

    // Scripted stick and look values, which win over keys and sticks while set.
    void overrideMove(Vec2 v) { moveOverride_ = v; hasMoveOverride_ = true; }
    void clearMoveOverride() { hasMoveOverride_ = false; }
    void overrideLook(Vec2 v) { lookOverride_ = v; hasLookOverride_ = true; }
    void clearLookOverride() { hasLookOverride_ = false; }

    // Writes this frame's axes into `in` and forgets the accumulated mouse motion. Call it once
    // before each Engine::frame.
    void apply(InputState& in);

    static constexpr float kStickDeadZone = 0.2f;

private:
    Vec2 mouseDelta_;
    Vec2 leftStick_, rightStick_;
    Vec2 moveOverride_, lookOverride_;
    bool hasMoveOverride_ = false, hasLookOverride_ = false;
    bool lookButton_ = false, captured_ = false;
    // Keys that drive the stick, held state kept here so `apply` needs no lookups by name.
    enum Dir { Left, Right, Up, Down, DirCount };
    uint8_t held_[DirCount] = {};
};

// Length-1 direction of v, or (0, 0) when v is (nearly) zero.
Vec2 unitOrZero(Vec2 v);

}  // namespace engine
