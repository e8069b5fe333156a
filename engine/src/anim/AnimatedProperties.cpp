/*
 * Keeps named colours and floats that are written by slot number and read by name. A writer looks
 * its slot up once, which adds an unset entry for a new name, and readers get false until the
 * first write. The version rises only when a write changes something.
 */
#include "engine/anim/AnimatedProperties.h"

namespace engine {

bool AnimatedProperties::color(std::string_view name, Color& out) const {
    for (auto& e : colors_)
        if (e.name == name && e.set) {
            out = e.value;
            return true;
        }
    return false;
}

bool AnimatedProperties::value(std::string_view name, float& out) const {
    for (auto& e : floats_)
        if (e.name == name && e.set) {
            out = e.value;
            return true;
        }
    return false;
}

int AnimatedProperties::colorSlot(std::string_view name) {
    for (size_t i = 0; i < colors_.size(); ++i)
        if (colors_[i].name == name) return static_cast<int>(i);
    // Entries are only appended here, so slot numbers handed out earlier stay valid.
    colors_.push_back({std::string(name), {}, false});
    return static_cast<int>(colors_.size()) - 1;
}

int AnimatedProperties::floatSlot(std::string_view name) {
    for (size_t i = 0; i < floats_.size(); ++i)
        if (floats_[i].name == name) return static_cast<int>(i);
    floats_.push_back({std::string(name), 0, false});
    return static_cast<int>(floats_.size()) - 1;
}

void AnimatedProperties::setColor(int slot, Color c) {
    if (slot < 0 || static_cast<size_t>(slot) >= colors_.size()) return;
    auto& e = colors_[static_cast<size_t>(slot)];
    if (e.set && e.value == c) return;
    e.value = c;
    e.set = true;
    ++version_;
}

void AnimatedProperties::setFloat(int slot, float v) {
    if (slot < 0 || static_cast<size_t>(slot) >= floats_.size()) return;
    auto& e = floats_[static_cast<size_t>(slot)];
    // A new slot already holds 0, so without the set test a first write of 0 would return here and
    // value() would keep answering false.
    if (e.set && e.value == v) return;
    e.value = v;
    e.set = true;
    ++version_;
}

}  // namespace engine
