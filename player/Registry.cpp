/*
 * One function names the player's layer and then adds the component classes to the engine's
 * registry by type, one call for each. A new behaviour for the player needs its header included
 * above and its own call here.
 */
#include "player/Registry.h"

#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "player/BloodOverlays.h"
#include "player/CameraFollowExample.h"
#include "player/FPSControllerNEW.h"
#include "player/Footsteps.h"
#include "player/HidingPlaces.h"
#include "player/HidingZones.h"
#include "player/LimpingOnOff.h"
#include "player/NewJoystickScript.h"
#include "player/PlayerFloors.h"
#include "player/PlayerFreeze.h"
#include "player/Sensitivity.h"
#include "player/playerCrawl.h"
#include "player/playerFallingSound.h"
#include "player/playerHeadLookAt.h"
#include "player/ratBite.h"
#include "player/VomitEffectUI.h"

namespace hexma {

void registerPlayerBehaviours() {
    // The player's body (the mover's capsule) has its own layer: her eyes look through it to the
    // three sight points on him, which carry small colliders of their own.
    engine::Layers::define(8, "Player");
    using engine::ComponentRegistry;
    ComponentRegistry::add<FPSControllerNEW>();
    ComponentRegistry::add<NewJoystickScript>();
    ComponentRegistry::add<CameraFollowExample>();
    // This and SaveSensitivityData below are two classes whose names differ only in the case of
    // the first letter. This one holds the sensitivity and stores it; the other just keeps its
    // object across scene loads.
    ComponentRegistry::add<saveSensitivityData>();
    ComponentRegistry::add<SensitivitySlider>();
    ComponentRegistry::add<SaveSensitivityData>();
    ComponentRegistry::add<playerCrawl>();
    // A trigger volume of its own, apart from playerCrawl: it switches the crouch button's object
    // off while the player is inside and on again when he leaves.
    ComponentRegistry::add<hideCrouchButton>();
    ComponentRegistry::add<Footsteps>();
    ComponentRegistry::add<playerFallingSound>();
    ComponentRegistry::add<playerHeadLookAt>();
    ComponentRegistry::add<bedButton>();
    ComponentRegistry::add<bedButton2>();
    ComponentRegistry::add<bedButton3>();
    ComponentRegistry::add<coffinButton>();
    ComponentRegistry::add<coffinButtonBackyard>();
    ComponentRegistry::add<insideCarButton>();
    ComponentRegistry::add<bedTrigger>();
    ComponentRegistry::add<hideTrigger>();
    ComponentRegistry::add<crawlHoleTrigger>();
    ComponentRegistry::add<crawlVentilTrumma>();
    ComponentRegistry::add<gardeTrigger>();
    ComponentRegistry::add<hidingSpotTrigger>();
    ComponentRegistry::add<CanJumpIn>();
    ComponentRegistry::add<CanJumpOut>();
    // Harm and conditions.
    ComponentRegistry::add<PlayerFreeze>();
    // Sits on a separate object that PlayerFreeze refers to. Without this component there, a thaw
    // goes on but makes no ice sound.
    ComponentRegistry::add<deactivateIceBreakSound>();
    ComponentRegistry::add<playerInBeartrap>();
    ComponentRegistry::add<bloodOnScreen>();
    ComponentRegistry::add<VomitEffectUI>();
    ComponentRegistry::add<ratBite>();
    ComponentRegistry::add<LimpingOnOff>();
    // The four floor triggers are added by their final classes. Their base, CheckPlayerFloor, is
    // not in the list: its constructor is protected and needs a floor, which each final class
    // supplies from its own default constructor.
    ComponentRegistry::add<CheckPlayerFloor_1>();
    ComponentRegistry::add<CheckPlayerFloor_2>();
    ComponentRegistry::add<CheckPlayerFloor_Cellar>();
    ComponentRegistry::add<CheckPlayerFloor_SideHouse>();
    ComponentRegistry::add<playerResetFloor>();
    ComponentRegistry::add<resetFloorTrigger>();
    ComponentRegistry::add<resetPlayerInHole>();
}

}  // namespace hexma
