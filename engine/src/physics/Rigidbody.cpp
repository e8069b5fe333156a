/*
 * Keeps a body's settings and passes changes on to the physics world, which holds the matching
 * Bullet body. The settings live here as plain members, so they can be set before that body
 * exists; once data_ is present, setters also call bodyModeChanged. Motion is not cached:
 * velocities are read from and written to Bullet directly, read as zero without a body, and writes
 * are dropped when there is none or the body is kinematic.
 */
#include "engine/physics/Rigidbody.h"

#include "World.h"

namespace engine {

Rigidbody::~Rigidbody() = default;

void Rigidbody::fields(Fields& f) {
    f("mass", mass_);
    f("isKinematic", kinematic_);
    f("useGravity", useGravity_);
    f("drag", drag_);
    f("angularDrag", angularDrag_);
}

void Rigidbody::onWorldEnter() { physics::World::of(*this).addBody(*this); }
void Rigidbody::onWorldLeave() {
    if (auto* w = physics::World::find(*this)) w->removeBody(*this);
}

namespace {
btRigidBody* bodyOf(const Rigidbody& b) {
    auto* w = physics::World::find(b);
    return w ? w->bulletBody(b) : nullptr;
}
}  // namespace

void Rigidbody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (data_) physics::World::of(*this).bodyModeChanged(*this);
}

void Rigidbody::setMass(float kg) {
    mass_ = kg;
    if (data_) physics::World::of(*this).bodyModeChanged(*this);
}

void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    if (data_) physics::World::of(*this).bodyModeChanged(*this);
}

void Rigidbody::addForce(Vec3 force) {
    btRigidBody* rb = bodyOf(*this);
    if (!rb || kinematic_) return;
    // The force is applied as one fixed step's impulse, so a lasting push needs a call every step.
    // With a step of 0.02, a force of 10 gives an impulse of 0.2, which adds 0.1 to the speed of a
    // mass of 2.
    rb->applyCentralImpulse(physics::bt(force * object().engine().fixedStep()));
    // Bullet does not move a sleeping body, so without this the new velocity would have no effect
    // until something else woke it.
    rb->activate(true);
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint) {
    btRigidBody* rb = bodyOf(*this);
    if (!rb || kinematic_) return;
    // Bullet wants the offset from the centre of mass in world axes; it sets the torque.
    btVector3 rel = physics::bt(worldPoint) - rb->getCenterOfMassPosition();
    rb->applyImpulse(physics::bt(force * object().engine().fixedStep()), rel);
    rb->activate(true);
}

Vec3 Rigidbody::velocity() const {
    btRigidBody* rb = bodyOf(*this);
    return rb ? physics::vec(rb->getLinearVelocity()) : Vec3{};
}

void Rigidbody::setVelocity(Vec3 v) {
    btRigidBody* rb = bodyOf(*this);
    if (!rb || kinematic_) return;
    rb->setLinearVelocity(physics::bt(v));
    rb->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    btRigidBody* rb = bodyOf(*this);
    return rb ? physics::vec(rb->getAngularVelocity()) : Vec3{};
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    btRigidBody* rb = bodyOf(*this);
    if (!rb || kinematic_) return;
    rb->setAngularVelocity(physics::bt(w));
    rb->activate(true);
}

void Rigidbody::teleport(Vec3 position, Quat rotation) {
    if (auto* w = physics::World::find(*this); w && data_) w->teleportBody(*this, position, rotation);
    else object().setPositionAndRotation(position, rotation);
}

bool Rigidbody::isSleeping() const {
    btRigidBody* rb = bodyOf(*this);
    // A body that is merely about to sleep still counts as awake.
    return rb && !kinematic_ && rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
    if (btRigidBody* rb = bodyOf(*this)) rb->activate(true);
}

void Rigidbody::validate(std::vector<std::string>& problems) const {
    // Bullet treats zero mass as immovable.
    if (mass_ <= 0) problems.push_back("mass: must be above 0");
    if (drag_ < 0 || angularDrag_ < 0) problems.push_back("drag: must not be negative");
}

}  // namespace engine
