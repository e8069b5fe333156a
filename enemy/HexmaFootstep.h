#pragma once
// The Hexma's sounds: footsteps chosen by the ground under her (called by the walk clip's
// events) and her laughs.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace hexma {

class HexmaFootstep : public engine::Behaviour {
    HEXMA_TYPE(HexmaFootstep)
public:
    std::vector<engine::Ref<engine::AudioClip>> footstepHexma, footstepGrusHexma, footstepSnowHexma;
    bool walkGrus = false, walkSnow = false;
    float pitch = 1;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override { pitch = 1; }
    // One footstep: gravel, snow or floor; nothing in Practice or when both ground flags are set.
    void step();
    // The list `step` would draw from now (null when it plays nothing).
    const std::vector<engine::Ref<engine::AudioClip>>* currentList() const;
};

class HexmaSounds : public engine::Behaviour {
    HEXMA_TYPE(HexmaSounds)
public:
    std::vector<engine::Ref<engine::AudioClip>> Glaugh;
    engine::Ref<engine::AudioClip> skratt;

    void fields(engine::Fields& f) override {
        f("Glaugh", Glaugh);
        f("skratt", skratt);
    }
    void methods(engine::Methods& m) override;
    void startHexmaSound();  // a random laugh on this object's source
    void hexmaSkrattar();    // the cackle, once, at this object's place
};

}  // namespace hexma
