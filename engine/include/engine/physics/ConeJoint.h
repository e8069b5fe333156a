#pragma once
// A limited ball joint (ragdoll shoulders, hips, neck): `axis` may swing away from its rest
// direction within a cone of `swingLimit` degrees and twist about itself by up to ±`twistLimit`.
#include "engine/physics/Joint.h"

namespace engine {

class ConeJoint : public Joint {
    HEXMA_TYPE(ConeJoint)
public:
    void fields(Fields& f) override;

    float swingLimit = 45.0f;  // degrees, half-angle of the cone; 0 holds the axis in place
    float twistLimit = 20.0f;  // degrees either way
};

}  // namespace engine
