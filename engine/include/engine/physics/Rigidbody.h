#pragma once
// A rigid body: makes its object (and the colliders on it and below it) move as one body,
// either simulated (dynamic) or driven by script, clips or agents (kinematic).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace physics {
struct BodyData;
class World;
}  // namespace physics

class Rigidbody : public Component {
    HEXMA_TYPE(Rigidbody)
public:
    ~Rigidbody() override;
    void fields(Fields& f) override;
    void validate(std::vector<std::string>& problems) const override;

    bool isKinematic() const { return kinematic_; }
    // Switches between simulated and driven; the pose is kept. Going kinematic stops its motion.
    void setKinematic(bool on);
    float mass() const { return mass_; }
    void setMass(float kg);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);

    // "Apply once a force F": the velocity changes by F * step / mass.
    void addForce(Vec3 force);
    // The same at a world point, which also spins the body.
    void addForceAtPosition(Vec3 force, Vec3 worldPoint);
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(Vec3 w);
    // Moves the body with its object and stops its motion (also what moving a dynamic
    // body's object by script does).
    void teleport(Vec3 position, Quat rotation);
    bool isSleeping() const;
    void wakeUp();

protected:
    void onWorldEnter() override;
    void onWorldLeave() override;

private:
    friend class physics::World;
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    physics::BodyData* data_ = nullptr;
};

}  // namespace engine
