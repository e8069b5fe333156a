#pragma once

namespace hexma {

// Registers the inventory, pickup and item behaviours with the component registry.
void registerItemsBehaviours();

}  // namespace hexma
