/*
 * Each ending goes through finish or finishNoHexma, which trace game_over before asking for the
 * "Menu" scene. Endings 1 to 3 first raise their own flag, while the fourth and the no-Hexma
 * ending raise none.
 */
#include "flow/playerDead.h"

#include "engine/core/Application.h"
#include "engine/core/Trace.h"

namespace hexma {

void playerDead::fields(engine::Fields& f) {
    f("endSceneRunning", endSceneRunning);
    f("endSceneRunning2", endSceneRunning2);
    f("endSceneRunning3", endSceneRunning3);
}

void playerDead::methods(engine::Methods& m) {
    m("startEndScene4", &playerDead::startEndScene4);
}

// There is no wait inside; co_return alone makes this a sequence, so callers start it like any
// other.
engine::Sequence playerDead::startEndScene() {
    endSceneRunning = true;
    finish(1);
    co_return;
}

engine::Sequence playerDead::startEndScene2() {
    endSceneRunning2 = true;
    finish(2);
    co_return;
}

engine::Sequence playerDead::startEndScene3() {
    endSceneRunning3 = true;
    finish(3);
    co_return;
}

void playerDead::startEndScene4() { finish(4); }

engine::Sequence playerDead::gameOverNoHexma() {
    finishNoHexma();
    co_return;
}

void playerDead::finish(int film) {
    engine::Trace::line("game_over").field("film", film).end();
    engine::Application::loadScene("Menu");
}

void playerDead::finishNoHexma() {
    // The film is text here but a number in finish, so trace readers must accept both.
    engine::Trace::line("game_over").field("film", "noHexma").end();
    engine::Application::loadScene("Menu");
}

}  // namespace hexma
