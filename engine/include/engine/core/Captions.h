#pragma once
// On-screen captions of sounds that matter ("[a door creaks]"): the audio side shows them when a
// captioned positional sound starts; the UI draws the live ones while "captionsOnOff" is 1.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Captions final : public EngineService {
public:
    explicit Captions(Engine&) {}
    struct Line {
        std::string text;
        float secondsLeft;
    };
    // Shows the text for `seconds` of real time; a caption already shown restarts its time.
    void show(const std::string& text, float seconds = 2.5f);
    // Counts the live captions down; drops the ones whose time is over.
    void advance(float realSeconds);
    const std::vector<Line>& lines() const { return lines_; }

private:
    std::vector<Line> lines_;
};

}  // namespace engine
