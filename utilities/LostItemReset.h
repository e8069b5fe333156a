#pragma once
// Putting back an item that fell out of the world. `LostItemResetManager` (the game flow) does it;
// the noise makers of dropped items reach it through this type, so they need not know the flow.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace hexma {

class LostItemReset : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "LostItemReset";
    // Moves the item to a reset point (a null item changes nothing).
    virtual void ResetLostItem(engine::SceneObject* item) = 0;
};

}  // namespace hexma
