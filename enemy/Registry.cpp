/*
 * Sets up the enemy's two physics layers and adds its behaviour types to the engine's component
 * registry. It keeps no state of its own and creates no behaviours.
 */
#include "enemy/Registry.h"

#include "enemy/BedEyes.h"
#include "enemy/EnemyAIHexma.h"
#include "enemy/EnemyEye.h"
#include "enemy/FloorTriggers.h"
#include "enemy/HexmaFootstep.h"
#include "enemy/HexmaReactions.h"
#include "enemy/HexmaSenses.h"
#include "enemy/SaunaAndCar.h"
#include "enemy/NoiseMakers.h"
#include "engine/core/Layers.h"
#include "engine/core/Registry.h"

namespace hexma {

// A new enemy behaviour needs its own line here before a scene file can name it. Only concrete
// types belong in the list; shared bases are left out.
void registerEnemyBehaviours() {
    // Her body's capsule has its own layer: the weapons' rays look through it to the colliders of
    // her body and head (their own layer, which her eye looks through), so a shot can tell her
    // head from the rest of her.
    engine::Layers::define(9, "Hexma");
    engine::Layers::define(10, "HexmaHit");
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
    // Both steam zones share the base SteamZone and differ only in the flag their constructors
    // pass, so each needs its own entry.
    ComponentRegistry::add<TriggerBastuOn>();
    ComponentRegistry::add<TriggerBastuOff>();
    ComponentRegistry::add<hexmaStandCarTrigger>();
    ComponentRegistry::add<soundEffectsBeds>();
    // The noise makers start here. NoiseMaker and WalkThroughNoiseMaker are absent because their
    // constructors are protected: only the members derived from them can be created.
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
    // The clock needs both halves: the zone raises startKlock on the ringer carried by its
    // ljudHolder, and without a ringer there is no chime.
    ComponentRegistry::add<klockaTrigger>();
    ComponentRegistry::add<klockaRinger>();
    ComponentRegistry::add<triggerFallFloor>();
    ComponentRegistry::add<stratFallTimer>();
    ComponentRegistry::add<teddyFalls>();
    ComponentRegistry::add<boxFall>();
    ComponentRegistry::add<HexmaGoneText>();
    ComponentRegistry::add<RagdollFade>();
    ComponentRegistry::add<RagdollShotFade>();
    ComponentRegistry::add<HexmaBreak>();
    ComponentRegistry::add<spawnRagdoll>();
    ComponentRegistry::add<RagdollTrigger>();
    ComponentRegistry::add<BloodFaceRagdoll>();
    ComponentRegistry::add<stopHexma>();
    ComponentRegistry::add<HexmaFreeze>();
    ComponentRegistry::add<carHitHexma>();
    ComponentRegistry::add<PepperSprayHit>();
}

}  // namespace hexma
