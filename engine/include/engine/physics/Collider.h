#pragma once
// Colliders: the shapes scene objects collide and overlap with.
// A collider belongs to the nearest body (Rigidbody or CharacterMover) on its object or above it;
// without one it is static. Trigger colliders report overlaps instead of colliding.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
class CharacterMover;

namespace physics {
struct ColliderData;
class World;
}  // namespace physics

class Collider : public Component {
public:
    static constexpr const char* kTypeName = "Collider";
    ~Collider() override;
    void fields(Fields& f) override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    // Offset of the shape from the object's origin, in the object's local space.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    // The rigid body this collider moves with, if any.
    Rigidbody* attachedBody() const;
    // The body or mover this collider is part of (nullptr for static colliders).
    Component* owner() const;
    // True if the world point lies inside the shape (concave meshes contain nothing).
    bool containsPoint(Vec3 worldPoint) const;

    enum class Kind : uint8_t { Box, Sphere, Capsule, Mesh };
    virtual Kind kind() const = 0;

    // What the surface is made of ("wood", "carpet", "stone", "grass", ...): steps and impacts
    // on it sound by it. Empty: nothing in particular.
    std::string material;

protected:
    // Call after a change to the shape's size: the world rebuilds it before the next step or query.
    void shapeChanged();
    void onAttached() override;
    void onWorldEnter() override;
    void onWorldLeave() override;
    void onDetached() override;
    bool trigger_ = false;
    Vec3 center_;

private:
    friend class physics::World;
    uint32_t id_ = 0;                        // creation order: stable event order
    physics::ColliderData* data_ = nullptr;  // the world's record while in the world
};

class BoxCollider : public Collider {
    HEXMA_TYPE(BoxCollider)
public:
    void fields(Fields& f) override;
    void validate(std::vector<std::string>& problems) const override;
    Kind kind() const override { return Kind::Box; }
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);

private:
    Vec3 size_ = Vec3::one();
};

class SphereCollider : public Collider {
    HEXMA_TYPE(SphereCollider)
public:
    void fields(Fields& f) override;
    void validate(std::vector<std::string>& problems) const override;
    Kind kind() const override { return Kind::Sphere; }
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
    HEXMA_TYPE(CapsuleCollider)
public:
    void fields(Fields& f) override;
    void validate(std::vector<std::string>& problems) const override;
    Kind kind() const override { return Kind::Capsule; }
    float radius() const { return radius_; }
    float height() const { return height_; }  // end to end, including the caps
    int direction() const { return direction_; }  // axis: 0 = X, 1 = Y, 2 = Z
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(int axis);

protected:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A triangle mesh; concave colliders are for static or kinematic use, convex ones (the hull of
// the vertices) may also be dynamic. The convex flag can be switched at run time.
class MeshCollider : public Collider {
    HEXMA_TYPE(MeshCollider)
public:
    void fields(Fields& f) override;
    Kind kind() const override { return Kind::Mesh; }
    bool convex() const { return convex_; }
    void setConvex(bool on);
    // Vertices in the object's local space; three indices per triangle.
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }

private:
    bool convex_ = false;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
};

// What a behaviour's onCollisionEnter receives: the other side of a new solid contact.
struct Contact {
    Collider* collider = nullptr;      // the other collider
    SceneObject* object = nullptr;     // the other collider's own object
    Rigidbody* body = nullptr;         // the other collider's body, if any
    Collider* thisCollider = nullptr;  // our collider in the contact
    Vec3 point;                        // world contact point
    Vec3 normal;                       // world normal, pointing from the other collider to ours
};

}  // namespace engine
