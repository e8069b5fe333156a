#include "engine/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include "Overlap.h"
#include "World.h"
#include "engine/core/Layers.h"

namespace engine {

void CharacterMover::fields(Fields& f) {
    f("center", center_);
    f("height", height_);
    f("radius", radius_);
    f("stepOffset", stepOffset_);
    f("slopeLimit", slopeLimit_);
    f("skinWidth", skinWidth_);
    f("pushForce", pushForce_);
}

void CharacterMover::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CharacterMover::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CharacterMover::setSlopeLimit(float degrees) { slopeLimit_ = clampf(degrees, 0, 90); }

Vec3 CharacterMover::worldCenter() const { return object().position() + object().rotation() * center(); }

void CharacterMover::move(Vec3 displacement) {
    if (auto* w = physics::World::find(*this)) w->moveMover(*this, displacement);
}

}  // namespace engine

namespace engine::physics {

namespace {

// Whether a Bullet object can block the mover at all (skips triggers and itself before any
// narrow-phase work).
bool blocks(const World& w, const CharacterMover& m, const btCollisionObject* o) {
    auto* r = static_cast<Rep*>(o->getUserPointer());
    if (!r || r->owner == &m || r->colliders.empty()) return false;
    return r->kind == RepKind::Body || w.moverBlockedBy(m, *r->colliders[0]);
}

// Closest blocking hit of the mover's capsule swept between two centres.
class MoverSweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    MoverSweepCallback(const World& w, const CharacterMover& m, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), world_(w), mover_(m), dir_((to - from).normalized()) {}
    Collider* hitCollider = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocks(world_, mover_, static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = World::colliderOf(r.m_hitCollisionObject, child);
        if (!c || !world_.moverBlockedBy(mover_, *c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir_) > -1e-4f) return m_closestHitFraction;  // moving away from or along it
        hitCollider = c;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
    // A hit found by our own test, under the same rules as Bullet's.
    void offer(btScalar fraction, const btVector3& n, const btVector3& point, const btCollisionObject* o, Collider* c) {
        if (fraction >= m_closestHitFraction || n.dot(dir_) > -1e-4f) return;
        hitCollider = c;
        m_closestHitFraction = fraction;
        m_hitNormalWorld = n;
        m_hitPointWorld = point;
        m_hitCollisionObject = o;
    }

private:
    const World& world_;
    const CharacterMover& mover_;
    btVector3 dir_;
};

// The deepest penetration of the mover's capsule into something that blocks it.
class PenetrationCallback final : public btCollisionWorld::ContactResultCallback {
public:
    PenetrationCallback(const World& w, const CharacterMover& m, const btCollisionObject* self)
        : world_(w), mover_(m), self_(self) {}
    float deepest = 0;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocks(world_, mover_, static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        bool selfIsA = w0->getCollisionObject() == self_;
        Collider* c = selfIsA ? World::colliderOf(w1->getCollisionObject(), index1)
                              : World::colliderOf(w0->getCollisionObject(), index0);
        if (!c || !world_.moverBlockedBy(mover_, *c)) return 0;
        float d = cp.getDistance();
        if (d < deepest) {
            deepest = d;
            push = cp.m_normalWorldOnB * (selfIsA ? 1.0f : -1.0f);
        }
        return 0;
    }

private:
    const World& world_;
    const CharacterMover& mover_;
    const btCollisionObject* self_;
};

enum class ShapeSweep { Miss, Hit, Inside };

// Closest points of a segment (core a + s*w, s in 0..1) and a box |x_k| <= e_k in its frame:
// false when they overlap.
bool closestToBox(const btVector3& a, const btVector3& w, const btVector3& e, btVector3& onCore, btVector3& onShape) {
    btScalar s;
    if (segmentBoxSqr(a, w, e, s) < 1e-12f) return false;
    onCore = a + w * s;
    onShape = btVector3(std::clamp(onCore.x(), -e.x(), e.x()), std::clamp(onCore.y(), -e.y(), e.y()),
                        std::clamp(onCore.z(), -e.z(), e.z()));
    return true;
}

// The same for a point (a sphere's centre) at the origin.
bool closestToPoint(const btVector3& a, const btVector3& w, btVector3& onCore, btVector3& onShape) {
    const btScalar ww = w.dot(w);
    const btScalar s = ww > 0 ? std::clamp(-a.dot(w) / ww, btScalar(0), btScalar(1)) : btScalar(0);
    onCore = a + w * s;
    onShape = btVector3(0, 0, 0);
    return onCore.length2() >= 1e-12f;
}

// The same for another segment (a capsule's core) from p to p + u.
bool closestToSegment(const btVector3& a, const btVector3& w, const btVector3& p, const btVector3& u, btVector3& onCore,
                      btVector3& onShape) {
    const btVector3 r = a - p;
    const btScalar ww = w.dot(w), uu = u.dot(u), wu = w.dot(u), wr = w.dot(r), ur = u.dot(r);
    btScalar s = 0, t = 0;
    const btScalar denom = ww * uu - wu * wu;  // 0 when parallel (or a segment is a point)
    if (ww > 0 && denom > 1e-12f * ww * uu) s = std::clamp((wu * ur - wr * uu) / denom, btScalar(0), btScalar(1));
    if (uu > 0) {
        t = (wu * s + ur) / uu;
        if (t < 0 || t > 1) {
            t = std::clamp(t, btScalar(0), btScalar(1));
            s = ww > 0 ? std::clamp((wu * t - wr) / ww, btScalar(0), btScalar(1)) : btScalar(0);
        }
    } else if (ww > 0) {
        s = std::clamp(-wr / ww, btScalar(0), btScalar(1));
    }
    onCore = a + w * s;
    onShape = p + u * t;
    return (onCore - onShape).length2() >= 1e-12f;
}

// Shapes the mover's queries measure themselves: a core (a box, a point, a segment) rounded by
// a radius, as Bullet's distance sees them.
bool exactKind(const btCollisionShape* sh) {
    const int type = sh->getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

btScalar rounding(const btCollisionShape* sh) {
    if (sh->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) return static_cast<const btCapsuleShape*>(sh)->getRadius();
    return sh->getMargin();  // a box's margin, a sphere's radius
}

bool closestToShape(const btCollisionShape* sh, const btVector3& a, const btVector3& w, btVector3& onCore,
                    btVector3& onShape) {
    switch (sh->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            return closestToBox(a, w, static_cast<const btBoxShape*>(sh)->getHalfExtentsWithoutMargin(), onCore, onShape);
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(sh);
            btVector3 p(0, 0, 0), u(0, 0, 0);
            p[cap->getUpAxis()] = -cap->getHalfHeight();
            u[cap->getUpAxis()] = 2 * cap->getHalfHeight();
            return closestToSegment(a, w, p, u, onCore, onShape);
        }
        default:
            return closestToPoint(a, w, onCore, onShape);
    }
}

// A capsule (core a + s*w, rounded by `round` together with the shape's own rounding) moved by
// v against a shape whose closest points `closest` finds: conservative advancement along the
// closest points' normal, as Bullet's own cast does, but with exact distances. A hit is where
// the gap is down to 1 mm; `onShape` is the closest point on the shape's core.
template <class Closest>
ShapeSweep sweepCapsule(const btVector3& a, const btVector3& w, btScalar round, const btVector3& v, Closest&& closest,
                        btScalar& t, btVector3& n, btVector3& onShape) {
    t = 0;
    for (int it = 0; it < 64; ++it) {
        btVector3 p;
        if (!closest(a + v * t, w, p, onShape)) return ShapeSweep::Inside;
        const btScalar d = (p - onShape).length();
        n = (p - onShape) / d;
        const btScalar approach = -v.dot(n);
        if (approach <= SIMD_EPSILON) return ShapeSweep::Miss;
        const btScalar gap = d - round;
        if (gap <= 1e-3f) return ShapeSweep::Hit;
        t += gap / approach;
        if (t > 1) return ShapeSweep::Miss;
    }
    return ShapeSweep::Miss;
}

}  // namespace

bool World::moverBlockedBy(const CharacterMover& m, const Collider& c) const {
    if (c.isTrigger() || !c.data_ || c.data_->owner() == &m) return false;
    return Layers::collide(layerOf(m), c.data_->layer) && !ignoring(m, c);
}

World::Sweep World::sweepMover(CharacterMover& m, Vec3 from, Vec3 to) {
    Sweep s;
    if ((to - from).sqrLength() < 1e-12f) return s;
    refreshCastIndex();
    auto* shape = static_cast<btCapsuleShape*>(m.data_->shape.get());
    btTransform a = bt(from, Quat::identity()), b = bt(to, Quat::identity());
    MoverSweepCallback cb(*this, m, a.getOrigin(), b.getOrigin());
    btVector3 mn, mx, mn2, mx2;
    shape->getAabb(a, mn, mx);
    shape->getAabb(b, mn2, mx2);
    mn.setMin(mn2);
    mx.setMax(mx2);
    const btVector3 half = btVector3(0, 1, 0) * shape->getHalfHeight();
    const btVector3 bottom = a.getOrigin() - half, v = b.getOrigin() - a.getOrigin();
    // Boxes (all of the house), spheres and capsules are swept exactly here; other shapes
    // through Bullet. False when the capsule's core starts inside the shape's: Bullet then handles it.
    auto exactShape = [&](const btCollisionShape* sh, const btTransform& t, const btCollisionObject* o, Collider* c) {
        const btMatrix3x3& basis = t.getBasis();
        const btScalar round = rounding(sh);
        auto closest = [&](const btVector3& core, const btVector3& w, btVector3& p, btVector3& on) {
            return closestToShape(sh, core, w, p, on);
        };
        btScalar f;
        btVector3 n, q;
        const ShapeSweep r = sweepCapsule((bottom - t.getOrigin()) * basis, (half * 2) * basis,
                                          shape->getRadius() + round, v * basis, closest, f, n, q);
        if (r == ShapeSweep::Hit) cb.offer(f, basis * n, t(q + n * round), o, c);
        return r != ShapeSweep::Inside;
    };
    auto visit = [&](Rep* r) {
        btCollisionObject* o = r->object.get();
        if (!blocks(*this, m, o)) return;
        const btCollisionShape* sh = o->getCollisionShape();
        bool exact = false;
        if (r->kind != RepKind::Body) {
            if (exactKind(sh)) {
                Collider* c = r->colliders[0];
                exact = !moverBlockedBy(m, *c) || exactShape(sh, o->getWorldTransform(), o, c);
            }
        } else if (sh->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* cs = static_cast<const btCompoundShape*>(sh);
            exact = cs->getNumChildShapes() == static_cast<int>(r->colliders.size());
            for (int i = 0; exact && i < cs->getNumChildShapes(); ++i)
                exact = exactKind(cs->getChildShape(i));
            for (int i = 0; exact && i < cs->getNumChildShapes(); ++i) {
                Collider* c = r->colliders[static_cast<size_t>(i)];
                if (!moverBlockedBy(m, *c)) continue;
                exact = exactShape(cs->getChildShape(i), o->getWorldTransform() * cs->getChildTransform(i), o, c);
            }
        }
        if (!exact)
            btCollisionWorld::objectQuerySingle(shape, a, b, o, sh, o->getWorldTransform(), cb, 0);
    };
    staticSolids_.overlap(mn, mx, visit);
    for (const MovingEntry& e : moving_)
        if (CastTree<Rep*>::touches(e.mn, e.mx, mn, mx)) visit(e.rep);
    if (!cb.hasHit() || !cb.hitCollider) return s;
    s.hit = true;
    s.fraction = cb.m_closestHitFraction;
    s.normal = vec(cb.m_hitNormalWorld).normalized();
    s.point = vec(cb.m_hitPointWorld);
    s.collider = cb.hitCollider;
    return s;
}

// Collide-and-slide: moves until blocked, then slides along what it hit (up to 4 times).
Vec3 World::slideMover(CharacterMover& m, Vec3 pos, Vec3 delta) {
    float skin = m.skinWidth();
    bool horizontal = std::fabs(delta.y) < 1e-6f;
    for (int it = 0; it < 4; ++it) {
        float len = delta.length();
        if (len < 1e-6f) break;
        Sweep s = sweepMover(m, pos, pos + delta);
        if (!s.hit) return pos + delta;
        if (horizontal && m.pushForce() > 0 && isDynamic(*s.collider)) pushes_.push_back({s.collider, s.point, delta});
        float travel = std::max(0.0f, s.fraction * len - skin);
        pos += delta * (travel / len);
        Vec3 rest = delta * (1.0f - travel / len);
        Vec3 n = s.normal;
        // A horizontal move never rises along what it hits (a step's edge, a wall); rising is
        // the step-up's job, so only what is under the step offset gets climbed.
        if (horizontal) {
            n.y = 0;
            if (n.sqrLength() < 1e-8f) break;
            n = n.normalized();
        }
        delta = rest - n * dot(rest, n);
    }
    return pos;
}

Vec3 World::recover(CharacterMover& m, Vec3 center) {
    btCollisionObject* self = m.data_->rep->object.get();
    auto* shape = static_cast<btCapsuleShape*>(m.data_->shape.get());
    const btVector3 half = btVector3(0, 1, 0) * shape->getHalfHeight();
    refreshCastIndex();
    for (int it = 0; it < 6; ++it) {
        const btTransform at = bt(center, Quat::identity());
        self->setWorldTransform(at);
        PenetrationCallback cb(*this, m, self);
        // Boxes, spheres and capsules are measured exactly here (Bullet's distance for shapes
        // whose cores are apart); other shapes, and cores that overlap, through Bullet.
        const btVector3 bottom = at.getOrigin() - half;
        auto exactShape = [&](const btCollisionShape* sh, const btTransform& t, Collider* c) {
            const btMatrix3x3& basis = t.getBasis();
            const btVector3 a0 = (bottom - t.getOrigin()) * basis, w = (half * 2) * basis;
            btVector3 p, q;
            const bool apart = closestToShape(sh, a0, w, p, q);
            if (!apart) return false;
            const btScalar d = (p - q).length() - shape->getRadius() - rounding(sh);
            if (d < cb.deepest && moverBlockedBy(m, *c)) {
                cb.deepest = d;
                cb.push = basis * ((p - q).normalized());
            }
            return true;
        };
        auto visit = [&](Rep* r) {
            btCollisionObject* o = r->object.get();
            if (o == self || !blocks(*this, m, o)) return;
            const btCollisionShape* sh = o->getCollisionShape();
            bool exact = false;
            if (r->kind != RepKind::Body) {
                exact = exactKind(sh) && exactShape(sh, o->getWorldTransform(), r->colliders[0]);
            } else if (sh->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
                auto* cs = static_cast<const btCompoundShape*>(sh);
                exact = cs->getNumChildShapes() == static_cast<int>(r->colliders.size());
                for (int i = 0; exact && i < cs->getNumChildShapes(); ++i) exact = exactKind(cs->getChildShape(i));
                for (int i = 0; exact && i < cs->getNumChildShapes(); ++i)
                    exact = exactShape(cs->getChildShape(i), o->getWorldTransform() * cs->getChildTransform(i),
                                       r->colliders[static_cast<size_t>(i)]);
            }
            if (!exact) world_->contactPairTest(self, o, cb);
        };
        btVector3 mn, mx;
        shape->getAabb(at, mn, mx);
        staticSolids_.overlap(mn, mx, visit);
        for (const MovingEntry& e : moving_)
            if (CastTree<Rep*>::touches(e.mn, e.mx, mn, mx)) visit(e.rep);
        if (cb.deepest > -1e-4f) break;
        center += vec(cb.push) * (-cb.deepest + 1e-4f);
    }
    return center;
}

void World::placeMover(CharacterMover& m, Vec3 center) {
    SceneObject& o = m.object();
    const bool synced = SceneObject::poseEpoch() == seenEpoch_ && !structureDirty_;
    Vec3 objPos = center - o.rotation() * m.center();
    if (!(objPos == o.position())) o.setPosition(objPos);
    btCollisionObject* self = m.data_->rep->object.get();
    self->setWorldTransform(bt(center, Quat::identity()));
    if (m.data_->rep->inBullet) world_->updateSingleAabb(self);
    m.data_->seenPose = o.poseVersion();
    // When nothing else moved and the mover is its object's only collider, the world is still in
    // sync: the next query need not look at every collider.
    if (synced && o.childCount() == 0) {
        int colliders = 0;
        for (const auto& c : o.components()) colliders += dynamic_cast<const Collider*>(c.get()) != nullptr;
        if (colliders == 1) seenEpoch_ = SceneObject::poseEpoch();
    }
}

// Rides the ground it stands on, then gets pushed out of anything that moved into it.
void World::carryAndRecover(CharacterMover& m) {
    if (!m.data_ || !m.data_->rep) return;
    Vec3 center = m.worldCenter();
    Vec3 start = center;
    if (Collider* g = m.ground_.get(); g && g->data_) {
        SceneObject& go = g->object();
        Vec3 gp = go.position();
        Quat gr = go.rotation();
        if (!(gp == m.groundPos_) || !(gr == m.groundRot_)) {
            Vec3 local = m.groundRot_.inverse() * (center - m.groundPos_);
            center = gp + gr * local;
            m.groundPos_ = gp;
            m.groundRot_ = gr;
        }
    }
    center = recover(m, center);
    if (!(center == start)) placeMover(m, center);
}

// The face under a down-sweep hit. A capsule resting on an edge gets the normal from the edge
// to its centre, so a tilted normal is checked with a short ray just beyond the contact, into the
// hit collider: a step's edge has a level top there, a ramp has itself.
Vec3 World::surfaceNormal(const Sweep& s) const {
    Vec3 n = s.normal;
    Vec3 across{n.x, 0, n.z};
    if (across.sqrLength() < 1e-8f || !s.collider->data_ || !s.collider->data_->rep) return n;
    const btCollisionObject* o = s.collider->data_->rep->object.get();
    Vec3 from = s.point - across.normalized() * 0.03f + Vec3{0, 0.1f, 0};
    Vec3 to = from - Vec3{0, 0.2f, 0};
    btCollisionWorld::ClosestRayResultCallback cb(bt(from), bt(to));
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), bt(from)),
                                    btTransform(btQuaternion::getIdentity(), bt(to)), const_cast<btCollisionObject*>(o),
                                    o->getCollisionShape(), o->getWorldTransform(), cb);
    if (!cb.hasHit() || cb.m_closestHitFraction <= 0) return n;  // started inside: a steep face
    return vec(cb.m_hitNormalWorld).normalized();
}

bool World::steep(const CharacterMover& m, const Sweep& s) const {
    float minUp = std::cos(m.slopeLimit() * kDegToRad) - 1e-3f;
    return s.normal.y < minUp && surfaceNormal(s).y < minUp;
}

World::MoveResult World::tryMove(CharacterMover& m, Vec3 start, Vec3 d, float stepUp) {
    float skin = m.skinWidth();
    MoveResult res;
    Vec3 pos = start;
    Vec3 horiz{d.x, 0, d.z};
    float vert = d.y;
    // Up: the rising part of the move plus the step height.
    float up = std::max(vert, 0.0f) + stepUp;
    float raised = 0;
    if (up > 0) {
        Sweep s = sweepMover(m, pos, pos + Vec3{0, up, 0});
        raised = s.hit ? std::max(0.0f, s.fraction * up - skin) : up;
        pos.y += raised;
    }
    // Across, sliding along walls.
    pos = slideMover(m, pos, horiz);
    // Down: the falling part plus the step height, probing a little further for the ground.
    if (vert <= 0) {
        float down = -vert + std::min(raised, stepUp);
        float probe = down + 2 * skin;
        Sweep s = sweepMover(m, pos, pos - Vec3{0, probe, 0});
        if (s.hit) {
            // Anything under the capsule holds it up, a step's edge too, unless it is too steep.
            float fell = std::clamp(s.fraction * probe - skin, 0.0f, down);
            pos.y -= fell;
            float feet = start.y - m.height() * 0.5f;
            res.tooHigh = stepUp > 0 && s.point.y - feet > m.stepOffset() + 1e-3f;
            if (s.normal.y > 1e-3f && steep(m, s)) {
                // Not ground: the rest of the fall slides down along it, then the ground is looked for again.
                res.steep = true;
                if (down - fell > 1e-6f) pos = slideMover(m, pos, Vec3{0, -(down - fell), 0});
                s = sweepMover(m, pos, pos - Vec3{0, 2 * skin, 0});
                if (s.hit) pos.y -= std::clamp(s.fraction * 2 * skin - skin, 0.0f, skin);
                if (s.hit && steep(m, s)) s.hit = false;
            }
            res.grounded = s.hit && s.normal.y > 1e-3f;
            res.ground = res.grounded ? s.collider : nullptr;
        } else {
            pos.y -= down;
        }
    }
    res.pos = pos;
    return res;
}

// Loose bodies the walk ran into get a push along it, once per body and move, applied as high as
// the mover's body reaches on them, so a chair tips over its legs and a standing lamp topples
// instead of sliding away. The push fades as the body's point of contact reaches the walking
// speed, so nothing is thrown across a room.
void World::pushBodies(CharacterMover& m, float dt) {
    const float reach = m.worldCenter().y + 0.5f * m.height() - m.radius();
    for (size_t i = 0; i < pushes_.size(); ++i) {
        const Push& p = pushes_[i];
        Rigidbody* body = p.collider->attachedBody();
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = pushes_[j].collider->attachedBody() == body;
        const Vec3 along{p.along.x, 0, p.along.z};
        if (seen || !body || along.sqrLength() < 1e-12f || dt <= 0) continue;
        btRigidBody* rb = bulletBody(*body);
        btVector3 mn, mx;
        rb->getAabb(mn, mx);
        const Vec3 at{p.point.x, std::clamp(reach, mn.y(), mx.y()), p.point.z};
        const Vec3 dir = along.normalized();
        const btVector3 v = rb->getVelocityInLocalPoint(btVector3(at.x, at.y, at.z) - rb->getCenterOfMassPosition());
        const float walk = along.length() / dt;
        const float ahead = std::clamp(1.0f - (v.x() * dir.x + v.z() * dir.z) / walk, 0.0f, 1.0f);
        if (ahead > 0) body->addForceAtPosition(dir * (m.pushForce() * ahead), at);
    }
    pushes_.clear();
}

void World::moveMover(CharacterMover& m, Vec3 d) {
    sync();
    if (!m.data_ || !m.data_->rep) return;
    pushes_.clear();
    Vec3 start = recover(m, m.worldCenter());
    // Walking on the ground steps up first; if that lands on something higher than a step, the
    // move is made again without it.
    bool walking = d.y <= 0 && (d.x * d.x + d.z * d.z) > 1e-12f && m.grounded_;
    MoveResult r = tryMove(m, start, d, walking ? m.stepOffset() : 0.0f);
    // Stepping up must not land on something too steep either.
    if (r.tooHigh || (walking && r.steep)) r = tryMove(m, start, d, 0.0f);
    placeMover(m, r.pos);
    const float dt = engine_.inPhysicsStep() ? engine_.fixedStep() : engine_.deltaTime();
    if (!pushes_.empty()) pushBodies(m, dt);
    m.grounded_ = r.grounded;
    m.ground_ = r.ground;
    if (r.ground) {
        m.groundPos_ = r.ground->object().position();
        m.groundRot_ = r.ground->object().rotation();
    }
    m.velocity_ = dt > 0 ? (r.pos - start) / dt : Vec3{};
}

}  // namespace engine::physics

namespace engine {

void CharacterMover::validate(std::vector<std::string>& problems) const {
    if (radius_ <= 0) problems.push_back("radius: must be above 0");
    if (height_ < 2 * radius_) problems.push_back("height: must be at least twice the radius");
    if (stepOffset_ < 0) problems.push_back("stepOffset: must not be negative");
    if (!(pushForce_ >= 0) || !std::isfinite(pushForce_)) problems.push_back("pushForce: must be 0 or more");
    if (slopeLimit_ < 0 || slopeLimit_ > 90) problems.push_back("slopeLimit: must be 0 to 90 degrees");
}

}  // namespace engine
