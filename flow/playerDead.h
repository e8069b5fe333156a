#pragma once
// The game-over hand-off on "GameController": the four films and the plain game-over title.
// For now each one records which film was due and returns to the menu.
#include "engine/core/Behaviour.h"

namespace hexma {

class playerDead : public engine::Behaviour {
    HEXMA_TYPE(playerDead)
public:
    // Film 1, 2 or 3 has started (read by the enemy's reactions).
    bool endSceneRunning = false;
    bool endSceneRunning2 = false;
    bool endSceneRunning3 = false;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;

    engine::Sequence startEndScene();
    engine::Sequence startEndScene2();
    engine::Sequence startEndScene3();
    void startEndScene4();
    engine::Sequence gameOverNoHexma();

private:
    // Traces "game_over" with the film and goes back to "Menu".
    static void finish(int film);
    static void finishNoHexma();
};

}  // namespace hexma
