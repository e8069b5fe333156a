/*
 * Exposes joint settings as named fields and ties a joint's registration to entering and leaving
 * the physics world. The hinge and cone types list the shared joint fields first, then add their
 * own limits.
 */
#include "engine/physics/HingeJoint.h"

#include "World.h"
#include "engine/physics/ConeJoint.h"

namespace engine {

Joint::~Joint() = default;

void Joint::fields(Fields& f) {
    f("connectedBody", connectedBody, optional("empty joins the body to the world"));
    f("anchor", anchor);
    f("axis", axis);
}

void Joint::onWorldEnter() { physics::World::of(*this).addJoint(*this); }
void Joint::onWorldLeave() {
    if (auto* w = physics::World::find(*this)) w->removeJoint(*this);
}

bool Joint::connected() const {
    // Syncing comes first because data_ and its constraint are read right after, and the answer
    // should reflect the synced world.
    if (auto* w = physics::World::find(*this)) w->sync();
    return data_ && data_->constraint;
}

void HingeJoint::fields(Fields& f) {
    Joint::fields(f);
    f("useLimits", useLimits);
    f("minAngle", minAngle);
    f("maxAngle", maxAngle);
}

void ConeJoint::fields(Fields& f) {
    Joint::fields(f);
    f("swingLimit", swingLimit);
    f("twistLimit", twistLimit);
}

}  // namespace engine
