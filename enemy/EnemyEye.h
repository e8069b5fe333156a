#pragma once
// The Hexma's eyes: every frame three line-of-sight tests to points on the player, limited by a
// squared range and a half-angle, set the brain's `seePlayer`.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace hexma {

class EnemyEye : public engine::Behaviour {
    HEXMA_TYPE(EnemyEye)
public:
    engine::LayerMask layerMask;  // the scene lists the layers sight ignores; inverted on the first frame
    engine::Ref<engine::SceneObject> myTransform, target, targetR, targetL, hexma;
    float seeRange = 550;  // squared units
    float SeeAngle = 90;   // half-angle, degrees
    bool seePlayer = false, seePlayerR = false, seePlayerL = false;

    void fields(engine::Fields& f) override;
    void onFirstFrame() override;
    void onFrame() override;
};

}  // namespace hexma
