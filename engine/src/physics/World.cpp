/*
 * Keeps a Bullet simulation in step with the scene's colliders, rigid bodies and joints, and turns
 * its overlaps into behaviour callbacks. Registering or changing a component marks its record, and
 * `processStructure` later builds the Bullet objects, in the order colliders, bodies, joints. Each
 * step `run` carries scene poses into Bullet, simulates, writes the poses of awake dynamic bodies
 * back, gathers touching pairs and, in a later phase, sends the events. A `Rep` ties one Bullet
 * object to its colliders and is reached through the object's user pointer. Pose versions, the
 * step count and the pairs kept from the last step decide what can be skipped, so code that moves
 * or rebuilds something has to update them.
 */
#include "World.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btGeometryUtil.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "Overlap.h"

namespace engine::physics {

namespace {

constexpr float kStayDistance = 0.02f;     // a trigger pair stays overlapping up to this gap
constexpr float kContactDistance = 0.01f;  // solids closer than this touch
constexpr int kJointSolverIterations = 30;

// The smaller id goes in the high half, so the order of the arguments does not matter: ids 7 and 3
// give (3 << 32) | 7 either way. `destroyCollider` takes the key apart again and relies on this
// layout.
uint64_t pairKey(uint32_t ida, uint32_t idb) {
    uint32_t lo = std::min(ida, idb), hi = std::max(ida, idb);
    return (uint64_t{lo} << 32) | hi;
}

// `resolveCollider` and `rebuildBody` store the rep as the user pointer when they create the
// Bullet object; without that the pair filter and the callbacks would ignore the object.
Rep* repOf(const btCollisionObject* o) { return o ? static_cast<Rep*>(o->getUserPointer()) : nullptr; }

// Decides which Bullet objects may form pairs at all; events are filtered per collider later.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const World& w) : world_(w) {}
    // One allowed collider pair is enough to let two objects pair, so a compound may bring along
    // pairs that are not allowed; those are dropped when the touching pairs are collected. A body
    // without colliders has nothing to loop over and pairs with nothing, although its Bullet
    // object has a placeholder shape. Bullet asks when a pair is formed, not every step, so a
    // change of the rules needs `refreshPairs`.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Rep* r0 = repOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        Rep* r1 = repOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!r0 || !r1 || r0 == r1) return false;
        for (Collider* a : r0->colliders)
            for (Collider* b : r1->colliders)
                if (world_.pairAllowed(*a, *b)) return true;
        return false;
    }

private:
    const World& world_;
};

// Lets the near callback find its world.
class Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, World& w) : btCollisionDispatcher(config), world(w) {}
    World& world;
};

// Bullet's world with its per-step passes cut to what can change: the bounds pass skips the
// static colliders, which sleep for good (their moves update their bounds at once), the kinematic
// pass walks the bodies only, and sleeping bodies at rest are not integrated (a sleeping body's
// velocities are zero and its predicted pose is read only once it wakes, when it is made anew).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // An object that is not active keeps its old bounds here. Code that moves such an object has
    // to call `updateSingleAabb` itself, as `teleportBody` and `syncCollider` do.
    void updateAabbs() override {
        for (btCollisionObject* o : mayWake())
            if (o->isActive()) updateSingleAabb(o);
    }
    // The cached list holds plain pointers, so whatever adds or removes an object must mark it
    // stale. An entry left over after a removal could point at a destroyed object.
    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
        awakeDirty_ = true;
    }
    void removeCollisionObject(btCollisionObject* o) override {
        btDiscreteDynamicsWorld::removeCollisionObject(o);
        awakeDirty_ = true;
    }
    void addRigidBody(btRigidBody* b) override {
        btDiscreteDynamicsWorld::addRigidBody(b);
        awakeDirty_ = true;
    }
    void addRigidBody(btRigidBody* b, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(b, group, mask);
        awakeDirty_ = true;
    }
    void removeRigidBody(btRigidBody* b) override {
        btDiscreteDynamicsWorld::removeRigidBody(b);
        awakeDirty_ = true;
    }

protected:
    // Kinematic bodies have no mass, so Bullet files them as static: they are among `mayWake`.
    void saveKinematicState(btScalar timeStep) override {
        for (btCollisionObject* o : mayWake())
            if (btRigidBody* b = btRigidBody::upcast(o); b && b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject())
                b->saveKinematicState(timeStep);
    }
    // A sleeping body is skipped only while both velocities are exactly zero. One that was given a
    // velocity without being woken still goes through damping and prediction as in Bullet's own
    // pass.
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (b->isStaticOrKinematicObject()) continue;
            if (!b->isActive() && b->getLinearVelocity().isZero() && b->getAngularVelocity().isZero()) continue;
            b->applyDamping(timeStep);
            b->predictIntegratedTransform(timeStep, b->getInterpolationWorldTransform());
        }
    }

private:
    std::vector<btCollisionObject*> mayWake_;  // in the world's order, as Bullet's own pass walks them
    bool awakeDirty_ = true;
    // Every object but the static ones that sleep (all but triggers of meshes and hulls).
    const std::vector<btCollisionObject*>& mayWake() {
        // The activation state is read when the list is rebuilt, not on every pass. A static
        // object therefore needs its final state before it is added, which is why
        // `resolveCollider` sets the state before `addRep`.
        if (awakeDirty_) {
            awakeDirty_ = false;
            mayWake_.clear();
            for (int i = 0; i < m_collisionObjects.size(); ++i) {
                btCollisionObject* o = m_collisionObjects[i];
                if (!o->isStaticObject() || o->getActivationState() != ISLAND_SLEEPING) mayWake_.push_back(o);
            }
        }
        return mayWake_;
    }
};

// Body reps are ruled out at once: `resolveCollider` puts only solid colliders into a body's
// compound and gives each trigger a rep of its own.
bool isTriggerRep(const Rep* r) {
    return r && r->kind != RepKind::Body && r->colliders.size() == 1 && r->colliders[0]->isTrigger();
}

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Removes every occurrence, keeps the order of the rest and does nothing when the value is
// missing, so callers need not check first.
template <class T>
void eraseValue(std::vector<T*>& v, const T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

// The Bullet parts are built in order of dependence, since the world takes the dispatcher,
// broadphase, solver and configuration as plain pointers. The dispatcher also gets this world,
// because the near callback is a static function with no other way to reach it.
World::World(Engine& e) : engine_(e) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get(), *this);
    dispatcher_->setNearCallback(&World::nearCallback);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(bt(gravity_));
    world_->setForceUpdateAllAabbs(false);
    // A negative channel means that moves are not reported per object; `syncPoses` then scans
    // every collider instead.
    poseChannel_ = e.addPoseChannel();
    filter_ = std::make_unique<PairFilter>(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    // Takes a first copy of the layer matrix so that the first full sync compares with real rows.
    // The result does not matter here, as there are no reps to refresh yet.
    snapshotLayers();
    touching_.reserve(256);
    exactTouching_.reserve(256);
    triggerPrev_.reserve(256);
    triggerNow_.reserve(256);
    contactPrev_.reserve(256);
    contactNow_.reserve(256);
    events_.reserve(256);
    e.addSystem(Phase::BeforePhysicsStep, this);
    e.addSystem(Phase::PhysicsSimulate, this);
    e.addSystem(Phase::AfterPhysicsStep, this);
}

// Takes the Bullet objects out while the Bullet world still exists. Constraints go first because
// they refer to the bodies removed after them.
World::~World() {
    engine_.removeSystem(this);
    for (Joint* j : joints_)
        if (j->data_ && j->data_->constraint) world_->removeConstraint(j->data_->constraint.get());
    for (Rigidbody* b : bodies_) removeRep(b->data_->rep);
    for (Collider* c : colliders_)
        if (c->data_->ownRep) removeRep(*c->data_->ownRep);
}

// ---------- rules ----------

bool World::isDynamic(const Collider& c) {
    return c.data_ && c.data_->body && !c.data_->body->isKinematic();
}

// The emptiness test spares the key and the lookup in the usual case of no ignored pairs, which
// counts because this runs for every candidate pair.
bool World::ignoring(const Collider& a, const Collider& b) const {
    return !ignored_.empty() && ignored_.count(pairKey(a.id_, b.id_)) > 0;
}

// Decides by owner, layer, ignore list and kind, using the layer copied at the last full sync or
// resolve rather than the object's current one. A missing owner means a static collider. A
// kinematic body against a static wall shows the two last rules: if either collider is a trigger
// the pair is allowed, since one side has an owner, but two solids are refused, since neither is
// dynamic.
bool World::pairAllowed(const Collider& a, const Collider& b) const {
    const ColliderData* da = a.data_;
    const ColliderData* db = b.data_;
    if (!da || !db) return false;
    Component* oa = da->owner();
    Component* ob = db->owner();
    if (oa && oa == ob) return false;  // parts of one body never pair
    if (!Layers::collide(da->layer, db->layer)) return false;
    if (ignoring(a, b)) return false;
    if (a.isTrigger() || b.isTrigger()) return oa || ob;  // static-static pairs never report
    return isDynamic(a) || isDynamic(b);
}

// ---------- records ----------

void World::addCollider(Collider& c) {
    if (c.data_) return;
    c.data_ = new ColliderData();
    c.data_->layer = c.object().layer();
    // Inserting by id keeps `colliders_` sorted, so scans over it run in the same order whatever
    // the order of registration.
    auto pos = std::upper_bound(colliders_.begin(), colliders_.end(), c.id_,
                                [](uint32_t id, const Collider* x) { return id < x->id_; });
    colliders_.insert(pos, &c);
    std::vector<Collider*>& mine = byObject_[&c.object()];
    mine.push_back(&c);
    // The pose watch belongs to the object, not the collider: the first collider turns it on and
    // `removeCollider` turns it off with the last one.
    if (mine.size() == 1) c.object().watchPose(poseChannel_, true);
    if (auto* m = dynamic_cast<CharacterMover*>(&c)) {
        movers_.push_back(m);
        // Colliders below the mover's object now move with it.
        std::vector<Collider*> below;
        c.object().getComponentsInChildren(below);
        for (Collider* x : below)
            if (x != &c) colliderChanged(*x);
    }
    colliderChanged(c);
}

// Undoes `addCollider`. The Bullet object is detached while the record still exists, and the
// collider leaves the remembered pairs and the work lists before the record is deleted, since
// those hold plain pointers that later steps follow.
void World::removeCollider(Collider& c) {
    if (!c.data_) return;
    detachCollider(c);
    forgetPairs(c);
    eraseValue(colliders_, &c);
    eraseValue(pendingColliders_, &c);
    eraseValue(retry_, &c);
    eraseValue(layerRetry_, &c);
    if (auto it = byObject_.find(&c.object()); it != byObject_.end()) {
        eraseValue(it->second, &c);
        if (it->second.empty()) {
            c.object().watchPose(poseChannel_, false);
            byObject_.erase(it);
        }
    }
    if (auto* m = dynamic_cast<CharacterMover*>(&c)) {
        eraseValue(movers_, m);
        // Colliders that were carried by this mover have to look for a new owner, so they are
        // resolved again. The mover itself has already left `colliders_` and is not marked.
        for (Collider* x : colliders_)
            if (x->data_->mover == m) colliderChanged(*x);
    }
    delete c.data_;
    c.data_ = nullptr;
}

// Ignored pairs are stored by id and outlive `removeCollider`, so a collider that is taken out and
// added again still ignores the same partners. They are dropped only here.
void World::destroyCollider(Collider& c) {
    removeCollider(c);
    if (ignored_.empty()) return;
    for (auto it = ignored_.begin(); it != ignored_.end();) {
        uint32_t lo = static_cast<uint32_t>(*it >> 32), hi = static_cast<uint32_t>(*it);
        it = (lo == c.id_ || hi == c.id_) ? ignored_.erase(it) : std::next(it);
    }
}

// Asks for a full rebuild of the collider: owner, shape and Bullet object. Nothing happens until
// the next `processStructure`, so several changes in a row cost one rebuild.
void World::colliderChanged(Collider& c) {
    if (!c.data_) return;
    // The search runs only when the flag is already set, which keeps the common first mark cheap.
    // A flag that is set without an entry in the list still gets its entry.
    if (!c.data_->pending || std::find(pendingColliders_.begin(), pendingColliders_.end(), &c) == pendingColliders_.end())
        pendingColliders_.push_back(&c);
    c.data_->pending = true;
    structureDirty_ = true;
}

// Colliders on and below the object may now belong to this body instead of standing alone or
// following something further up, so they are all resolved again. One that has a nearer body
// simply finds that one again.
void World::addBody(Rigidbody& b) {
    if (b.data_) return;
    b.data_ = new BodyData();
    b.data_->rep.kind = RepKind::Body;
    b.data_->rep.owner = &b;
    bodies_.push_back(&b);
    dirtyBodies_.push_back(&b);
    structureDirty_ = true;
    std::vector<Collider*> below;
    b.object().getComponentsInChildren(below);
    for (Collider* x : below) colliderChanged(*x);
}

// Cuts every link to the body before its record is deleted. The order matters: constraints refer
// to the Bullet body, and colliders point at the rep inside the record.
void World::removeBody(Rigidbody& b) {
    if (!b.data_) return;
    for (Joint* j : joints_) {
        JointData& jd = *j->data_;
        // The joint itself stays registered. With its constraint reset, `syncJoints` can make a
        // new one once the needed bodies are back.
        if (jd.constraint && (jd.a == &b || jd.b == &b)) {
            world_->removeConstraint(jd.constraint.get());
            jd.constraint.reset();
            structureDirty_ = true;
        }
    }
    Rep& r = b.data_->rep;
    removeRep(r);
    for (Collider* c : r.colliders) {
        // Clearing the rep here keeps the later `detachCollider` from following a pointer into the
        // deleted record.
        c->data_->rep = nullptr;
        colliderChanged(*c);
    }
    for (Collider* c : b.data_->followers) colliderChanged(*c);
    // Covers colliders that hold the body without being part of its compound, such as its
    // triggers. Marking one twice does no harm, since `colliderChanged` avoids a second entry.
    for (Collider* c : colliders_)
        if (c->data_->body == &b) {
            c->data_->body = nullptr;
            colliderChanged(*c);
        }
    eraseValue(bodies_, &b);
    eraseValue(dirtyBodies_, &b);
    delete b.data_;
    b.data_ = nullptr;
}

// No constraint is made yet: the bodies may still be unbuilt, so that is left to `syncJoints` at
// the end of `processStructure`.
void World::addJoint(Joint& j) {
    if (j.data_) return;
    j.data_ = new JointData();
    joints_.push_back(&j);
    structureDirty_ = true;
}

// The constraint is owned by the joint's record, so it has to leave the Bullet world before the
// record is deleted.
void World::removeJoint(Joint& j) {
    if (!j.data_) return;
    if (j.data_->constraint) world_->removeConstraint(j.data_->constraint.get());
    eraseValue(joints_, &j);
    delete j.data_;
    j.data_ = nullptr;
}

// Applies pending structure changes first, so callers get a body with its current shape and mode.
// This makes the call more than a plain getter: it may rebuild reps and joints. Null means that
// the body is not registered or has no Bullet object.
btRigidBody* World::bulletBody(const Rigidbody& b) {
    processStructure();
    if (!b.data_ || !b.data_->rep.object) return nullptr;
    return static_cast<btRigidBody*>(b.data_->rep.object.get());
}

// ---------- building Bullet objects ----------

btTransform World::colliderTransform(const Collider& c) const {
    const SceneObject& o = c.object();
    if (auto* m = dynamic_cast<const CharacterMover*>(&c)) return bt(m->worldCenter(), Quat::identity());
    return bt(o.transformPoint(c.center()), o.rotation());
}

// Builds the shape at the object's current scale, with sizes taken from the absolute scale. The
// signed scale is remembered so that `syncCollider` can tell a scale change, which needs a new
// shape, from a plain move. `resolveCollider` must have set the body first, because a mesh asks
// whether it is dynamic. Bad sizes and meshes are replaced by tiny shapes, since the callers
// expect a shape to be there.
void World::buildShape(Collider& c) {
    ColliderData& d = *c.data_;
    Vec3 s = absScale(c.object().lossyScale());
    d.seenScale = c.object().lossyScale();
    d.hullPlanes.clear();
    auto maxOf = [](float a, float b) { return a > b ? a : b; };
    if (auto* m = dynamic_cast<CharacterMover*>(&c)) {
        float r = std::max(0.01f, m->radius());
        // Bullet's capsule height leaves out the two round ends. Height 1.8 with radius 0.3 gives
        // a cylinder of 1.2, and a mover shorter than twice its radius becomes a sphere.
        d.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, m->height() - 2 * r));
        return;
    }
    switch (c.kind()) {
        case Collider::Kind::Box: {
            Vec3 h = scale(static_cast<BoxCollider&>(c).size(), s) * 0.5f;
            auto box = std::make_unique<btBoxShape>(btVector3(std::max(h.x, 1e-3f), std::max(h.y, 1e-3f), std::max(h.z, 1e-3f)));
            // Bullet takes the margin out of the half extents, so it has to stay below the
            // smallest of them. A half extent of 0.5 gives the full 0.04, while 0.02 gives 0.02 *
            // 0.5 + 0.0001 = 0.0101.
            box->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.5f + 1e-4f));
            d.shape = std::move(box);
            break;
        }
        case Collider::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2,
            // 1) becomes 1.0.
            float r = static_cast<SphereCollider&>(c).radius() * maxOf(s.x, maxOf(s.y, s.z));
            d.shape = std::make_unique<btSphereShape>(std::max(r, 1e-3f));
            break;
        }
        case Collider::Kind::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            int axis = cap.direction();
            // The length follows the scale of the capsule's own axis and the radius the larger of
            // the other two. Along Y, with scale (2, 3, 1), radius 0.5 and height 2, the radius is
            // 0.5 * 2 = 1 and the cylinder 2 * 3 - 2 * 1 = 4.
            float along = axis == 0 ? s.x : (axis == 2 ? s.z : s.y);
            float across = axis == 0 ? maxOf(s.y, s.z) : (axis == 2 ? maxOf(s.x, s.y) : maxOf(s.x, s.z));
            float r = std::max(1e-3f, cap.radius() * across);
            float cyl = std::max(0.0f, cap.height() * along - 2 * r);
            if (axis == 0) d.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 2) d.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            else d.shape = std::make_unique<btCapsuleShape>(r, cyl);
            break;
        }
        case Collider::Kind::Mesh: {
            auto& mesh = static_cast<MeshCollider&>(c);
            const auto& verts = mesh.vertices();
            const auto& tris = mesh.triangles();
            // Bullet's triangle mesh shape is meant for objects that the simulation does not move,
            // so a dynamic body gets the hull of the points instead. `bodyModeChanged` has such
            // meshes built again when this answer may change.
            bool convex = mesh.convex() || isDynamic(c);
            if (!mesh.convex() && convex)
                Log::warn("a dynamic body needs a convex mesh collider; '" + c.object().path() + "' is treated as convex");
            // Every index is checked because Bullet later reads the vertex array by these indices
            // without testing them. A convex mesh uses the points alone, so bad triangles do not
            // rule it out.
            bool trisOk = tris.size() >= 3 && tris.size() % 3 == 0 &&
                          std::all_of(tris.begin(), tris.end(), [&](int i) { return i >= 0 && size_t(i) < verts.size(); });
            if (verts.size() < (convex ? 4u : 3u) || (!convex && !trisOk)) {
                Log::warn("mesh collider on '" + c.object().path() + "' has no usable mesh");
                // A tiny sphere stands in, so the rest of the code can count on a shape being
                // there.
                d.shape = std::make_unique<btSphereShape>(1e-3f);
                break;
            }
            if (convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                btAlignedObjectArray<btVector3> pts;
                for (Vec3 v : verts) {
                    // Passing false puts off the bounds update for each point; the single
                    // `recalcLocalAabb` after the loop does it once for the whole hull.
                    hull->addPoint(bt(scale(v, s)), false);
                    pts.push_back(bt(scale(v, s)));
                }
                hull->recalcLocalAabb();
                btAlignedObjectArray<btVector3> planes;
                btGeometryUtil::getPlaneEquationsFromVertices(pts, planes);
                // The planes come from the scaled points, so they are in the same local space as
                // the hull shape. They are cleared at the start of every build and stay empty for
                // other shapes.
                for (int i = 0; i < planes.size(); ++i) d.hullPlanes.push_back(planes[i]);
                d.shape = std::move(hull);
            } else {
                d.meshVertices.clear();
                for (Vec3 v : verts) {
                    Vec3 w = scale(v, s);
                    // The vertex array passed to Bullet keeps pointers and strides, not copies.
                    // The scaled vertices and the indices therefore live in the collider's record
                    // and must not be resized while the mesh shape is in use.
                    d.meshVertices.insert(d.meshVertices.end(), {w.x, w.y, w.z});
                }
                d.meshIndices = tris;
                d.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(tris.size() / 3), d.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                    static_cast<int>(verts.size()), d.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
                d.shape = std::make_unique<btBvhTriangleMeshShape>(d.meshArray.get(), true);
            }
            break;
        }
    }
}

// Puts a rep's object into the Bullet world, where it forms its pairs afresh. Does nothing if it
// is already there or has no object yet. Flags, mass and activation state have to be set before
// this, since Bullet sorts objects by them on entry.
void World::addRep(Rep& r) {
    if (r.inBullet || !r.object) return;
    castIndexDirty_ = true;
    if (r.kind == RepKind::Body) {
        auto* rb = static_cast<btRigidBody*>(r.object.get());
        world_->addRigidBody(rb);
        auto* b = static_cast<Rigidbody*>(r.owner);
        // Adding a body can overwrite its gravity with the world's, so zero is set after the call
        // and not before.
        if (!b->useGravity()) rb->setGravity(btVector3(0, 0, 0));
    } else {
        // The group and mask let everything through: with the filter callback installed, Bullet
        // asks `PairFilter` instead of comparing masks.
        world_->addCollisionObject(r.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    }
    r.inBullet = true;
}

// Takes the object out of Bullet but keeps it alive in its rep, so it can be changed and added
// again. Its broadphase pairs and their cached contacts go with it.
void World::removeRep(Rep& r) {
    if (!r.inBullet) return;
    castIndexDirty_ = true;
    if (r.kind == RepKind::Body) world_->removeRigidBody(static_cast<btRigidBody*>(r.object.get()));
    else world_->removeCollisionObject(r.object.get());
    r.inBullet = false;
}

// Leaving and entering the world again makes Bullet drop the object's pairs and put every overlap
// to `PairFilter` anew. For a part of a body this refreshes the whole body.
void World::refreshPairs(Collider& c) {
    if (!c.data_ || !c.data_->rep) return;
    Rep& r = *c.data_->rep;
    if (!r.inBullet) return;
    removeRep(r);
    addRep(r);
}

// Undoes `resolveCollider`, whether the collider was part of a body's compound or had its own rep.
// Colliders that were not resolved yet pass through with nothing to undo.
void World::detachCollider(Collider& c) {
    ColliderData& d = *c.data_;
    if (d.rep && d.rep->kind == RepKind::Body && d.body && d.body->data_) {
        // The compound still points at the shape until it is rebuilt.
        Rep& br = d.body->data_->rep;
        eraseValue(br.colliders, &c);
        if (d.shape) retiredShapes_.push_back(std::move(d.shape));
        d.body->data_->compoundDirty = true;
        dirtyBodies_.push_back(d.body);
        structureDirty_ = true;
    }
    if (d.ownRep) {
        // The Bullet world holds a plain pointer to the object, so it has to leave that world
        // before the rep that owns it is destroyed.
        removeRep(*d.ownRep);
        d.ownRep.reset();
    }
    if (d.body && d.body->data_) eraseValue(d.body->data_->followers, &c);
    d.rep = nullptr;
}

// Finds what the collider belongs to, builds its shape and gives it a place in Bullet. Solid
// colliders under a body become part of that body's compound; triggers, movers, parts of movers
// and static colliders get a rep with an object of their own. Expects `detachCollider` to have
// run, as `processStructure` does, or the old rep would still be linked.
void World::resolveCollider(Collider& c) {
    ColliderData& d = *c.data_;
    d.body = nullptr;
    d.mover = nullptr;
    // The nearest registered body or mover wins, starting at the collider's own object, and a body
    // beats a mover on the same object. At most one of the two links is set, and with neither the
    // collider is static.
    for (SceneObject* o = &c.object(); o; o = o->parent()) {
        if (auto* b = o->getComponent<Rigidbody>(); b && b->data_) { d.body = b; break; }
        if (auto* m = o->getComponent<CharacterMover>(); m && m->data_) { d.mover = m; break; }
    }
    d.layer = c.object().layer();
    buildShape(c);
    d.seenPose = c.object().poseVersion();
    if (d.body && !c.isTrigger() && &c != d.mover) {
        Rep& br = d.body->data_->rep;
        br.colliders.push_back(&c);
        // `rebuildBody` adds the children in this order, so child i of the compound is collider i
        // of the rep. `colliderOf`, `exactTriggerPair` and `syncCollider` all depend on that
        // match.
        std::sort(br.colliders.begin(), br.colliders.end(), [](const Collider* x, const Collider* y) { return x->id_ < y->id_; });
        d.rep = &br;
        d.body->data_->compoundDirty = true;
        dirtyBodies_.push_back(d.body);
        return;
    }
    d.ownRep = std::make_unique<Rep>();
    Rep& r = *d.ownRep;
    r.colliders.push_back(&c);
    r.owner = d.owner();
    bool isMover = d.mover == &c;
    r.kind = isMover ? RepKind::Mover : (r.owner ? RepKind::Follower : RepKind::Static);
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(d.shape.get());
    r.object->setWorldTransform(colliderTransform(c));
    // The rep lives on the heap, so its address holds for as long as the object does.
    r.object->setUserPointer(&r);
    // Counts as a move, so that `exactTriggerPair` measures the object's pairs anew instead of
    // reusing an answer from before.
    r.placed = steps_;
    int flags = 0;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.kind == RepKind::Static) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Static objects sleep, so Bullet never refreshes their bounds. Triggers of primitive
        // shapes count as awake in the near callback, so sleeping bodies inside them keep
        // reporting; other triggers stay awake for that.
        Primitive probe;
        // The primitive itself is thrown away. The call only asks whether the exact test covers
        // this shape, which decides if a static trigger may sleep.
        const bool exact = primitiveOf(d.shape.get(), btTransform::getIdentity(), probe);
        r.object->setActivationState(c.isTrigger() && !exact ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    } else {
        // Followers and movers are placed by the sync and not by forces, so Bullet treats them as
        // kinematic. They never go to sleep, which keeps their pairs being processed.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        r.object->setActivationState(DISABLE_DEACTIVATION);
    }
    r.object->setCollisionFlags(flags);
    // The list tells `removeBody` which colliders to resolve again and `writeBack` that moving
    // this body leaves other colliders to sync.
    if (d.body) d.body->data_->followers.push_back(&c);
    d.rep = &r;
    // Comes last because entering the world runs `PairFilter`, which reads the colliders, owner
    // and layer set above.
    addRep(r);
}

// Sets mass, flags, gravity, damping and continuous collision from the component. Call it while
// the body is out of the Bullet world, as both callers do: Bullet files a body as static or moving
// when it is added and does not look again.
void World::applyBodyMode(Rigidbody& b, btRigidBody& rb) {
    Rep& r = b.data_->rep;
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.isKinematic()) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Zero mass makes Bullet count the body as static as well as kinematic.
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags);
        float mass = std::max(b.mass(), 1e-3f);
        btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);
        if (!r.colliders.empty()) r.compound->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
    rb.updateInertiaTensor();
    // The flag keeps Bullet from giving the body the world's gravity when it is added or when the
    // world's gravity changes. The vector already stored in the body is not touched by it and is
    // zeroed separately.
    rb.setFlags(b.useGravity() ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (!b.useGravity()) rb.setGravity(btVector3(0, 0, 0));
    rb.setDamping(clampf(b.drag_, 0, 1), clampf(b.angularDrag_, 0, 1));
    // Continuous collision for fast small items (thrown, shot).
    btVector3 mn, mx;
    rb.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 ext = (mx - mn) * 0.5f;
    float smallest = std::max(0.01f, std::min(ext.x(), std::min(ext.y(), ext.z())));
    // Sweeping starts once a step moves the body farther than its smallest half extent. For bounds
    // with half extents 0.5, 0.1 and 0.3 that is 0.1, and the swept sphere has radius 0.08, small
    // enough to fit inside.
    rb.setCcdMotionThreshold(smallest);
    rb.setCcdSweptSphereRadius(smallest * 0.8f);
}

// Makes a new compound from the body's colliders and puts it on the Bullet body. An existing
// Bullet body is kept, so a dynamic one keeps its pose and velocity through the rebuild; only a
// new one takes its pose from the object.
void World::rebuildBody(Rigidbody& b) {
    BodyData& d = *b.data_;
    Rep& r = d.rep;
    SceneObject& o = b.object();
    btTransform bodyT = bt(o.position(), o.rotation());
    btTransform inv = bodyT.inverse();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(r.colliders.size()));
    for (Collider* c : r.colliders) {
        // Child transforms are relative to the body, so the world pose of the collider is brought
        // into the body's space. The compound only points at the child shape; the collider's
        // record owns it.
        compound->addChildShape(inv * colliderTransform(*c), c->data_->shape.get());
        c->data_->seenPose = c->object().poseVersion();
    }
    if (r.colliders.empty()) {
        // A Bullet body needs a shape even with no colliders, so a tiny sphere fills in. It takes
        // part in no pairs, because the rep's collider list is empty.
        if (!d.placeholder) d.placeholder = std::make_unique<btSphereShape>(0.01f);
        compound->addChildShape(btTransform::getIdentity(), d.placeholder.get());
    }
    // The body leaves the world before its shape changes, so that pairs and contacts worked out
    // for the old shape are dropped.
    removeRep(r);
    if (!r.object) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get());
        info.m_startWorldTransform = bodyT;
        auto rb = std::make_unique<btRigidBody>(info);
        rb->setUserPointer(&r);
        r.object = std::move(rb);
    }
    auto* rb = static_cast<btRigidBody*>(r.object.get());
    rb->setCollisionShape(compound.get());
    // This frees the old compound, so it has to come after the body was given the new one.
    r.compound = std::move(compound);
    applyBodyMode(b, *rb);
    r.placed = steps_;
    addRep(r);
    d.compoundDirty = false;
    d.seenPose = o.poseVersion();
}

// Applies a change between kinematic and dynamic, or of settings such as mass and drag. The body
// leaves the world and comes back so that Bullet files it anew. A body with no Bullet object is
// skipped, as `rebuildBody` applies the mode when it makes one.
void World::bodyModeChanged(Rigidbody& b) {
    btRigidBody* rb = bulletBody(b);
    if (!rb) return;
    Rep& r = b.data_->rep;
    removeRep(r);
    btTransform t = bt(b.object().position(), b.object().rotation());
    rb->setWorldTransform(t);
    rb->setInterpolationWorldTransform(t);
    applyBodyMode(b, *rb);
    r.placed = steps_;
    addRep(r);
    b.data_->seenPose = b.object().poseVersion();
    // Whether a non-convex mesh may keep its triangles depends on the body being kinematic, so its
    // shape is built again.
    for (Collider* c : r.colliders)
        if (auto* m = dynamic_cast<MeshCollider*>(c); m && !m->convex()) colliderChanged(*c);
}

// Places a body without any motion in between: velocities and forces are cleared and a dynamic
// body is woken. The pose is read back from the object, so `p` and `q` count only when
// `moveObject` is set; `syncPoses` passes false because the object has already moved.
void World::teleportBody(Rigidbody& b, Vec3 p, Quat q, bool moveObject) {
    if (moveObject) b.object().setPositionAndRotation(p, q);
    btRigidBody* rb = bulletBody(b);
    if (!rb) return;
    btTransform t = bt(b.object().position(), b.object().rotation());
    rb->setWorldTransform(t);
    // The interpolation pose has to match, or the next prediction would start from the old place.
    rb->setInterpolationWorldTransform(t);
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->clearForces();
    if (!b.isKinematic()) rb->activate(true);
    b.data_->rep.placed = steps_;
    ++b.data_->rep.moves;
    if (b.data_->rep.inBullet) world_->updateSingleAabb(rb);
    // Marks the new poses as seen, for the body and its parts, so that the next sync does not take
    // them for another move.
    b.data_->seenPose = b.object().poseVersion();
    for (Collider* c : b.data_->rep.colliders) c->data_->seenPose = c->object().poseVersion();
}

// Builds the constraint from the poses the bodies have at this moment, which become the joint's
// rest pose. Without a second body the first is tied to the world. Joint types other than the two
// handled here give null, and `syncJoints` then leaves the joint without a constraint.
std::unique_ptr<btTypedConstraint> World::makeConstraint(Joint& j, btRigidBody& ra, btRigidBody* rb) {
    btVector3 anchor = bt(j.object().transformPoint(j.anchor));
    btVector3 axis = bt((j.object().rotation() * j.axis).normalized());
    const btTransform& ta = ra.getWorldTransform();
    // Points go into a body's space through the full inverse. Directions need only the rotation,
    // whose inverse is its transpose.
    btVector3 pivotA = ta.inverse() * anchor;
    btVector3 axisA = ta.getBasis().transpose() * axis;
    if (auto* h = dynamic_cast<HingeJoint*>(&j)) {
        std::unique_ptr<btHingeConstraint> c;
        if (rb) {
            const btTransform& tb = rb->getWorldTransform();
            c = std::make_unique<btHingeConstraint>(ra, *rb, pivotA, tb.inverse() * anchor, axisA,
                                                    tb.getBasis().transpose() * axis);
        } else {
            c = std::make_unique<btHingeConstraint>(ra, pivotA, axisA);
        }
        if (h->useLimits) c->setLimit(h->minAngle * kDegToRad, h->maxAngle * kDegToRad);
        return c;
    }
    if (auto* cone = dynamic_cast<ConeJoint*>(&j)) {
        // Bullet twists about the frame's X axis: a world frame at the anchor with X along `axis`,
        // seen from each body as it is now (the rest pose).
        btVector3 p, q;
        btPlaneSpace1(axis, p, q);
        // `btMatrix3x3` takes its numbers row by row, so this order makes `axis`, `p` and `q` the
        // columns, that is the frame's X, Y and Z axes.
        btTransform frame(btMatrix3x3(axis.x(), p.x(), q.x(), axis.y(), p.y(), q.y(), axis.z(), p.z(), q.z()), anchor);
        std::unique_ptr<btConeTwistConstraint> c;
        if (rb) c = std::make_unique<btConeTwistConstraint>(ra, *rb, ta.inverse() * frame, rb->getWorldTransform().inverse() * frame);
        else c = std::make_unique<btConeTwistConstraint>(ra, ta.inverse() * frame);
        float swing = clampf(cone->swingLimit, 0, 180) * kDegToRad;
        float twist = clampf(cone->twistLimit, 0, 180) * kDegToRad;
        c->setLimit(swing, swing, twist);
        return c;
    }
    return nullptr;
}

// Makes the constraints that are still missing. A joint whose own object has no built body, or
// whose connected body is not built, is passed over and tried again at the next structure change.
// No connected body at all means a joint to the world.
void World::syncJoints() {
    for (Joint* j : joints_) {
        JointData& jd = *j->data_;
        if (jd.constraint) continue;
        Rigidbody* a = j->object().getComponent<Rigidbody>();
        Rigidbody* b = j->connectedBody.get();
        if (!a || !a->data_ || !a->data_->rep.object || (b && (!b->data_ || !b->data_->rep.object))) continue;
        auto* ra = static_cast<btRigidBody*>(a->data_->rep.object.get());
        auto* rb = b ? static_cast<btRigidBody*>(b->data_->rep.object.get()) : nullptr;
        jd.constraint = makeConstraint(*j, *ra, rb);
        if (!jd.constraint) continue;
        // Joints are few: more solver passes keep jointed bones together through hard landings.
        jd.constraint->setOverrideNumSolverIterations(kJointSolverIterations);
        // The bodies are remembered because `connectedBody` may change later, while `removeBody`
        // must find the joint by the bodies that its constraint really uses.
        jd.a = a;
        jd.b = b;
        world_->addConstraint(jd.constraint.get(), true);  // joined bodies do not collide
        // A sleeping body would not react to its new joint until something else woke it.
        ra->activate(true);
        if (rb) rb->activate(true);
    }
}

// Carries out the changes marked since the last call. It runs before poses are synced and before a
// caller gets a Bullet body, and returns at once when nothing is marked.
void World::processStructure() {
    if (!structureDirty_) return;
    // Cleared before the work, so that a mark set by one of the passes below is kept for the next
    // call and not lost.
    structureDirty_ = false;
    // Colliders first (they may mark bodies dirty), then bodies, then joints.
    for (size_t i = 0; i < pendingColliders_.size(); ++i) {
        Collider* c = pendingColliders_[i];
        // A collider can be in the list more than once or have lost its record; the flag makes
        // sure that it is built once.
        if (!c->data_ || !c->data_->pending) continue;
        detachCollider(*c);
        resolveCollider(*c);
        c->data_->pending = false;
    }
    pendingColliders_.clear();
    for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
        Rigidbody* b = dirtyBodies_[i];
        // The same body is listed once per changed collider. `rebuildBody` clears the flag, so the
        // repeats cost nothing.
        if (b->data_ && b->data_->compoundDirty) rebuildBody(*b);
    }
    dirtyBodies_.clear();
    // Only now have the compounds that pointed at these shapes been replaced, so the shapes may be
    // freed.
    retiredShapes_.clear();
    syncJoints();
}

// ---------- syncing poses ----------

bool World::snapshotLayers() {
    bool changed = false;
    for (int a = 0; a < 32; ++a) {
        const uint32_t row = Layers::collisionRow(a);
        if (row != layerMatrix_[a]) changed = true;
        layerMatrix_[a] = row;
    }
    return changed;
}

void World::sync() { syncPoses(false); }

// Brings Bullet up to date with the scene. A full sync runs before each step and also takes over
// layer changes; other syncs handle poses and structure and return early if the global pose
// counter has not moved and nothing is marked.
void World::syncPoses(bool full) {
    if (!full && !structureDirty_ && SceneObject::poseEpoch() == seenEpoch_) return;
    processStructure();
    // The copy is refreshed only in a full sync; doing it in a partial one would use up the change
    // without refreshing any pairs. A changed matrix can affect any pair, so every rep enters the
    // world again.
    if (full && snapshotLayers()) {
        for (Rigidbody* b : bodies_) {
            removeRep(b->data_->rep);
            addRep(b->data_->rep);
        }
        for (Collider* c : colliders_)
            if (c->data_->ownRep) refreshPairs(*c);
    }
    // Bodies go before colliders, because `syncCollider` places a body's part relative to the
    // Bullet body's pose, which has to be the new one by then.
    for (Rigidbody* b : bodies_) {
        BodyData& d = *b->data_;
        uint32_t v = b->object().poseVersion();
        if (v == d.seenPose || !d.rep.object) continue;
        auto* rb = static_cast<btRigidBody*>(d.rep.object.get());
        if (b->isKinematic()) {
            d.seenPose = v;
            // Unlike a teleport this leaves the velocities alone: Bullet works out a kinematic
            // body's velocity from how far its pose moved between steps.
            rb->setWorldTransform(bt(b->object().position(), b->object().rotation()));
            d.rep.placed = steps_;
            ++d.rep.moves;
            world_->updateSingleAabb(rb);
            // Colliders on the body's own object keep their place in it.
            for (Collider* c : d.rep.colliders)
                if (&c->object() == &b->object()) c->data_->seenPose = v;
        } else {
            teleportBody(*b, b->object().position(), b->object().rotation(), false);
        }
    }
    if (poseChannel_ < 0) {
        for (Collider* c : colliders_) {
            ColliderData& d = *c->data_;
            if (full && c->object().layer() != d.layer) {
                d.layer = c->object().layer();
                if (d.rep && d.rep->inBullet) refreshPairs(*c);
            }
            syncCollider(*c);
        }
    } else {
        // Only the colliders of objects that moved or changed layer (and those left over from
        // the last sync), in id order as a scan of every collider would meet them.
        engine_.takePoseChanges(poseChannel_, moved_);
        // The swap takes over last time's leftovers and gives `retry_` the old buffer, which is
        // cleared so that this pass can fill it again.
        movedColliders_.swap(retry_);
        retry_.clear();
        if (full) {
            movedColliders_.insert(movedColliders_.end(), layerRetry_.begin(), layerRetry_.end());
            layerRetry_.clear();
        }
        for (const SceneObject* o : moved_)
            if (auto it = byObject_.find(o); it != byObject_.end())
                movedColliders_.insert(movedColliders_.end(), it->second.begin(), it->second.end());
        std::sort(movedColliders_.begin(), movedColliders_.end(), [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
        // A collider can come from a retry list and from the moved objects as well; sorting puts
        // the copies side by side and one is kept.
        movedColliders_.erase(std::unique(movedColliders_.begin(), movedColliders_.end()), movedColliders_.end());
        for (Collider* c : movedColliders_) {
            ColliderData& d = *c->data_;
            if (c->object().layer() != d.layer) {
                // Layers are taken over once a step, before it.
                if (!full) layerRetry_.push_back(c);
                else {
                    d.layer = c->object().layer();
                    if (d.rep && d.rep->inBullet) refreshPairs(*c);
                }
            }
            if (!syncCollider(*c)) retry_.push_back(c);
        }
    }
    processStructure();  // scale changes found above
    seenEpoch_ = SceneObject::poseEpoch();
}

// Carries one collider to its object's pose. False when it moved but cannot be carried yet
// (its shape is pending or it has none): it is looked at again on the next sync.
bool World::syncCollider(Collider& collider) {
    Collider* c = &collider;
    ColliderData& d = *c->data_;
    uint32_t v = c->object().poseVersion();
    if (v == d.seenPose) return true;
    if (d.pending || !d.rep) return false;
    // Noted before the branches, so a move that leads to a rebuild is not found again on the next
    // sync.
    d.seenPose = v;
    if (!(c->object().lossyScale() == d.seenScale)) {
        // The scale is part of the shape, so the collider is rebuilt. Returning true is right
        // here, because the rebuild reads the current pose itself.
        colliderChanged(*c);
        return true;
    }
    Rep& r = *d.rep;
    if (r.kind == RepKind::Body) {
        // A child collider moved inside its body.
        auto it = std::find(r.colliders.begin(), r.colliders.end(), c);
        if (it == r.colliders.end() || !r.compound) return true;
        btTransform inv = r.object->getWorldTransform().inverse();
        // The child index is the collider's position in the rep's list. The last argument has
        // Bullet recompute the compound's bounds.
        r.compound->updateChildTransform(static_cast<int>(it - r.colliders.begin()), inv * colliderTransform(*c), true);
        r.placed = steps_;
        ++r.moves;
        return true;
    }
    r.object->setWorldTransform(colliderTransform(*c));
    r.placed = steps_;
    ++r.moves;
    // A static collider that moves once is likely to move again: it leaves the cast tree
    // for the moving list, so its later moves rebuild nothing.
    if (r.kind == RepKind::Static && !r.moved) {
        r.moved = true;
        castIndexDirty_ = true;
    }
    // Static objects sleep and are left out of Bullet's bounds pass, so without this the
    // broadphase would keep the collider at its old place.
    if (r.inBullet) world_->updateSingleAabb(r.object.get());
    if (r.kind == RepKind::Mover) static_cast<CharacterMover*>(c)->ground_.reset();  // teleported
    return true;
}

// Copies the poses of awake dynamic bodies to their objects. Kinematic bodies are skipped because
// the scene drives them, and sleeping ones because they have not moved.
void World::writeBack() {
    // Bodies whose colliders all live on their own object are in sync once written back.
    bool synced = SceneObject::poseEpoch() == seenEpoch_ && !structureDirty_;
    for (Rigidbody* b : bodies_) {
        BodyData& d = *b->data_;
        if (b->isKinematic() || !d.rep.object || !d.rep.object->isActive()) continue;
        if (!d.followers.empty() || b->object().childCount() > 0) synced = false;
        const btTransform& t = d.rep.object->getWorldTransform();
        b->object().setPositionAndRotation(vec(t.getOrigin()), quat(t.getRotation()));
        d.seenPose = b->object().poseVersion();
        for (Collider* c : d.rep.colliders) c->data_->seenPose = c->object().poseVersion();
    }
    if (synced) seenEpoch_ = SceneObject::poseEpoch();
}

// ---------- the step and its events ----------

void World::run(Phase phase, float dt) {
    switch (phase) {
        case Phase::BeforePhysicsStep:
            syncPoses(true);
            for (size_t i = 0; i < movers_.size(); ++i) carryAndRecover(*movers_[i]);
            break;
        case Phase::PhysicsSimulate:
            syncPoses(false);
            exactTouching_.clear();
            // Raised before the simulation, so the pairs measured in it carry this step's number,
            // while everything placed earlier carries a lower one.
            ++steps_;
            // Zero substeps selects Bullet's variable step: it advances by `dt` in one go, without
            // splitting it up or carrying time over.
            world_->stepSimulation(dt, 0, dt);
            writeBack();
            collectPairs();
            break;
        case Phase::AfterPhysicsStep:
            dispatchEvents();
            break;
        default:
            break;
    }
}

// Maps a contact's child index to a collider. With a single collider the index is ignored, since
// Bullet may use it for something else, such as a triangle of a mesh. An index that does not fit a
// body's list gives null, and `collectPairs` drops the contact.
Collider* World::colliderOf(const btCollisionObject* o, int childIndex) {
    Rep* r = repOf(o);
    if (!r || r->colliders.empty()) return nullptr;
    if (r->kind != RepKind::Body || r->colliders.size() == 1) return r->colliders[0];
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < r->colliders.size())
        return r->colliders[static_cast<size_t>(childIndex)];
    return nullptr;
}

// Trigger pairs of primitive shapes are measured exactly here instead of by Bullet's contact
// generation (triggers have no contact response, so nothing else needs their manifolds).
void World::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    if (static_cast<Dispatcher&>(d).world.exactTriggerPair(pair, d)) return;
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const Rep* r0 = repOf(o0);
    const Rep* r1 = repOf(o1);
    const bool staticTrigger = (isTriggerRep(r0) && r0->kind == RepKind::Static) ||
                               (isTriggerRep(r1) && r1->kind == RepKind::Static);
    // Bullet's default callback skips a pair when both objects are inactive. That is fine for all
    // pairs but those with a static trigger, which go on below.
    if (!staticTrigger || o0->isActive() || o1->isActive()) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    // A sleeping static trigger still counts as awake for a sleeping body of a shape our own
    // test does not cover: Bullet's contact generation, without its activation check.
    if (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0)) return;
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
    // The algorithm stays with the pair and is used again in later steps. Its contacts end up in
    // the dispatcher's manifolds, where `collectPairs` finds them.
    if (!pair.m_algorithm) pair.m_algorithm = d.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    btManifoldResult result(&w0, &w1);
    pair.m_algorithm->processCollision(&w0, &w1, info, &result);
}

// True means that the pair is dealt with, touching or not, and Bullet must leave it alone. False
// hands it to Bullet, because neither side is a trigger or because a shape or the number of parts
// is beyond the exact test.
bool World::exactTriggerPair(btBroadphasePair& pair, btCollisionDispatcher& d) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    Rep* r0 = repOf(o0);
    Rep* r1 = repOf(o1);
    if (!r0 || !r1 || (!isTriggerRep(r0) && !isTriggerRep(r1))) return false;
    // Both sides unmoved since the last step measured them (a prop resting in a static trigger,
    // a resting prop's own trigger child): the last step's answer still holds. Static and
    // following colliders, and kinematic bodies, are placed by the sync alone; a dynamic body
    // must be asleep. A new pair is never measured (0).
    const auto measured = static_cast<uint32_t>(pair.m_internalTmpValue);
    auto unmoved = [measured](const Rep& r, const btCollisionObject& o) {
        // A placement made after step 5 is stamped 5 and the pair was last measured in step 5, so
        // step 6 measures again. In step 7 the pair's number is 6, the stamp is lower, and the
        // answer can be reused.
        if (r.placed >= measured) return false;
        if (r.kind == RepKind::Static || r.kind == RepKind::Follower) return true;
        return r.kind == RepKind::Body && (!o.isActive() || o.isKinematicObject());
    };
    // The pair must have been measured in the step just before, since `triggerPrev_` holds that
    // step's result and nothing older. A pair with an algorithm was last handled by Bullet and is
    // not reused.
    if (measured != 0 && measured + 1 == steps_ && unmoved(*r0, *o0) && unmoved(*r1, *o1) && !pair.m_algorithm) {
        pair.m_internalTmpValue = static_cast<int>(steps_);
        for (Collider* a : r0->colliders)
            for (Collider* b : r1->colliders) {
                const uint64_t key = pairKey(a->id_, b->id_);
                // The list is sorted by key, so a binary search will do. A pair that is not in it
                // was not overlapping, and as neither side has moved it still is not.
                auto it = std::lower_bound(triggerPrev_.begin(), triggerPrev_.end(), key,
                                           [](const Pair& p, uint64_t k) { return p.key < k; });
                if (it != triggerPrev_.end() && it->key == key) exactTouching_.push_back(*it);
            }
        return true;
    }
    // The parts of a rep: one collider with the object's shape, or a body's compound children.
    constexpr int kMaxParts = 8;
    struct Side { int n = 0; Collider* c[kMaxParts]; Primitive p[kMaxParts]; };
    auto gather = [](Rep& r, btCollisionObject& o, Side& s) {
        const btCollisionShape* shape = o.getCollisionShape();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* cs = static_cast<const btCompoundShape*>(shape);
            // A body without colliders has one placeholder child and an empty list: it counts as
            // covered with no parts, so nothing touches it. Any other mismatch is left to Bullet.
            if (cs->getNumChildShapes() != static_cast<int>(r.colliders.size())) return r.colliders.empty();
            if (r.colliders.size() > static_cast<size_t>(kMaxParts)) return false;
            for (int i = 0; i < cs->getNumChildShapes(); ++i) {
                if (!primitiveOf(cs->getChildShape(i), o.getWorldTransform() * cs->getChildTransform(i), s.p[s.n]))
                    return false;
                s.c[s.n++] = r.colliders[static_cast<size_t>(i)];
            }
            return true;
        }
        if (r.colliders.size() != 1 || !primitiveOf(shape, o.getWorldTransform(), s.p[0])) return false;
        s.c[s.n++] = r.colliders[0];
        return true;
    };
    Side s0, s1;
    if (!gather(*r0, *o0, s0) || !gather(*r1, *o1, s1)) return false;
    if (pair.m_algorithm) {  // measured by Bullet before: drop its manifold
        // Bullet keeps its algorithms in the dispatcher's own pool, so the destructor is called by
        // hand and the memory is given back to the dispatcher.
        pair.m_algorithm->~btCollisionAlgorithm();
        d.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
    // One side is always awake here: a follower, a mover, or a static trigger that counts as awake.
    pair.m_internalTmpValue = static_cast<int>(steps_);
    if (!o0->checkCollideWith(o1) || !o1->checkCollideWith(o0)) return true;
    for (int i = 0; i < s0.n; ++i)
        for (int j = 0; j < s1.n; ++j) {
            Collider* a = s0.c[i];
            Collider* b = s1.c[j];
            if (a == b || !pairAllowed(*a, *b)) continue;
            btScalar dist = primitiveDistance(s0.p[i], s1.p[j], kStayDistance);
            // Uses the wider stay limit, because whether the pair overlapped before is not looked
            // at until `collectPairs`. Written as a negation, the test also drops a distance that
            // is not a number.
            if (!(dist < kStayDistance)) continue;
            if (a->id_ > b->id_) std::swap(a, b);
            // Point and normal are fixed fillers: trigger callbacks receive only the other
            // collider.
            exactTouching_.push_back({pairKey(a->id_, b->id_), a, b, dist, btVector3(0, 0, 0), btVector3(0, 1, 0)});
        }
    return true;
}

// Turns this step's overlaps into events. Exact trigger pairs and Bullet's contacts are merged
// into one list sorted by key, reduced to the deepest entry per pair, split into triggers and
// solids, and compared with the lists of the last step.
void World::collectPairs() {
    touching_.clear();
    touching_.insert(touching_.end(), exactTouching_.begin(), exactTouching_.end());
    exactTouching_.clear();
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        // A manifold's points mostly share one collider pair: one entry per run of them, the
        // deepest point, is all the merge below keeps.
        Collider* lastA = nullptr;
        Collider* lastB = nullptr;
        bool allowed = false;
        Pair* run = nullptr;
        for (int k = 0; k < np; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            Collider* a = colliderOf(m->getBody0(), p.m_index0);
            Collider* b = colliderOf(m->getBody1(), p.m_index1);
            if (a != lastA || b != lastB) {
                lastA = a;
                lastB = b;
                allowed = a && b && a != b && pairAllowed(*a, *b);
                run = nullptr;
            }
            if (!allowed) continue;
            const float depth = p.getDistance();
            // Distances are negative when shapes overlap, so the smaller value is the deeper one.
            if (run && !(depth < run->depth)) continue;
            btVector3 normal = p.m_normalWorldOnB;  // from b towards a
            // Pairs are stored with the smaller id first. The normal points from `b` towards `a`,
            // so swapping the two means turning it round.
            if (a->id_ > b->id_) {
                std::swap(a, b);
                normal = -normal;
            }
            if (run) {
                *run = {run->key, a, b, depth, p.getPositionWorldOnB(), normal};
            } else {
                touching_.push_back({pairKey(a->id_, b->id_), a, b, depth, p.getPositionWorldOnB(), normal});
                // The pointer stays good because the list does not grow again until `run` has been
                // reset for another pair.
                run = &touching_.back();
            }
        }
    }
    // Within one key the deepest entry comes first, and that is the one `unique` keeps.
    std::sort(touching_.begin(), touching_.end(), [](const Pair& x, const Pair& y) {
        return x.key != y.key ? x.key < y.key : x.depth < y.depth;
    });
    touching_.erase(std::unique(touching_.begin(), touching_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                    touching_.end());

    triggerNow_.clear();
    contactNow_.clear();
    for (const Pair& p : touching_) {
        if (p.a->isTrigger() || p.b->isTrigger()) {
            bool was = std::binary_search(triggerPrev_.begin(), triggerPrev_.end(), p);
            // Entering takes a real overlap, staying allows a small gap. At a gap of 0.01 a pair
            // from the last step stays, while a new one does not enter, so a body resting on the
            // edge does not flicker between the two.
            if (p.depth < (was ? kStayDistance : 0.0f)) triggerNow_.push_back(p);
        } else if (p.depth < kContactDistance) {
            contactNow_.push_back(p);
        }
    }
    // Enter / stay / exit by merging the sorted lists of the last step and this one.
    events_.clear();
    size_t i = 0, j = 0;
    // Steps through both lists by key. With 3 and 5 before and 5 and 8 now, it gives exit for 3,
    // stay for 5 and enter for 8.
    while (i < triggerPrev_.size() || j < triggerNow_.size()) {
        if (j == triggerNow_.size() || (i < triggerPrev_.size() && triggerPrev_[i].key < triggerNow_[j].key)) {
            const Pair& p = triggerPrev_[i++];
            events_.push_back({Ev::Exit, p.a, p.b, p.point, p.normalOnB});
        } else if (i == triggerPrev_.size() || triggerNow_[j].key < triggerPrev_[i].key) {
            const Pair& p = triggerNow_[j++];
            events_.push_back({Ev::Enter, p.a, p.b, p.point, p.normalOnB});
        } else {
            const Pair& p = triggerNow_[j++];
            ++i;
            events_.push_back({Ev::Stay, p.a, p.b, p.point, p.normalOnB});
        }
    }
    // Solid pairs report only the step in which they begin to touch; they have no stay or exit
    // event.
    for (const Pair& p : contactNow_)
        if (!std::binary_search(contactPrev_.begin(), contactPrev_.end(), p))
            events_.push_back({Ev::Contact, p.a, p.b, p.point, p.normalOnB});
    // This step's lists become the last step's. The swapped-out buffers are cleared and filled
    // again next time, which saves allocations.
    triggerPrev_.swap(triggerNow_);
    contactPrev_.swap(contactNow_);
}

// Drops the collider from the lists of the last step, which hold plain pointers to it. As a result
// its overlaps end without an exit event.
void World::forgetPairs(const Collider& c) {
    auto has = [&](const Pair& p) { return p.a == &c || p.b == &c; };
    triggerPrev_.erase(std::remove_if(triggerPrev_.begin(), triggerPrev_.end(), has), triggerPrev_.end());
    contactPrev_.erase(std::remove_if(contactPrev_.begin(), contactPrev_.end(), has), contactPrev_.end());
}

namespace {

// Calls `fn` on the enabled behaviours of the collider's object, and of its body's object, that
// have the callback (`bit`).
template <class Fn>
void forBehaviours(Collider& c, uint32_t bit, Fn&& fn) {
    auto onObject = [&](SceneObject& o) {
        const auto& comps = o.components();
        // Goes by index and reads the size each time, because a callback may add components and
        // move the list's storage.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* comp = comps[i].get();
            if (!comp->isBehaviour()) continue;
            auto* b = static_cast<Behaviour*>(comp);
            if ((b->callbackBits() & bit) && b->isActiveAndEnabled()) fn(*b);
        }
    };
    onObject(c.object());
    // The body's object is visited only if it is a different one, so a behaviour beside both
    // collider and body is not called twice.
    if (Rigidbody* rb = c.attachedBody(); rb && &rb->object() != &c.object()) onObject(rb->object());
}

}  // namespace

// Sends each event to both sides, first to the collider with the smaller id. It runs after the
// step, so callbacks may change the world; those changes wait for the next `processStructure`.
void World::dispatchEvents() {
    for (size_t i = 0; i < events_.size(); ++i) {
        Event e = events_[i];
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? e.a : e.b;
            Collider* other = side == 0 ? e.b : e.a;
            if (!e.a->data_ || !e.b->data_) break;  // left the world during this dispatch
            switch (e.ev) {
                case Ev::Enter: forBehaviours(*self, kCbTriggerEnter, [&](Behaviour& b) { b.onTriggerEnter(*other); }); break;
                case Ev::Stay: forBehaviours(*self, kCbTriggerStay, [&](Behaviour& b) { b.onTriggerStay(*other); }); break;
                case Ev::Exit: forBehaviours(*self, kCbTriggerExit, [&](Behaviour& b) { b.onTriggerExit(*other); }); break;
                case Ev::Contact: {
                    Contact ct;
                    ct.collider = other;
                    ct.object = &other->object();
                    ct.body = other->attachedBody();
                    ct.thisCollider = self;
                    ct.point = vec(e.point);
                    // The stored normal points towards `a`, so it is turned round for the other
                    // side: each receiver gets the normal pointing at its own collider.
                    ct.normal = side == 0 ? vec(e.normalOnB) : -vec(e.normalOnB);
                    forBehaviours(*self, kCbCollisionEnter, [&](Behaviour& b) { b.onCollisionEnter(ct); });
                    break;
                }
            }
        }
    }
    events_.clear();
}

// ---------- ignore pairs, gravity ----------

void World::ignore(Collider& a, Collider& b, bool on) {
    if (&a == &b) return;
    uint64_t key = pairKey(a.id_, b.id_);
    if (on) {
        if (!ignored_.insert(key).second) return;
        // Silence the pair at once, without an exit.
        auto same = [&](const Pair& p) { return p.key == key; };
        triggerPrev_.erase(std::remove_if(triggerPrev_.begin(), triggerPrev_.end(), same), triggerPrev_.end());
        contactPrev_.erase(std::remove_if(contactPrev_.begin(), contactPrev_.end(), same), contactPrev_.end());
    } else if (ignored_.erase(key) == 0) {
        return;
    }
    // Pairs already formed in Bullet would otherwise outlive the change, and newly allowed ones
    // would not form while the two keep overlapping.
    refreshPairs(a);
    refreshPairs(b);
}

void World::setGravity(Vec3 g) {
    gravity_ = g;
    world_->setGravity(bt(g));
    // Bullet's own `setGravity` passes the value on to active bodies only. This loop reaches the
    // sleeping ones as well and wakes them, so that a body at rest reacts to the new direction.
    for (Rigidbody* b : bodies_)
        if (b->data_->rep.object && b->useGravity() && !b->isKinematic()) {
            auto* rb = static_cast<btRigidBody*>(b->data_->rep.object.get());
            rb->setGravity(bt(g));
            rb->activate(true);
        }
}

}  // namespace engine::physics
