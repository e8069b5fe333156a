#pragma once
// The cellar's sliding door on pressure plates: it slides open along the world x axis while the
// player (or the iron lump) weighs a plate down, and shut again when the plate is free.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace hexma {

class doorSlide : public engine::Behaviour {
    HEXMA_TYPE(doorSlide)
public:
    static constexpr float kOpenX = 16.31f, kClosedX = 20.60735f;  // world x of the door's ends
    static constexpr float kSpeed = 3.0f;                          // units per second
    bool plattaTryck = false;  // a plate is pressed
    bool maxH = false;         // at the open end
    bool maxV = false;         // at the closed end
    bool stopsound = false;    // the slide sound was stopped at this end
    bool startsound = false;   // the slide sound was started

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onFirstFrame() override;
    void onFrame() override;
    void StartSound();  // plays the door's own audio source

private:
    void arrive(const char* end);
};

class tryckplatta : public engine::Behaviour {
    HEXMA_TYPE(tryckplatta)
public:
    engine::Ref<doorSlide> door;         // the door the plate opens
    engine::Ref<doorSlide> soundHolder;  // the door whose slide sound starts
    engine::Ref<engine::AudioClip> tryckplattaLjud;
    bool ironKlumpOnPlace = false;  // an iron lump lies on the plate: the door stays open

    void fields(engine::Fields& f) override;
    void onFrame() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

}  // namespace hexma
