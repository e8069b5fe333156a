#pragma once
// The in-game options' frame-time display: the smoothed frame time and rate in a line at the
// top left of the screen. Hidden until shown; F3 shows or hides it on the desktop.
#include <string>

#include "engine/core/Behaviour.h"

namespace hexma {

class FPSDisplay : public engine::Behaviour {
    HEXMA_TYPE(FPSDisplay)
public:
    float deltaTime = 0;  // s; the unscaled frame time, smoothed (a tenth of each change)
    bool shown = false;   // the line is drawn

    void fields(engine::Fields& f) override;
    void onFrame() override;
    // "16.7 ms (60 fps)" for a smoothed frame time of 1/60 s.
    static std::string text(float deltaTime);
};

}  // namespace hexma
