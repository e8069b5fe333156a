#pragma once
// The capture requests on "Player": the flags the enemy, the controller and the creatures raise to
// start a capture, and the zoom request that comes with her catch. `playerCaught` (the game flow)
// declares them by deriving from this and runs the sequences; the raisers reach them through
// this type, so they need not know the flow.
#include "engine/core/Behaviour.h"

namespace hexma {

class CaptureRequests : public engine::Behaviour {
public:
    // Request flags, raised by other subsystems; cleared by the sequence they start.
    bool hexmaTakePlayer = false, spiderBitePlayer = false, explodingPlayer = false, playerFallDead = false,
         momSpiderEat = false;
    // Zoom request (raised with her catch) and its completion.
    bool startFOV = false, stopFOV = false;

    void fields(engine::Fields& f) override {
        f("hexmaTakePlayer", hexmaTakePlayer);
        f("spiderBitePlayer", spiderBitePlayer);
        f("explodingPlayer", explodingPlayer);
        f("playerFallDead", playerFallDead);
        f("momSpiderEat", momSpiderEat);
        f("startFOV", startFOV);
        f("stopFOV", stopFOV);
    }

    void clearFlags() { hexmaTakePlayer = spiderBitePlayer = explodingPlayer = playerFallDead = momSpiderEat = false; }
};

}  // namespace hexma
