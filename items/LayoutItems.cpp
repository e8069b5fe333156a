#include "items/LayoutItems.h"

#include "items/InventoryController.h"
#include "utilities/Fades.h"

namespace hexma {

void LayoutItems::onEnable() {
    // Items picked up meanwhile are gone (their Refs read empty); the rest come back.
    for (auto& item : items)
        if (auto* o = item.get()) o->setActive(true);
    if (auto* inv = carried<InventoryController>(gameController)) inv->layoutShown(layout);
}

}  // namespace hexma
