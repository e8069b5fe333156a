#pragma once
// A hinge between this object's rigid body and another body (or the world).
// Destroying or disabling the component breaks the hinge.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Rigidbody;
namespace physics {
struct JointData;
class World;
}  // namespace physics

class HingeJoint : public Component {
    HEXMA_TYPE(HingeJoint)
public:
    ~HingeJoint() override;
    void fields(Fields& f) override;

    Ref<Rigidbody> connectedBody;  // empty: hinged to the world
    Vec3 anchor;                   // pivot in this object's local space
    Vec3 axis = Vec3::up();        // hinge axis in this object's local space
    bool useLimits = false;
    float minAngle = -90.0f;       // degrees
    float maxAngle = 90.0f;

    bool connected() const;  // the hinge currently holds in the simulation

protected:
    void onWorldEnter() override;
    void onWorldLeave() override;

private:
    friend class physics::World;
    physics::JointData* data_ = nullptr;
};

}  // namespace engine
