#pragma once
// The inventory's on-screen item texts, as the lower folders see them: the player's hiding places
// close the item name when he goes into one. `InventoryController` (the items) derives from this.
#include "engine/core/Behaviour.h"

namespace hexma {

class ItemTexts : public engine::Behaviour {
public:
    // Hides the carried item's name and hint texts.
    virtual void NoObjectText() = 0;
};

}  // namespace hexma
