#pragma once
// Registers the house mechanisms' behaviours (doors, lids, drawers, the prison, the sliding and
// iron doors) with the component registry.
namespace hexma {
void registerHouseBehaviours();
}
