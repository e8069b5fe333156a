#pragma once
// One group of an item layout. The day cycle switches the groups of the game's layout on; the
// group then shows its items, which lie under their slot anchors (so an item in a drawer can
// hang under the drawer's moving part and still belong to its layout).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace hexma {

class LayoutItems : public engine::Behaviour {
    HEXMA_TYPE(LayoutItems)
public:
    int layout = 0;                                 // which of the five layouts this group belongs to
    engine::Ref<engine::SceneObject> gameController;  // carries InventoryController, told what appeared
    std::vector<engine::Ref<engine::SceneObject>> items;

    void fields(engine::Fields& f) override {
        f("layout", layout);
        f("gameController", gameController, engine::carrying("InventoryController"));
        f("items", items);
    }
    void onEnable() override;
};

}  // namespace hexma
