#include "app/EngineModules.h"

#include "engine/io/SceneFile.h"
#ifdef HEXMA_WITH_ANIM
#include "engine/anim/Anim.h"
#endif
#ifdef HEXMA_WITH_AUDIO
#include "engine/audio/AudioSystem.h"
#endif
#ifdef HEXMA_WITH_UI
#include "engine/ui/UiSystem.h"
#endif
#ifdef HEXMA_WITH_PHYSICS
#include "engine/physics/Physics.h"
#endif
#ifdef HEXMA_WITH_NAV
#include "engine/nav/Navigation.h"
#endif

namespace hexma {

void registerEngineComponents() {
#ifdef HEXMA_WITH_ANIM
    engine::registerAnimComponents();
#endif
#ifdef HEXMA_WITH_AUDIO
    engine::registerAudioComponents();
#endif
#ifdef HEXMA_WITH_UI
    engine::registerUiComponents();
#endif
#ifdef HEXMA_WITH_PHYSICS
    engine::registerPhysicsComponents();
#endif
#ifdef HEXMA_WITH_NAV
    engine::registerNavComponents();
#endif
}

void installEngineLoaders(engine::Engine& e) {
    engine::io::installLoaders(e);
#ifdef HEXMA_WITH_ANIM
    engine::installAnimLoaders(e);
#endif
#ifdef HEXMA_WITH_AUDIO
    engine::installAudioAssets(e);
#endif
#ifdef HEXMA_WITH_UI
    engine::installUiAssets(e);
#endif
}

}  // namespace hexma
