/*
 * Adds the item behaviours to the engine's component registry by type, in one function that takes
 * no input and keeps no state of its own.
 */
#include "items/Registry.h"

#include "engine/core/Registry.h"
#include "items/InventoryController.h"
#include "items/ItemButtons.h"
#include "items/Traps.h"
#include "items/Weapons.h"
#include "items/LayoutItems.h"
#include "items/PickUp.h"
#include "items/PlankHole.h"

namespace hexma {

void registerItemsBehaviours() {
    using engine::ComponentRegistry;
    // Each call names its class as a template argument, so a new behaviour needs its line here and
    // the header that declares it included above.
    ComponentRegistry::add<InventoryController>();
    ComponentRegistry::add<PickUp>();
    ComponentRegistry::add<SeeObjects>();
    ComponentRegistry::add<dropObjects>();
    // This and placePlanka below are two separate types despite the similar names, so neither line
    // is a duplicate.
    ComponentRegistry::add<placePlankaHole>();
    ComponentRegistry::add<placePlanka>();
    ComponentRegistry::add<plankaHitSpot>();
    ComponentRegistry::add<LayoutItems>();
    ComponentRegistry::add<shootGun>();
    ComponentRegistry::add<ShootArrow>();
    ComponentRegistry::add<shootGunButton>();
    ComponentRegistry::add<shootArrowButton>();
    ComponentRegistry::add<arrowHit>();
    ComponentRegistry::add<arrowFalls>();
    ComponentRegistry::add<checkSprayCounter>();
    ComponentRegistry::add<sprayPepper>();
    ComponentRegistry::add<freezeTrap>();
    ComponentRegistry::add<BearTrap>();
    ComponentRegistry::add<seeBearTrap>();
    ComponentRegistry::add<removeBeartrap>();
    ComponentRegistry::add<organicBeartrap>();
    ComponentRegistry::add<clickBeartrapMenu>();
    ComponentRegistry::add<DeliverShotgunParts>();
}

}  // namespace hexma
