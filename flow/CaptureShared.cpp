#include "flow/CaptureShared.h"

#include "engine/core/Engine.h"
#include "flow/BehaviourSeams.h"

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

}  // namespace hexma
