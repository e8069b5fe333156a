#include <algorithm>
#include <cmath>

#include "World.h"
#include "engine/core/Registry.h"
#include "engine/core/SegmentCast.h"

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
    // Layer and trigger rules only (primitives reject a contained origin by their own test).
    bool admits(const Collider& c) const { return (triggers || !c.isTrigger()) && mask.contains(World::layerOf(c)); }
    bool accept(const Collider* c) const {
        return c && (triggers || !c->isTrigger()) && mask.contains(World::layerOf(*c)) &&
               !world.containsPoint(*c, origin);
    }
};

// Ray against a box in its own frame (slab test): entry fraction along from + d, or -1.
btScalar rayBox(const btTransform& t, const btVector3& h, const btVector3& from, const btVector3& dir, btVector3& n) {
    const btMatrix3x3& basis = t.getBasis();
    const btVector3 rel = from - t.getOrigin();
    const btVector3 o = rel * basis, d = dir * basis;  // into the box's frame
    btScalar tmin = 0, tmax = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            if (std::fabs(o[i]) > h[i]) return -1;
            continue;
        }
        const btScalar inv = 1 / d[i];
        btScalar t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) { tmin = t1; axis = i; }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    if (axis < 0) return -1;  // starts inside
    n = basis.getColumn(axis) * (d[axis] > 0 ? btScalar(-1) : btScalar(1));
    return tmin;
}

// Ray against a sphere: entry fraction, or -1 when it misses or starts inside.
btScalar raySphere(const btVector3& c, btScalar r, const btVector3& from, const btVector3& d, btVector3& n) {
    const btVector3 m = from - c;
    const btScalar cc = m.dot(m) - r * r;
    const btScalar b = m.dot(d);
    if (cc <= 0 || b >= 0) return -1;  // inside, or heading away
    const btScalar a = d.dot(d);
    const btScalar disc = b * b - a * cc;
    if (disc < 0) return -1;
    const btScalar t = (-b - std::sqrt(disc)) / a;
    if (t > 1) return -1;
    n = (m + d * t) / r;
    return t;
}

// Ray against a capsule (segment p-q, radius r): entry fraction, or -1 when it misses or starts
// inside. The side is tried first; the end caps only when the side is not what the ray meets.
btScalar rayCapsule(const btVector3& p, const btVector3& q, btScalar r, const btVector3& from, const btVector3& d,
                    btVector3& n) {
    const btVector3 axis = q - p;
    const btScalar len2 = axis.dot(axis);
    const btVector3 m = from - p;
    if (len2 < 1e-12f) return raySphere(p, r, from, d, n);
    const btScalar md = m.dot(axis) / len2, dd = d.dot(axis) / len2;  // along the axis, 0..1 on it
    const btVector3 inside = m - axis * std::clamp(md, btScalar(0), btScalar(1));
    if (inside.dot(inside) <= r * r) return -1;  // starts inside
    const btVector3 mp = m - axis * md, dp = d - axis * dd;  // across it
    const btScalar a = dp.dot(dp), c = mp.dot(mp) - r * r;
    if (a > 1e-12f) {
        const btScalar b = mp.dot(dp);
        const btScalar disc = b * b - a * c;
        if (disc < 0) return -1;  // misses the infinite cylinder, so the capsule too
        if (c > 0) {
            const btScalar t = (-b - std::sqrt(disc)) / a;
            const btScalar s = md + dd * t;
            if (t >= 0 && t <= 1 && s >= 0 && s <= 1) {
                n = (mp + dp * t) / r;
                return t;
            }
            if (t > 1) return -1;
        }
    } else if (c > 0) {
        return -1;  // along the axis, outside the cylinder
    }
    btVector3 n0, n1;
    const btScalar t0 = raySphere(p, r, from, d, n0), t1 = raySphere(q, r, from, d, n1);
    if (t0 >= 0 && (t1 < 0 || t0 <= t1)) {
        n = n0;
        return t0;
    }
    if (t1 >= 0) n = n1;
    return t1;
}

// Ray against a primitive Bullet shape placed at `t`: entry fraction, -1 when missed or started
// inside, -2 for shapes without an exact test here.
btScalar rayShape(const btCollisionShape* shape, const btTransform& t, const btVector3& from, const btVector3& d,
                  btVector3& n) {
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            return rayBox(t, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), from, d, n);
        case SPHERE_SHAPE_PROXYTYPE:
            return raySphere(t.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), from, d, n);
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            const btVector3 half = t.getBasis().getColumn(cap->getUpAxis()) * cap->getHalfHeight();
            return rayCapsule(t.getOrigin() - half, t.getOrigin() + half, cap->getRadius(), from, d, n);
        }
        default:
            return -2;
    }
}

class RayCallback final : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(CastRules rules, const btVector3& to) : rules_(rules), dir_(to - rules.origin) {}
    Collider* best = nullptr;
    btVector3 normal{0, 1, 0};
    // Filtering is done by test() before Bullet sees an object.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    // Tests one object: primitive shapes (all of the house, the bodies and the movers) exactly
    // and cheaply here; meshes and hulls through Bullet.
    void test(const Rep& r) {
        if (r.colliders.empty()) return;
        const btCollisionObject* o = r.object.get();
        const btCollisionShape* shape = o->getCollisionShape();
        bool bullet = false;  // parts only Bullet can test
        if (r.kind != RepKind::Body) {
            Collider* c = r.colliders[0];
            if (!rules_.admits(*c)) return;
            btVector3 n;
            const btScalar f = rayShape(shape, o->getWorldTransform(), rules_.origin, dir_, n);
            if (f == -2) bullet = !rules_.world.containsPoint(*c, rules_.origin);
            else offer(f, c, o, n);
        } else if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE ||
                   static_cast<const btCompoundShape*>(shape)->getNumChildShapes() != static_cast<int>(r.colliders.size())) {
            bullet = true;
        } else {
            auto* cs = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < cs->getNumChildShapes(); ++i) {
                Collider* c = r.colliders[static_cast<size_t>(i)];
                if (!rules_.admits(*c)) continue;
                btVector3 n;
                const btScalar f = rayShape(cs->getChildShape(i), o->getWorldTransform() * cs->getChildTransform(i),
                                            rules_.origin, dir_, n);
                if (f == -2) bullet = true;
                else offer(f, c, o, n);
            }
        }
        if (bullet) {
            const btVector3 to = rules_.origin + dir_;
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), rules_.origin),
                                            btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(o),
                                            shape, o->getWorldTransform(), *this);
        }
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
    btVector3 dir_;
    void offer(btScalar f, Collider* c, const btCollisionObject* o, const btVector3& n) {
        if (f < 0 || f >= m_closestHitFraction) return;
        best = c;
        normal = n;
        m_closestHitFraction = f;
        m_collisionObject = o;
    }
};

class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SweepCallback(CastRules rules) : rules_(rules) {}
    Collider* best = nullptr;
    int taken = 0;  // hits taken as the best so far
    btVector3 normal{0, 1, 0}, point{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override { return !rules_.quickReject(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction || r.m_hitFraction <= 1e-5f) return m_closestHitFraction;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = World::colliderOf(r.m_hitCollisionObject, child);
        if (!rules_.accept(c)) return m_closestHitFraction;
        best = c;
        ++taken;
        m_closestHitFraction = r.m_hitFraction;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

private:
    CastRules rules_;
};

// Collects what the broadphase offers a sweep from `from` to `to`, set up as Bullet's own sweep
// sets up its broadphase walk.
class SweepCandidates final : public btBroadphaseRayCallback {
public:
    SweepCandidates(const btVector3& from, const btVector3& to, std::vector<SweepCandidate>& out) : out_(out) {
        const btVector3 unnormalized = to - from;
        const btVector3 dir = unnormalized.fuzzyZero() ? btVector3(0, 0, 0) : unnormalized.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
        }
        m_lambda_max = dir.dot(unnormalized);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        out_.push_back({0, static_cast<int>(out_.size()), static_cast<btCollisionObject*>(proxy->m_clientObject)});
        return true;
    }

private:
    std::vector<SweepCandidate>& out_;
};

// Where the segment from + t*d (t in 0..1) enters the box: t, or 2 when it misses.
btScalar segmentEnters(const btVector3& mn, const btVector3& mx, const btVector3& from, const btVector3& d) {
    btScalar t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (from[i] < mn[i] || from[i] > mx[i]) return 2;
            continue;
        }
        btScalar a = (mn[i] - from[i]) / d[i], b = (mx[i] - from[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    return t0 <= t1 ? t0 : 2;
}

void fill(RaycastHit& hit, Collider* c, Vec3 point, Vec3 normal, float distance) {
    hit.collider = c;
    hit.object = &c->object();
    hit.body = c->attachedBody();
    hit.point = point;
    hit.normal = normal.normalized();
    hit.distance = distance;
}

}  // namespace

void World::refreshCastIndex() {
    if (castIndexDirty_) {
        castIndexDirty_ = false;
        staticSolids_.clear();
        staticTriggers_.clear();
        moving_.clear();
        btVector3 mn(0, 0, 0), mx(0, 0, 0);
        for (Collider* c : colliders_) {
            Rep* r = c->data_->ownRep.get();
            if (!r || !r->inBullet || r->colliders.empty()) continue;
            if (r->kind != RepKind::Static || r->moved) {
                moving_.push_back({mn, mx, r, r->placed, true, r->moves});
                continue;
            }
            r->object->getCollisionShape()->getAabb(r->object->getWorldTransform(), mn, mx);
            (c->isTrigger() ? staticTriggers_ : staticSolids_).add(mn, mx, r);
        }
        for (Rigidbody* b : bodies_)
            if (b->data_->rep.inBullet && !b->data_->rep.colliders.empty()) moving_.push_back({mn, mx, &b->data_->rep, 0, true});
        staticSolids_.build();
        staticTriggers_.build();
        castSeenSteps_ = steps_ - 1;  // every moving bound below is made now
    }
    // Moving bounds change only with object poses or a step; sleeping bodies keep theirs.
    if (castSeenEpoch_ == SceneObject::poseEpoch() && castSeenSteps_ == steps_) return;
    castSeenEpoch_ = SceneObject::poseEpoch();
    castSeenSteps_ = steps_;
    for (MovingEntry& e : moving_) {
        const btCollisionObject* o = e.rep->object.get();
        // Bullet moves the awake dynamic bodies, and a mover moves itself; everything else is
        // moved by the sync or a teleport, which count their moves.
        const bool active = e.rep->kind == RepKind::Mover ||
                            (e.rep->kind == RepKind::Body && !o->isKinematicObject() && o->isActive());
        if (!active && !e.wasActive && e.placed == e.rep->placed && e.moves == e.rep->moves) continue;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), e.mn, e.mx);
        e.placed = e.rep->placed;
        e.moves = e.rep->moves;
        e.wasActive = active;
    }
}

bool World::raycast(Vec3 from, Vec3 to, RaycastHit& hit, LayerMask mask, bool triggers) {
    sync();
    refreshCastIndex();
    RayCallback cb(CastRules{*this, mask, triggers, bt(from)}, bt(to));
    const btVector3 f = bt(from), d = bt(to) - f;
    auto visit = [&](Rep* r) { cb.test(*r); };
    auto limit = [&] { return cb.m_closestHitFraction; };
    staticSolids_.ray(f, d, visit, limit);
    if (triggers) staticTriggers_.ray(f, d, visit, limit);
    btVector3 smn = f, smx = f;
    smn.setMin(f + d);
    smx.setMax(f + d);
    for (const MovingEntry& e : moving_) {
        if (e.mn.x() > smx.x() || e.mx.x() < smn.x() || e.mn.y() > smx.y() || e.mx.y() < smn.y() || e.mn.z() > smx.z() ||
            e.mx.z() < smn.z())
            continue;
        cb.test(*e.rep);
    }
    if (!cb.best) return false;
    float len = (to - from).length();
    fill(hit, cb.best, lerp(from, to, cb.m_closestHitFraction), vec(cb.normal), cb.m_closestHitFraction * len);
    return true;
}

bool World::sphereCast(Vec3 from, Vec3 to, float radius, RaycastHit& hit, LayerMask mask, bool triggers) {
    sync();
    btSphereShape sphere(std::max(radius, 1e-3f));
    SweepCallback cb(CastRules{*this, mask, triggers, bt(from)});
    const btTransform fromT = bt(from, Quat::identity()), toT = bt(to, Quat::identity());
    // Bullet's broadphase offers the candidates (its own, so the answer is the one its sweep
    // gives). They are swept nearest first, and the walk stops at the first one whose bounds
    // begin beyond the best hit, instead of sweeping everything along a long cast. Of equal
    // hits, the one the broadphase offered first wins, as in Bullet's sweep.
    btVector3 shapeMin, shapeMax;
    sphere.calculateTemporalAabb(btTransform::getIdentity(), btVector3(0, 0, 0), btVector3(0, 0, 0), 1, shapeMin, shapeMax);
    const btVector3 f = bt(from), d = bt(to) - f;
    sweepCandidates_.clear();
    SweepCandidates offered(f, bt(to), sweepCandidates_);
    world_->getBroadphase()->rayTest(f, bt(to), offered, shapeMin, shapeMax);
    const btVector3 pad(1, 1, 1);
    const btScalar grow = sphere.getRadius() + 2 * gContactBreakingThreshold;
    for (SweepCandidate& c : sweepCandidates_) {
        btVector3 mn, mx;
        c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), mn, mx);
        c.enter = segmentEnters(mn - pad * grow, mx + pad * grow, f, d);
    }
    std::sort(sweepCandidates_.begin(), sweepCandidates_.end(), [](const SweepCandidate& x, const SweepCandidate& y) {
        return x.enter != y.enter ? x.enter < y.enter : x.order < y.order;
    });
    int bestOrder = -1;
    for (const SweepCandidate& c : sweepCandidates_) {
        const btScalar best = cb.m_closestHitFraction;
        if (c.enter > best) break;  // misses (2) sort last
        btCollisionObject* o = c.object;
        if (!cb.needsCollision(o->getBroadphaseHandle())) continue;
        // Bullet keeps only a strictly closer hit; one offered before the best may also tie it.
        const bool earlier = bestOrder >= 0 && c.order < bestOrder;
        if (earlier) cb.m_closestHitFraction = std::nextafter(best, btScalar(2));
        const int taken = cb.taken;
        btCollisionWorld::objectQuerySingle(&sphere, fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb, 0);
        if (cb.taken != taken) bestOrder = c.order;
        else if (earlier) cb.m_closestHitFraction = best;
    }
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

namespace {
// Particles ask through the core's segment query; solid colliders only.
bool particleSegment(Vec3 from, Vec3 to, LayerMask mask, SegmentHit& out) {
    RaycastHit hit;
    if (!Physics::linecast(from, to, hit, mask, false) || !hit.object) return false;
    out.object = hit.object;
    out.point = hit.point;
    return true;
}
const bool kSegmentCastInstalled = (installSegmentCast(&particleSegment), true);
}  // namespace

void registerPhysicsComponents() {
    (void)kSegmentCastInstalled;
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
