#pragma once
// What every joint has: the body it connects this object's rigid body to (or the world), and a
// pivot and axis in this object's local space. Destroying or disabling the component breaks it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Rigidbody;
namespace physics {
struct JointData;
class World;
}  // namespace physics

class Joint : public Component {
public:
    static constexpr const char* kTypeName = "Joint";
    ~Joint() override;
    void fields(Fields& f) override;

    Ref<Rigidbody> connectedBody;  // empty: joined to the world
    Vec3 anchor;                   // pivot in this object's local space
    Vec3 axis = Vec3::up();        // in this object's local space

    bool connected() const;  // the joint currently holds in the simulation

protected:
    void onWorldEnter() override;
    void onWorldLeave() override;

private:
    friend class physics::World;
    physics::JointData* data_ = nullptr;
};

}  // namespace engine
