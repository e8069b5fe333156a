#include "enemy/Registry.h"

#include "enemy/BedEyes.h"
#include "enemy/EnemyAIHexma.h"
#include "enemy/EnemyEye.h"
#include "enemy/FloorTriggers.h"
#include "enemy/HexmaFootstep.h"
#include "enemy/HexmaSenses.h"
#include "enemy/SaunaAndCar.h"
#include "enemy/NoiseMakers.h"
#include "engine/core/Registry.h"

namespace hexma {

void registerEnemyBehaviours() {
    using engine::ComponentRegistry;
    ComponentRegistry::add<EnemyAIHexma>();
    ComponentRegistry::add<EnemyEye>();
    ComponentRegistry::add<HexmaFootstep>();
    ComponentRegistry::add<HexmaSounds>();
    ComponentRegistry::add<hexmaSeePlayerTrigger>();
    ComponentRegistry::add<HexmaHear>();
    ComponentRegistry::add<HexmaCloseSensor>();
    ComponentRegistry::add<cameraSeeTrigger>();
    ComponentRegistry::add<hexmaClosePrisondoor>();
    ComponentRegistry::add<SeeDooropener>();
    ComponentRegistry::add<bedEyes>();
    ComponentRegistry::add<bedEyes2>();
    ComponentRegistry::add<bedEyes3>();
    ComponentRegistry::add<BastuTrigger>();
    ComponentRegistry::add<TriggerBastuOn>();
    ComponentRegistry::add<TriggerBastuOff>();
    ComponentRegistry::add<hexmaStandCarTrigger>();
    ComponentRegistry::add<soundEffectsBeds>();
    ComponentRegistry::add<objectFallFloor>();
    ComponentRegistry::add<ljusstakeFallFloar>();
    ComponentRegistry::add<objectsFallFloorTavla>();
    ComponentRegistry::add<HandObjectFalls>();
    ComponentRegistry::add<KartongMakeSound>();
    ComponentRegistry::add<PlanksMakesSound>();
    ComponentRegistry::add<objectSoundAndDestroys>();
    ComponentRegistry::add<ObjectFallFloorMultiple>();
    ComponentRegistry::add<ObjectFallFloorDestroys>();
    ComponentRegistry::add<noiceObjectFalls>();
    ComponentRegistry::add<klockaTrigger>();
    ComponentRegistry::add<klockaRinger>();
    ComponentRegistry::add<triggerFallFloor>();
    ComponentRegistry::add<stratFallTimer>();
    ComponentRegistry::add<teddyFalls>();
    ComponentRegistry::add<boxFall>();
}

}  // namespace hexma
