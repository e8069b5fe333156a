#include "flow/CaptureShared.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "flow/StartNewDay.h"
#include "flow/endDay.h"
#include "themes_audio/HuntMusic.h"
#include "utilities/Fades.h"
#include "utilities/LaterSeams.h"

namespace hexma {

void fadeOutCaptureMusic(engine::SceneObject* teddyMusic, std::initializer_list<engine::SceneObject*> chaseFaders) {
    later::kTeddyPlayerCaught.write(teddyMusic, true);
    for (auto* f : chaseFaders)
        if (auto* hunt = f ? f->getComponent<fadeUpDownHexmaHunt>() : nullptr) hunt->playerCaught = true;
}

int destroyAllNamed(const engine::SceneName& name) {
    auto* e = engine::Engine::currentOrNull();
    if (!e) return 0;
    int n = 0;
    for (auto* o : e->findAll(name.name())) {
        e->destroy(o);
        ++n;
    }
    return n;
}

void destroyBearTraps(engine::SceneObject* optionButton) {
    destroyAllNamed(kBearTrap);
    destroyAllNamed(kBearTrapOrganic);
    // A trap that held the player switched the options button's parent off, and only freeing
    // himself switches it on again: a player caught while held would lose it for good.
    if (optionButton) setActive(optionButton->parent(), true);
}

void beginNextMorning(engine::SceneObject* mittPrick, engine::SceneObject* playerBedAnim,
                      engine::SceneObject* gameController, engine::SceneObject* daysCountHolder) {
    setActive(mittPrick, false);
    if (auto* clips = carried<engine::ClipPlayer>(playerBedAnim)) {
        clips->setSpeed("PlayerInBed", -50);
        clips->play("PlayerInBed");
    }
    later::kCleanUp.call(gameController);
    // The morning runs on the day counter's object, which stays active through the reset.
    if (auto* days = carried<StartNewDay>(daysCountHolder)) days->startNewDay();
    if (auto* doors = carried<resetDay>(daysCountHolder)) doors->resetDays();
}

}  // namespace hexma
