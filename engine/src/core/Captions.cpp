/*
 * Keeps up to three caption lines. Showing a text that is already up only resets its time, and
 * advance removes lines whose time has reached zero.
 */
#include "engine/core/Captions.h"

#include <algorithm>

namespace engine {

void Captions::show(const std::string& text, float seconds) {
    if (text.empty()) return;
    for (auto& l : lines_)
        if (l.text == text) {
            l.secondsLeft = seconds;
            return;
        }
    if (lines_.size() >= 3) lines_.erase(lines_.begin());  // the oldest gives way
    lines_.push_back({text, seconds});
}

void Captions::advance(float realSeconds) {
    for (auto& l : lines_) l.secondsLeft -= realSeconds;
    std::erase_if(lines_, [](const Line& l) { return l.secondsLeft <= 0; });
}

}  // namespace engine
