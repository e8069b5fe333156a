#pragma once
// The physics world of one engine: the Bullet world, the records behind our components, pose
// syncing, the step, trigger and contact events, and queries. Only physics sources include this.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "CastTree.h"
#include "engine/core/Engine.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConeJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics {

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform bt(Vec3 p, Quat q) { return btTransform(bt(q), bt(p)); }

// An object the broadphase offers a sphere cast: where the cast enters its grown bounds, and
// the order in which it was offered.
struct SweepCandidate {
    btScalar enter;
    int order;
    btCollisionObject* object;
};

// One Bullet collision object: a static or following collider, a body's compound, or a mover.
enum class RepKind : uint8_t { Static, Follower, Body, Mover };
struct Rep {
    RepKind kind = RepKind::Static;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
    std::unique_ptr<btCompoundShape> compound;  // bodies only
    std::vector<Collider*> colliders;           // compound children in order, or the one collider
    Component* owner = nullptr;                 // Rigidbody or CharacterMover
    bool inBullet = false;
    uint32_t placed = 0;  // the world's step count when its pose or shape last changed
    uint32_t moves = 0;   // pose changes made by the sync or a teleport, counted
    bool moved = false;   // a static collider that has moved: cast as a moving entry, not in the tree
};

struct ColliderData {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;  // concave meshes
    std::vector<int> meshIndices;
    std::vector<btScalar> meshVertices;
    std::vector<btVector3> hullPlanes;  // convex meshes: for point containment
    std::unique_ptr<Rep> ownRep;        // standalone colliders
    Rep* rep = nullptr;                 // where the shape lives now
    Rigidbody* body = nullptr;          // owner, when it is a rigid body
    CharacterMover* mover = nullptr;    // owner, when it is a mover
    Component* owner() const { return body ? static_cast<Component*>(body) : mover; }
    uint32_t seenPose = 0;
    Vec3 seenScale = Vec3::one();
    int layer = 0;
    bool pending = true;                // owner and shape must be (re)built
};

struct BodyData {
    Rep rep;
    std::unique_ptr<btCollisionShape> placeholder;  // keeps a body without colliders valid
    bool compoundDirty = true;
    uint32_t seenPose = 0;
    std::vector<Collider*> followers;  // triggers owned by this body (separate objects)
};

struct JointData {
    std::unique_ptr<btTypedConstraint> constraint;
    Rigidbody* a = nullptr;
    Rigidbody* b = nullptr;
};

class World final : public EngineService, public System {
public:
    explicit World(Engine& e);
    ~World() override;
    // The world of the component's engine (made on first use), or nullptr if it has none yet.
    static World& of(const Component& c) { return c.object().engine().service<World>(); }
    static World* find(const Component& c) { return c.object().engine().findService<World>(); }
    static World& current() { return Engine::current().service<World>(); }

    // --- component records ---
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void destroyCollider(Collider& c);  // forgets its ignore pairs
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void bodyModeChanged(Rigidbody& b);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    btRigidBody* bulletBody(const Rigidbody& b);  // after bringing pending changes in
    void teleportBody(Rigidbody& b, Vec3 p, Quat q, bool moveObject = true);
    bool containsPoint(const Collider& c, const btVector3& p) const;

    // --- frame hooks ---
    void run(Phase phase, float dt) override;
    // Brings moved objects and structural changes into Bullet (cheap when nothing changed).
    void sync();

    // --- queries ---
    bool raycast(Vec3 from, Vec3 to, RaycastHit& hit, LayerMask mask, bool triggers);
    bool sphereCast(Vec3 from, Vec3 to, float radius, RaycastHit& hit, LayerMask mask, bool triggers);
    void ignore(Collider& a, Collider& b, bool on);
    bool ignoring(const Collider& a, const Collider& b) const;
    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    // --- mover support ---
    void moveMover(CharacterMover& m, Vec3 displacement);

    // --- helpers shared by the sources ---
    static Collider* colliderOf(const btCollisionObject* o, int childIndex);
    bool pairAllowed(const Collider& a, const Collider& b) const;
    static bool isDynamic(const Collider& c);
    static Component* ownerOf(const Collider& c) { return c.data_ ? c.data_->owner() : nullptr; }
    static int layerOf(const Collider& c) { return c.data_ ? c.data_->layer : 0; }
    btCollisionWorld& collisionWorld() { return *world_; }

private:
    Engine& engine_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    Vec3 gravity_{0, -9.81f, 0};

    std::vector<Collider*> colliders_;  // in the world, by id
    // Pose sync reads the objects that moved from a pose channel instead of scanning colliders_.
    int poseChannel_ = -1;
    std::unordered_map<const SceneObject*, std::vector<Collider*>> byObject_;
    std::vector<SceneObject*> moved_;           // scratch: objects read from the channel
    std::vector<Collider*> movedColliders_;     // scratch: their colliders, by id
    std::vector<Collider*> retry_;              // moved while not ready (pending, no shape): next sync
    std::vector<Collider*> layerRetry_;         // changed layer between steps: taken at the next step
    bool syncCollider(Collider& c);
    std::vector<Rigidbody*> bodies_;
    std::vector<CharacterMover*> movers_;
    std::vector<Joint*> joints_;
    std::vector<Collider*> pendingColliders_;
    std::vector<Rigidbody*> dirtyBodies_;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes_;  // freed after the next rebuild
    std::unordered_set<uint64_t> ignored_;
    uint64_t seenEpoch_ = 0;
    uint32_t steps_ = 0;  // simulated steps so far
    bool structureDirty_ = false;
    uint32_t layerMatrix_[32] = {};

    // What rays test: trees over the static solids and static triggers (rebuilt when one is
    // added or removed, or moves for the first time) and a list of everything else with fresh
    // bounds: bodies, movers, followers and the static colliders that move (an agent's capsule).
    struct MovingEntry {
        btVector3 mn, mx;
        Rep* rep;
        uint32_t placed;
        bool wasActive;
        uint32_t moves = 0;
    };
    CastTree<Rep*> staticSolids_, staticTriggers_;
    std::vector<MovingEntry> moving_;
    std::vector<SweepCandidate> sweepCandidates_;  // a sphere cast's, reused
    bool castIndexDirty_ = true;
    uint64_t castSeenEpoch_ = 0;
    uint32_t castSeenSteps_ = 0;
    void refreshCastIndex();

    // Overlapping pairs and contacts, sorted by (low id, high id).
    struct Pair {
        uint64_t key;
        Collider* a;  // lower id
        Collider* b;
        float depth;  // most negative distance seen this step
        btVector3 point, normalOnB;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    std::vector<Pair> touching_;      // this step, raw
    std::vector<Pair> exactTouching_;  // trigger pairs measured by our own shape tests this step
    std::vector<Pair> triggerPrev_, triggerNow_;
    std::vector<Pair> contactPrev_, contactNow_;
    enum class Ev : uint8_t { Enter, Stay, Exit, Contact };
    struct Event { Ev ev; Collider* a; Collider* b; btVector3 point, normalOnB; };
    std::vector<Event> events_;

    void processStructure();
    void resolveCollider(Collider& c);
    void detachCollider(Collider& c);
    void buildShape(Collider& c);
    void rebuildBody(Rigidbody& b);
    void addRep(Rep& r);
    void removeRep(Rep& r);
    void refreshPairs(Collider& c);
    void syncPoses(bool full);
    void syncJoints();
    std::unique_ptr<btTypedConstraint> makeConstraint(Joint& j, btRigidBody& ra, btRigidBody* rb);
    void writeBack();
    void collectPairs();
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
    bool exactTriggerPair(btBroadphasePair& pair, btCollisionDispatcher& d);
    void dispatchEvents();
    void forgetPairs(const Collider& c);
    void carryAndRecover(CharacterMover& m);
    btTransform colliderTransform(const Collider& c) const;
    Vec3 recover(CharacterMover& m, Vec3 center);
    void placeMover(CharacterMover& m, Vec3 center);
    void applyBodyMode(Rigidbody& b, btRigidBody& rb);
    bool snapshotLayers();  // true if the layer matrix changed since the last call
    struct Sweep { bool hit = false; float fraction = 1; Vec3 normal, point; Collider* collider = nullptr; };
    struct MoveResult { Vec3 pos; bool grounded = false, tooHigh = false, steep = false; Collider* ground = nullptr; };
    Vec3 surfaceNormal(const Sweep& s) const;
    bool steep(const CharacterMover& m, const Sweep& s) const;
    MoveResult tryMove(CharacterMover& m, Vec3 start, Vec3 d, float stepUp);
    Sweep sweepMover(CharacterMover& m, Vec3 from, Vec3 to);
    Vec3 slideMover(CharacterMover& m, Vec3 pos, Vec3 delta);
    // Dynamic bodies the current move ran into (for the mover's push).
    struct Push { Collider* collider; Vec3 point, along; };
    std::vector<Push> pushes_;
    void pushBodies(CharacterMover& m, float dt);

public:
    bool moverBlockedBy(const CharacterMover& m, const Collider& c) const;
};

}  // namespace engine::physics
