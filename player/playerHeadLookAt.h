#pragma once
// Turns its object every frame to face `target`.
#include "engine/core/Behaviour.h"

namespace hexma {

class playerHeadLookAt : public engine::Behaviour {
    HEXMA_TYPE(playerHeadLookAt)
public:
    engine::Ref<engine::SceneObject> target;
    void fields(engine::Fields& f) override { f("target", target); }
    void onFrame() override;
};

}  // namespace hexma
