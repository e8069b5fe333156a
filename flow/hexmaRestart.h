#pragma once
// Brings the Hexma back after she was knocked out or shot: a countdown by difficulty, then a
// start point away from the player's floor. Also the place where she recovers (`noArrow`).
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace hexma {

class hexmaRestart : public engine::Behaviour {
    HEXMA_TYPE(hexmaRestart)
public:
    using Obj = engine::Ref<engine::SceneObject>;

    Obj Hexma, HexmaBody, HexmaEyeLock, HexmaStartPos1, HexmaStartPos2, HexmaStartPos3, HexmaStartPos4;
    float timerCount = 0;
    bool startTimer = false, startTimer2 = false;
    float RandomNR = 0;
    bool playerFallDead = false, playerDead = false;
    bool playerFloor_1 = false, playerFloor_2 = true, playerFloor_Cellar = false, playerFloor_SideHouse = false;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onFrame() override;

    void setTime();   // after a knock-out
    void setTime2();  // after a shot
    void noArrow();   // clears her hit and sauna state

    // The start position for a drawn number 1-4, moved on when it is on the player's floor.
    engine::SceneObject* startFor(int n) const;

private:
    int respawns_ = 0;  // for the trace
    void countdown(bool& flag);
    void respawn();
};

}  // namespace hexma
