#include "flow/CaptureShared.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "flow/BehaviourSeams.h"
#include "flow/Fades.h"
#include "flow/StartNewDay.h"

namespace hexma {

void fadeOutCaptureMusic(engine::SceneObject* teddyMusic, std::initializer_list<engine::SceneObject*> chaseFaders) {
    writeField(teddyMusic, "fadeUpDownTeddyMusic", "playerCaught", true);
    for (auto* f : chaseFaders) writeField(f, "fadeUpDownHexmaHunt", "playerCaught", true);
}

int destroyAllNamed(std::string_view name) {
    auto* e = engine::Engine::currentOrNull();
    if (!e) return 0;
    int n = 0;
    for (auto* o : e->findAll(name)) {
        e->destroy(o);
        ++n;
    }
    return n;
}

void destroyBearTraps() {
    destroyAllNamed("BearTrap(Clone)");
    destroyAllNamed("BearTrapOrganic(Clone)");
}

void writeHexmaFlags(engine::SceneObject* hexma, std::initializer_list<std::string_view> flags, bool value) {
    auto* brain = componentNamed(hexma, "EnemyAIHexma");
    for (auto f : flags) writeField(brain, f, value);
}

void beginNextMorning(engine::SceneObject* mittPrick, engine::SceneObject* playerBedAnim,
                      engine::SceneObject* gameController, engine::SceneObject* daysCountHolder) {
    setActive(mittPrick, false);
    if (auto* clips = playerBedAnim ? playerBedAnim->getComponent<engine::ClipPlayer>() : nullptr) {
        clips->setSpeed("PlayerInBed", -50);
        clips->play("PlayerInBed");
    }
    callMethod(gameController, "furnitureControlls", "cleanUp");
    // The morning runs on the day counter's object, which stays active through the reset.
    if (auto* days = daysCountHolder ? daysCountHolder->getComponent<StartNewDay>() : nullptr) days->startNewDay();
    callMethod(daysCountHolder, "resetDay", "resetDays");
}

}  // namespace hexma
