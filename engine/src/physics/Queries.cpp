#include <algorithm>
#include <cmath>

#include "World.h"
#include "engine/core/Registry.h"

namespace {
constexpr float kFar = 10000.0f;  // "unlimited" casts reach this far
}  // namespace

namespace engine::physics {

namespace {



// Accepts a hit collider: layer, trigger and origin rules shared by ray and sphere casts.
struct CastRules {
    const World& world;
    LayerMask mask;
    bool triggers;
    btVector3 origin;
    bool quickReject(btBroadphaseProxy* proxy) const {
        auto* r = static_cast<Rep*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        if (!r || r->colliders.empty()) return true;
        if (r->kind == RepKind::Body) return false;  // children may differ
        const Collider* c = r->colliders[0];
        return (!triggers && c->isTrigger()) || !mask.contains(World::layerOf(*c)) || world.containsPoint(*c, origin);
    }
    bool accept(const Collider* c) const {
        return c && (triggers || !c->isTrigger()) && mask.contains(World::layerOf(*c)) &&
               !world.containsPoint(*c, origin);
    }
};

// Ray against a box in its own frame (slab test): entry fraction along from->to, or -1.
btScalar rayBox(const btTransform& t, const btVector3& h, const btVector3& from, const btVector3& to, btVector3& n) {
    btTransform inv = t.inverse();
    btVector3 o = inv * from, d = inv * to - o;
    btScalar tmin = 0, tmax = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            if (std::fabs(o[i]) > h[i]) return -1;
            continue;
        }
        btScalar t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) { tmin = t1; axis = i; }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    if (axis < 0) return -1;  // starts inside
    btVector3 local(0, 0, 0);
    local[axis] = d[axis] > 0 ? -1 : 1;
    n = t.getBasis() * local;
    return tmin;
}

class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(CastRules rules, const btVector3& to) : rules_(rules), to_(to) {}
    mutable Collider* best = nullptr;
    mutable btVector3 normal{0, 1, 0};
    // Boxes (most of the house) are tested here exactly and cheaply; Bullet handles the rest.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (rules_.quickReject(proxy)) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* r = static_cast<Rep*>(o->getUserPointer());
        if (r->kind == RepKind::Body || o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
        btVector3 n;
        btScalar f = rayBox(o->getWorldTransform(), box->getHalfExtentsWithMargin(), rules_.origin, to_, n);
        if (f >= 0 && f < m_closestHitFraction) {
            best = r->colliders[0];
            normal = n;
            auto* self = const_cast<RayCallback*>(this);
            self->m_closestHitFraction = f;
            self->m_collisionObject = o;
        }
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = World::colliderOf(r.m_collisionObject, child);
        if (!rules_.accept(c)) return m_closestHitFraction;
        best = c;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

private:
    CastRules rules_;
    btVector3 to_;
};

class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SweepCallback(CastRules rules) : rules_(rules) {}
    Collider* best = nullptr;
    btVector3 normal{0, 1, 0}, point{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override { return !rules_.quickReject(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction || r.m_hitFraction <= 1e-5f) return m_closestHitFraction;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = World::colliderOf(r.m_hitCollisionObject, child);
        if (!rules_.accept(c)) return m_closestHitFraction;
        best = c;
        m_closestHitFraction = r.m_hitFraction;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

private:
    CastRules rules_;
};

void fill(RaycastHit& hit, Collider* c, Vec3 point, Vec3 normal, float distance) {
    hit.collider = c;
    hit.object = &c->object();
    hit.body = c->attachedBody();
    hit.point = point;
    hit.normal = normal.normalized();
    hit.distance = distance;
}

}  // namespace

bool World::raycast(Vec3 from, Vec3 to, RaycastHit& hit, LayerMask mask, bool triggers) {
    sync();
    RayCallback cb(CastRules{*this, mask, triggers, bt(from)}, bt(to));
    world_->rayTest(bt(from), bt(to), cb);
    if (!cb.best) return false;
    float len = (to - from).length();
    fill(hit, cb.best, lerp(from, to, cb.m_closestHitFraction), vec(cb.normal), cb.m_closestHitFraction * len);
    return true;
}

bool World::sphereCast(Vec3 from, Vec3 to, float radius, RaycastHit& hit, LayerMask mask, bool triggers) {
    sync();
    btSphereShape sphere(std::max(radius, 1e-3f));
    SweepCallback cb(CastRules{*this, mask, triggers, bt(from)});
    world_->convexSweepTest(&sphere, bt(from, Quat::identity()), bt(to, Quat::identity()), cb, 0);
    if (!cb.best) return false;
    float len = (to - from).length();
    fill(hit, cb.best, vec(cb.point), vec(cb.normal), cb.m_closestHitFraction * len);
    return true;
}

}  // namespace engine::physics

namespace engine {

namespace {
bool castDirection(Vec3 direction, float maxDistance, Vec3& step) {
    float len = direction.length();
    if (len < 1e-9f || !(maxDistance > 0)) return false;
    step = direction / len * std::min(maxDistance, kFar);
    return true;
}
}  // namespace

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      bool includeTriggers) {
    Vec3 d;
    if (!castDirection(direction, maxDistance, d)) return false;
    return physics::World::current().raycast(origin, origin + d, hit, mask, includeTriggers);
}

bool Physics::linecast(Vec3 from, Vec3 to, RaycastHit& hit, LayerMask mask, bool includeTriggers) {
    if ((to - from).sqrLength() < 1e-18f) return false;
    return physics::World::current().raycast(from, to, hit, mask, includeTriggers);
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, bool includeTriggers) {
    Vec3 d;
    if (!castDirection(direction, maxDistance, d)) return false;
    return physics::World::current().sphereCast(origin, origin + d, radius, hit, mask, includeTriggers);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) { physics::World::of(a).ignore(a, b, ignore); }

bool Physics::isIgnoring(const Collider& a, const Collider& b) { return physics::World::of(a).ignoring(a, b); }

Vec3 Physics::gravity() { return physics::World::current().gravity(); }
void Physics::setGravity(Vec3 g) { physics::World::current().setGravity(g); }

void registerPhysicsComponents() {
    ComponentRegistry::add<BoxCollider>();
    ComponentRegistry::add<SphereCollider>();
    ComponentRegistry::add<CapsuleCollider>();
    ComponentRegistry::add<MeshCollider>();
    ComponentRegistry::add<Rigidbody>();
    ComponentRegistry::add<CharacterMover>();
    ComponentRegistry::add<HingeJoint>();
    ComponentRegistry::add<ConeJoint>();
}

}  // namespace engine
