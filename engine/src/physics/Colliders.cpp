/*
 * Holds collider settings and reports changes to them to the physics world, which does the shape
 * work. Setters store a value and then go through shapeChanged(), which finds the world and hands
 * it the collider. Attaching gives an id, entering a world registers the collider, and leaving and
 * detaching undo this in two separate steps. Point queries go the other way: the collider passes
 * the point to the world, which tests it against the Bullet shape kept in data_. The validate()
 * methods append messages to a list and change nothing.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "World.h"

namespace engine {

namespace {
// Shared by all collider types and only counts up: the first attached collider gets 1, and
// attaching again takes a new number.
uint32_t g_nextColliderId = 1;
}  // namespace

Collider::~Collider() = default;

void Collider::fields(Fields& f) {
    f("isTrigger", trigger_);
    f("center", center_);
    f("material", material);
}

void Collider::setTrigger(bool on) {
    // Setting the same value again returns here, so the world is not told of a change that did not
    // happen.
    if (trigger_ == on) return;
    trigger_ = on;
    shapeChanged();
}

void Collider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}

// Without a world this does nothing; the new value simply stays in its field.
void Collider::shapeChanged() {
    if (auto* w = physics::World::find(*this)) w->colliderChanged(*this);
}

Rigidbody* Collider::attachedBody() const { return data_ ? data_->body : nullptr; }

Component* Collider::owner() const { return data_ ? data_->owner() : nullptr; }

bool Collider::containsPoint(Vec3 worldPoint) const {
    auto* w = physics::World::find(*this);
    return w && data_ && w->containsPoint(*this, physics::bt(worldPoint));
}

void Collider::onAttached() { id_ = g_nextColliderId++; }
void Collider::onWorldEnter() { physics::World::of(*this).addCollider(*this); }
void Collider::onWorldLeave() {
    if (auto* w = physics::World::find(*this)) w->removeCollider(*this);
}
void Collider::onDetached() {
    if (auto* w = physics::World::find(*this)) w->destroyCollider(*this);
}

void BoxCollider::fields(Fields& f) {
    Collider::fields(f);
    f("size", size_);
}
void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    shapeChanged();
}

void SphereCollider::fields(Fields& f) {
    Collider::fields(f);
    f("radius", radius_);
}
void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::fields(Fields& f) {
    Collider::fields(f);
    f("radius", radius_);
    f("height", height_);
    f("direction", direction_);
}
void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
    // An axis outside 0 to 2 falls back to 1 (Y), so both -1 and 3 give an upright capsule.
    direction_ = axis < 0 || axis > 2 ? 1 : axis;
    shapeChanged();
}

void MeshCollider::fields(Fields& f) {
    Collider::fields(f);
    f("convex", convex_);
    f("vertices", vertices_);
    f("triangles", triangles_);
}
void MeshCollider::setConvex(bool on) {
    if (convex_ == on) return;
    convex_ = on;
    shapeChanged();
}
void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    // Both lists are replaced before the single notification, so the world is never told about new
    // vertices paired with old triangles.
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

}  // namespace engine

namespace engine::physics {

// Point containment in the collider's own frame, from the Bullet shape (scale already applied).
bool World::containsPoint(const Collider& c, const btVector3& p) const {
    const ColliderData* d = c.data_;
    if (!d || !d->shape) return false;
    btVector3 l = colliderTransform(c).inverse() * p;
    const btCollisionShape* s = d->shape.get();
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            return std::fabs(l.x()) <= h.x() && std::fabs(l.y()) <= h.y() && std::fabs(l.z()) <= h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return l.length() <= static_cast<const btSphereShape*>(s)->getRadius();
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(s);
            int axis = cap->getUpAxis();
            btScalar half = cap->getHalfHeight();
            btVector3 q(0, 0, 0);
            // Nearest point on the core segment. With half 0.5 and l[axis] 0.8, q stops at 0.5,
            // leaving 0.3 along the axis to compare with the radius.
            q[axis] = std::max(-half, std::min(half, l[axis]));
            return (l - q).length() <= cap->getRadius();
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            // With no planes the loop below would reject nothing and report any point as inside.
            if (d->hullPlanes.empty()) return false;
            // Each plane holds its normal in xyz and its offset in the fourth component. For
            // normal (0, 1, 0) and offset -0.5, a point at y 0.6 gives 0.1 and is outside.
            for (const btVector3& pl : d->hullPlanes)
                if (pl.dot(l) + pl[3] > 1e-5f) return false;
            return true;
        }
        default:
            return false;  // concave meshes enclose nothing
    }
}

}  // namespace engine::physics

namespace engine {

// Sizes scene data gave that no shape can have.
void BoxCollider::validate(std::vector<std::string>& problems) const {
    if (size_.x <= 0 || size_.y <= 0 || size_.z <= 0) problems.push_back("size: every side must be above 0");
}

void SphereCollider::validate(std::vector<std::string>& problems) const {
    if (radius_ <= 0) problems.push_back("radius: must be above 0");
}

void CapsuleCollider::validate(std::vector<std::string>& problems) const {
    if (radius_ <= 0) problems.push_back("radius: must be above 0");
    if (height_ < 0) problems.push_back("height: must not be negative");
    // setDirection() cannot store such a value, but fields() exposes direction_ directly, without
    // that fallback.
    if (direction_ < 0 || direction_ > 2) problems.push_back("direction: must be 0 (X), 1 (Y) or 2 (Z)");
}

}  // namespace engine
