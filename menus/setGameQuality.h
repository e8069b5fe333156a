#pragma once
// The graphics quality the game starts with, from the stored choice: a new install (no choice
// stored yet) plays at Medium, which holds the frame budget on a modest machine; the options'
// graphics choice stores another. See docs/quality.md for what each level draws.
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/render/RenderSystem.h"

namespace hexma {

class setGameQuality : public engine::Behaviour {
    HEXMA_TYPE(setGameQuality)
public:
    // The level and frame-rate target for a stored "graphSettings" value (1 Low, 0 or absent
    // Medium, 2 High); nothing for any other value, which leaves the quality as it is.
    struct Choice {
        engine::Quality quality;
        int framesPerSecond;
    };
    static std::optional<Choice> forStored(int graphSettings);

    void onCreate() override;
};

}  // namespace hexma
