#include "items/Registry.h"

#include "engine/core/Registry.h"
#include "items/InventoryController.h"
#include "items/ItemButtons.h"
#include "items/LayoutItems.h"
#include "items/PickUp.h"
#include "items/PlankHole.h"

namespace hexma {

void registerItemsBehaviours() {
    using engine::ComponentRegistry;
    ComponentRegistry::add<InventoryController>();
    ComponentRegistry::add<PickUp>();
    ComponentRegistry::add<SeeObjects>();
    ComponentRegistry::add<dropObjects>();
    ComponentRegistry::add<placePlankaHole>();
    ComponentRegistry::add<placePlanka>();
    ComponentRegistry::add<plankaHitSpot>();
    ComponentRegistry::add<LayoutItems>();
}

}  // namespace hexma
