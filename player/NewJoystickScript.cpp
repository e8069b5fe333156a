/*
 * Turns a finger's place, or the input axes when no finger is down, into one direction vector and
 * moves the knob to match. Pointer events win: while `touching_` is set, onFrame returns before it
 * reads the axes. `keysDriving_` marks a value that came from the axes, so their return to zero
 * recentres the stick once and not on each idle frame.
 */
#include "player/NewJoystickScript.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

using namespace engine;

namespace hexma {

void NewJoystickScript::fields(Fields& f) { f("offset", offset); }

void NewJoystickScript::methods(Methods& m) { m("resetJoystick", &NewJoystickScript::resetJoystick); }

void NewJoystickScript::onCreate() {
    bgImage = object().getComponent<Image>();
    if (SceneObject* knob = object().child(0)) joystickImage = knob->getComponent<Image>();
    inputDir = {0, 0};
}

void NewJoystickScript::OnDrag(const PointerData& p) {
    auto* rect = object().getComponent<UiRect>();
    if (!rect) return;
    Vec2 local;
    if (!rect->screenToLocal(p.position, local)) return;  // outside the background: unchanged
    Vec2 size = rect->rect().size();
    if (size.x <= 0 || size.y <= 0) return;
    touching_ = true;
    keysDriving_ = false;
    // Local coordinates are relative to the centre, so the edges are half a size away.
    inputDir = {2.0f * local.x / size.x, 2.0f * local.y / size.y};
    // Corners lie outside the unit circle and are pulled back onto it: on a 200 by 200 background
    // a touch at (100, 100) gives (1, 1), about 1.41 long, which becomes about (0.71, 0.71).
    if (inputDir.length() > 1.0f) inputDir = inputDir * (1.0f / inputDir.length());
    placeKnob();
}

void NewJoystickScript::OnPointerUp(const PointerData&) {
    touching_ = false;
    resetJoystick();
}

void NewJoystickScript::resetJoystick() {
    inputDir = {0, 0};
    keysDriving_ = false;
    placeKnob();
}

void NewJoystickScript::onFrame() {
    // Desktop keys and the left stick stand in for a finger while none holds the stick.
    if (touching_) return;
    auto* in = object().engine().findService<InputState>();
    if (!in) return;
    Vec2 axes{in->axis("Horizontal"), in->axis("Vertical")};
    if (axes.x != 0 || axes.y != 0) {
        if (axes.length() > 1.0f) axes = axes * (1.0f / axes.length());
        inputDir = {clampf(axes.x, -1, 1), clampf(axes.y, -1, 1)};
        keysDriving_ = true;
        placeKnob();
    } else if (keysDriving_) {
        resetJoystick();
    }
}

void NewJoystickScript::placeKnob() {
    Image* knob = joystickImage.get();
    // `offset` divides below, so zero leaves the knob where it is.
    if (!knob || offset == 0) return;
    auto* knobRect = knob->object().getComponent<UiRect>();
    auto* rect = object().getComponent<UiRect>();
    if (!knobRect || !rect) return;
    Vec2 size = rect->rect().size();
    // With a background 300 wide and `offset` 3, full right moves the knob 100 from its anchor.
    knobRect->anchoredPosition = {inputDir.x * size.x / offset, inputDir.y * size.y / offset};
}

}  // namespace hexma
