#pragma once
// The falling wind: fades in while the player falls and out when the fall is over.
#include "engine/core/Behaviour.h"

namespace hexma {

class playerFallingSound : public engine::Behaviour {
    HEXMA_TYPE(playerFallingSound)
public:
    static constexpr float kFullVolume = 0.6f;
    bool soundPlaying = false, fadingSound = false;
    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onFrame() override;
    void playerFalling();
    void playerFallingNot() { soundPlaying = false; }
};

}  // namespace hexma
