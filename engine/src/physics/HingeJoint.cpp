#include "engine/physics/HingeJoint.h"

#include "World.h"

namespace engine {

HingeJoint::~HingeJoint() = default;

void HingeJoint::fields(Fields& f) {
    f("connectedBody", connectedBody);
    f("anchor", anchor);
    f("axis", axis);
    f("useLimits", useLimits);
    f("minAngle", minAngle);
    f("maxAngle", maxAngle);
}

void HingeJoint::onWorldEnter() { physics::World::of(*this).addJoint(*this); }
void HingeJoint::onWorldLeave() {
    if (auto* w = physics::World::find(*this)) w->removeJoint(*this);
}

bool HingeJoint::connected() const {
    if (auto* w = physics::World::find(*this)) w->sync();
    return data_ && data_->constraint;
}

}  // namespace engine
