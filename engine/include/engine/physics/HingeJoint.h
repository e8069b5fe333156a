#pragma once
// A hinge between this object's rigid body and another body (or the world), turning about `axis`.
#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint : public Joint {
    HEXMA_TYPE(HingeJoint)
public:
    void fields(Fields& f) override;

    bool useLimits = false;
    float minAngle = -90.0f;  // degrees
    float maxAngle = 90.0f;
};

}  // namespace engine
