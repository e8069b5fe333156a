/*
 * Keeps the state of keys and axes by name, fed by setters between frames and read during the
 * frame. Presses are latched as they arrive and published by beginFrame, which must run once per
 * frame before the queries. Names not seen before are added by the setters, while queries read
 * them as up or 0.
 */
#include "engine/core/Input.h"

namespace engine {

InputState::KeyState& InputState::keyState(std::string_view name) {
    for (auto& k : keys_)
        if (k.name == name) return k;
    keys_.push_back({std::string(name)});
    return keys_.back();
}

void InputState::setKey(std::string_view name, bool down) {
    KeyState& k = keyState(name);
    // Only a change from up to down counts, so repeated downs of a held key add no press. A later
    // release leaves the latch set: down and up between two frames still reads as pressed for one
    // frame.
    if (down && !k.down) k.pendingPress = true;
    k.down = down;
}

void InputState::setAxis(std::string_view name, float value) {
    for (auto& a : axes_)
        if (a.name == name) { a.value = value; return; }
    axes_.push_back({std::string(name), value});
}

void InputState::beginFrame() {
    events_.swap(queued_);
    queued_.clear();
    for (auto& k : keys_) {
        k.pressed = k.pendingPress;
        k.pendingPress = false;
    }
}

bool InputState::key(std::string_view name) const {
    for (auto& k : keys_)
        if (k.name == name) return k.down;
    return false;
}

bool InputState::keyPressed(std::string_view name) const {
    for (auto& k : keys_)
        if (k.name == name) return k.pressed;
    return false;
}

float InputState::axis(std::string_view name) const {
    for (auto& a : axes_)
        if (a.name == name) return a.value;
    return 0.0f;
}

}  // namespace engine
