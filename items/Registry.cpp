#include "items/Registry.h"

#include "engine/core/Registry.h"
#include "items/LayoutItems.h"

namespace hexma {

void registerItemsBehaviours() {
    using engine::ComponentRegistry;
    ComponentRegistry::add<LayoutItems>();
}

}  // namespace hexma
