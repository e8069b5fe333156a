// The agent component and its per-frame link between the crowd and its scene object.
#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "NavInternal.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
constexpr float kReplanDistance = 0.02f;   // m; a destination moved less than this keeps its path
constexpr float kSlideDistance = 1.0f;     // m; small destination moves slide the path end
constexpr float kArriveDistance = 0.01f;   // m; this close to the end counts as there
constexpr float kTurnSpeed = 0.1f;         // m/s; slower agents do not turn their object
constexpr float kMinBrakeSpeed = 0.05f;    // m/s; braking never stalls short of the stop
constexpr float kMovedSqr = 1e-8f;         // m²; a position write bigger than this re-places
constexpr float kMaxBoost = 100.0f;        // the most the crowd speed is raised against its slow-down

bool waiting(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// `straight`: steered straight at the end of the path, without velocity planning.
// `separate`: kept apart from nearby agents (off next to obstacle discs, which it would flee).
dtCrowdAgentParams paramsFor(const NavAgent& a, float maxSpeed, void* user, bool straight = false,
                             bool separate = true) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (!straight) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    if (!straight && separate) p.updateFlags |= DT_CROWD_SEPARATION;
    p.separationWeight = 2.0f;
    p.userData = user;
    return p;
}
}  // namespace

void NavAgent::fields(Fields& f) {
    f("speed", speed);
    f("acceleration", acceleration);
    f("angularSpeed", angularSpeed);
    f("stoppingDistance", stoppingDistance);
    f("radius", radius);
    f("height", height);
    f("autoBraking", autoBraking);
    f("updatePosition", updatePosition);
    f("updateRotation", updateRotation);
    f("driveXZOnly", driveXZOnly);
}

void NavAgent::onWorldEnter() { Navigation::of(object().engine()).world().agentEnter(*this); }
void NavAgent::onWorldLeave() {
    if (auto* w = nav::worldOf(*this)) w->agentLeave(*this);
}

bool NavAgent::setDestination(Vec3 target) {
    nav::World* w = nav::worldOf(*this);
    if (!w || !isActiveAndEnabled()) return false;
    destination_ = target;
    if (hasDestination_ && (target - requested_).sqrLength() <= kReplanDistance * kReplanDistance) return accepted_;
    hasDestination_ = true;
    requested_ = target;
    dtPolyRef ref = 0;
    Vec3 p;
    accepted_ = w->ensureMesh() && w->nearest(target, w->extents, ref, p);
    if (!accepted_) {
        // Off the mesh: no path to follow; the agent stands.
        clearPath();
        status_ = NavPathStatus::Invalid;
        return false;
    }
    needRequest_ = true;
    return true;
}

float NavAgent::remainingDistance() const {
    return pathPending() ? std::numeric_limits<float>::infinity() : remaining_;
}

bool NavAgent::pathPending() const {
    const nav::World* w = nav::worldOf(*this);
    const dtCrowdAgent* ag = w ? w->agentOf(*this) : nullptr;
    if (!hasDestination_) return false;
    if (!ag) return needRequest_;
    // A destination moved a little only slides the end of the current path, so that is not
    // pending; a new, farther one is, until the next update plans it — otherwise the old
    // path's remaining distance would make the arrival test pass at once.
    const bool hadPath = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    const bool replan = !hadPath || distance(nav::toVec(ag->targetPos), requested_) >= kSlideDistance;
    return (needRequest_ && replan) || waiting(*ag);
}

bool NavAgent::hasPath() const {
    const nav::World* w = nav::worldOf(*this);
    const dtCrowdAgent* ag = w ? w->agentOf(*this) : nullptr;
    return hasDestination_ && ag && ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
           ag->targetState != DT_CROWDAGENT_TARGET_FAILED && ag->corridor.getPathCount() > 0;
}

void NavAgent::stop() {
    stopped_ = true;
    if (auto* w = nav::worldOf(*this)) w->zeroVelocity(*this);
    velocity_ = Vec3::zero();
}

void NavAgent::resume() { stopped_ = false; }

void NavAgent::clearPath() {
    hasDestination_ = false;
    needRequest_ = false;
    overEnd_ = false;
    status_ = NavPathStatus::Complete;
    remaining_ = 0;
    nav::World* w = nav::worldOf(*this);
    if (w && w->crowd && slot_ >= 0) w->crowd->resetMoveTarget(slot_);
}

void NavAgent::setVelocity(Vec3 v) {
    velocity_ = v;
    nav::World* w = nav::worldOf(*this);
    if (dtCrowdAgent* ag = w ? w->editAgent(*this) : nullptr) {
        nav::fromVec(v, ag->vel);
        nav::fromVec(v, ag->nvel);
    }
}

bool NavAgent::warp(Vec3 position) {
    nav::World* w = nav::worldOf(*this);
    return w && isActiveAndEnabled() && w->warp(*this, position);
}

bool NavAgent::isOnNavMesh() const {
    const nav::World* w = nav::worldOf(*this);
    const dtCrowdAgent* ag = w ? w->agentOf(*this) : nullptr;
    return isActiveAndEnabled() && ag && ag->state == DT_CROWDAGENT_STATE_WALKING && ag->corridor.getFirstPoly();
}

// ---------- the runtime side ----------

namespace nav {

const dtCrowdAgent* World::agentOf(const NavAgent& a) const {
    return (crowd && a.slot_ >= 0) ? crowd->getAgent(a.slot_) : nullptr;
}

dtCrowdAgent* World::editAgent(const NavAgent& a) {
    return (crowd && a.slot_ >= 0) ? crowd->getEditableAgent(a.slot_) : nullptr;
}

void World::agentEnter(NavAgent& a) {
    agents.push_back(&a);
    a.slot_ = -1;
    a.wrote_ = false;
    a.held_ = false;
    a.velocity_ = Vec3::zero();
}

void World::agentLeave(NavAgent& a) {
    unplace(a);
    agents.erase(std::remove(agents.begin(), agents.end(), &a), agents.end());
    // A deactivated agent stops and forgets its path.
    a.hasDestination_ = false;
    a.needRequest_ = false;
    a.status_ = NavPathStatus::Complete;
    a.remaining_ = 0;
    a.velocity_ = Vec3::zero();
}

bool World::place(NavAgent& a, Vec3 at) {
    dtPolyRef ref = 0;
    Vec3 p;
    if (!crowd || !nearest(at, extents, ref, p)) return false;
    float pos[3];
    fromVec(p, pos);
    const dtCrowdAgentParams prm = paramsFor(a, 0.0f, &a);
    a.slot_ = crowd->addAgent(pos, &prm);
    if (a.slot_ < 0) return false;
    if (paths.size() > static_cast<size_t>(a.slot_)) paths[static_cast<size_t>(a.slot_)].valid = false;
    a.needRequest_ = a.hasDestination_;
    a.held_ = false;
    a.overEnd_ = false;
    a.velocity_ = Vec3::zero();
    a.writtenPos_ = a.object().position();
    a.writtenRot_ = a.object().rotation();
    a.writtenVersion_ = a.object().poseVersion();
    a.wrote_ = true;
    return true;
}

void World::unplace(NavAgent& a) {
    if (crowd && a.slot_ >= 0) crowd->removeAgent(a.slot_);
    a.slot_ = -1;
}

// dtCrowd has no warp: the agent leaves the crowd and joins again at the new point.
bool World::warp(NavAgent& a, Vec3 to) {
    dtPolyRef ref = 0;
    Vec3 p;
    if (!ensureMesh() || !nearest(to, extents, ref, p)) return false;
    unplace(a);
    if (!place(a, p)) return false;
    SceneObject& obj = a.object();
    if (a.updatePosition) {
        if (a.driveXZOnly) p.y = obj.position().y;
        obj.setPosition(p);
        a.writtenPos_ = obj.position();
        a.writtenVersion_ = obj.poseVersion();
    }
    return true;
}

void World::request(NavAgent& a) {
    if (!a.needRequest_ || a.slot_ < 0) return;
    a.needRequest_ = false;
    a.overEnd_ = false;
    dtPolyRef ref = 0;
    Vec3 p;
    if (!nearest(a.requested_, extents, ref, p)) {
        crowd->resetMoveTarget(a.slot_);
        a.status_ = NavPathStatus::Invalid;
        return;
    }
    // A small move of the destination slides the end of the current path along the mesh.
    dtCrowdAgent* ag = crowd->getEditableAgent(a.slot_);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
        distance(toVec(ag->targetPos), p) < kSlideDistance) {
        float want[3];
        fromVec(p, want);
        if (ag->corridor.moveTargetPosition(want, query, &filter) &&
            distance(toVec(ag->corridor.getTarget()), p) < kReplanDistance &&
            ag->corridor.getLastPoly() == ref) {
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
            ag->targetRef = ref;
            return;
        }
    }
    float pos[3];
    fromVec(p, pos);
    crowd->requestMoveTarget(a.slot_, ref, pos);
}

void World::zeroVelocity(NavAgent& a) {
    if (dtCrowdAgent* ag = editAgent(a)) {
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }
}

float World::pathLength(const dtCrowdAgent& ag, int slot) {
    const int npath = ag.corridor.getPathCount();
    if (npath <= 0) return 0;
    const dtPolyRef* path = ag.corridor.getPath();
    const float* target = ag.corridor.getTarget();
    if (paths.size() <= static_cast<size_t>(slot)) paths.resize(static_cast<size_t>(slot) + 1);
    PathCache& c = paths[static_cast<size_t>(slot)];

    // Only the way to the first corner is found again when the rest cannot have changed: the
    // string pulling restarts at each corner from that corner and the polygons after it.
    const size_t np = static_cast<size_t>(npath);
    if (c.valid && np <= c.polys.size() && target[0] == c.target[0] &&
        target[1] == c.target[1] && target[2] == c.target[2] &&
        std::equal(path, path + npath, c.polys.end() - static_cast<std::ptrdiff_t>(np))) {
        float first[6];
        unsigned char flags[2] = {};
        dtPolyRef refs[2] = {};
        int n = 0;
        query->findStraightPath(ag.npos, target, path, npath, first, flags, refs, &n, 2);
        if (n == 2 && (flags[1] & DT_STRAIGHTPATH_END)) return dtVdist(first, first + 3);
        if (n == 2) {
            for (int j = 1; j < c.count; ++j) {
                const float* p = &c.points[static_cast<size_t>(j * 3)];
                if (c.refs[static_cast<size_t>(j)] != refs[1] || p[0] != first[3] || p[1] != first[4] ||
                    p[2] != first[5])
                    continue;
                // Summed in the same order as the full path's length.
                float len = dtVdist(first, first + 3);
                for (int i = j + 1; i < c.count; ++i)
                    len += dtVdist(&c.points[static_cast<size_t>((i - 1) * 3)], &c.points[static_cast<size_t>(i * 3)]);
                return len;
            }
        }
    }

    int n = 0;
    query->findStraightPath(ag.npos, target, path, npath, c.points.data(), nullptr, c.refs.data(), &n, kMaxStraight);
    float len = 0;
    for (int i = 1; i < n; ++i)
        len += dtVdist(&c.points[static_cast<size_t>((i - 1) * 3)], &c.points[static_cast<size_t>(i * 3)]);
    if (n == kMaxStraight) len += dtVdist(&c.points[static_cast<size_t>((n - 1) * 3)], target);
    // A corridor that visits a polygon twice would make a corner's place in it ambiguous.
    c.polys.assign(path, path + npath);
    c.valid = n > 1 && n < kMaxStraight && npath <= kMaxPathPolys;
    if (c.valid) {
        const auto end = polys.begin() + npath;
        std::copy(path, path + npath, polys.begin());
        std::sort(polys.begin(), end);
        c.valid = std::adjacent_find(polys.begin(), end) == end;
    }
    dtVcopy(c.target, target);
    c.count = n;
    return len;
}

void World::beforeCrowd(NavAgent& a, float dt) {
    SceneObject& obj = a.object();
    if (a.slot_ < 0 && !place(a, obj.position())) return;
    // Which part of the pose did behaviours write since the last update? Poses are compared
    // by value; a touched pose whose position is unchanged had its rotation set.
    const bool touched = obj.poseVersion() != a.writtenVersion_;
    const bool moved = !(obj.position() == a.writtenPos_);
    a.scriptTurned_ = a.wrote_ && touched && (!(obj.rotation() == a.writtenRot_) || !moved);
    // Someone wrote the object's position: the agent goes where the object now is.
    if (a.updatePosition) {
        Vec3 d = obj.position() - a.writtenPos_;
        if (a.driveXZOnly) d.y = 0;
        if (d.sqrLength() > kMovedSqr && !warp(a, obj.position())) return;
    } else {
        a.writtenPos_ = obj.position();
    }
    request(a);

    float s = (a.stopped_ || a.held_ || !(a.speed > 0)) ? 0.0f : a.speed;
    if (s > 0 && a.autoBraking && !a.pathPending()) {
        const float room = std::max(a.remaining_ - a.stoppingDistance, 0.0f);
        s = std::min(s, std::max(std::sqrt(2.0f * a.acceleration * room), kMinBrakeSpeed));
    }
    const dtCrowdAgent* ag = crowd->getAgent(a.slot_);
    // The crowd scales the speed by distance / (2 radii) inside the last two radii of a path.
    // Without braking that factor is undone: the crowd speed is raised by its inverse, so the
    // desired speed is the agent's own. Velocity planning samples up to the raised speed, so it
    // is off there; that is done only while nothing else can come near before the end.
    float crowdSpeed = s;
    a.straight_ = false;
    a.endAhead_ = false;
    if (s > 0 && !a.autoBraking && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        float verts[DT_CROWDAGENT_MAX_CORNERS * 3];
        unsigned char flags[DT_CROWDAGENT_MAX_CORNERS];
        dtPolyRef refs[DT_CROWDAGENT_MAX_CORNERS];
        // The corners the crowd will steer by this update (it finds them from the same corridor).
        const int n = crowd->getEditableAgent(a.slot_)->corridor.findCorners(verts, flags, refs,
                                                                              DT_CROWDAGENT_MAX_CORNERS, query, &filter);
        if (n > 0 && (flags[n - 1] & DT_STRAIGHTPATH_END)) {
            const float* end = &verts[(n - 1) * 3];
            a.endAhead_ = true;
            a.endPoint_ = toVec(end);
            a.fromPos_ = toVec(ag->npos);
            const float zone = 2.0f * std::max(a.radius, 0.01f);
            const float d = dtVdist2D(ag->npos, end);
            if (d < zone && clearAhead(*ag, d, s, dt)) {
                crowdSpeed = s * zone / std::max(d, zone / kMaxBoost);
                a.straight_ = true;
            }
        }
    }
    // The crowd's separation pushes an agent away from every neighbour within its query range
    // (a few metres), obstacle discs too, so it would swerve far round a thin box; next to
    // discs it is off and velocity planning alone keeps the agent clear.
    bool separate = true;
    for (int j = 0; j < ag->nneis && separate; ++j)
        if (const dtCrowdAgent* nei = crowd->getAgent(ag->neis[j].idx); nei && nei->active && !nei->params.userData)
            separate = false;
    const dtCrowdAgentParams& cur = ag->params;
    const dtCrowdAgentParams prm = paramsFor(a, crowdSpeed, &a, a.straight_, separate);
    if (cur.maxSpeed != prm.maxSpeed || cur.maxAcceleration != prm.maxAcceleration || cur.radius != prm.radius ||
        cur.height != prm.height || cur.updateFlags != prm.updateFlags)
        crowd->updateAgentParameters(a.slot_, &prm);
    if (s == 0) zeroVelocity(a);  // integration then moves it by nothing
}

// True when no other crowd member can come within reach while the agent covers `reach` at
// `speed` (plus one step), judged from the neighbours the crowd found in its last update.
bool World::clearAhead(const dtCrowdAgent& ag, float reach, float speed, float dt) const {
    const float time = reach / speed + dt;
    for (int j = 0; j < ag.nneis; ++j) {
        const dtCrowdAgent* nei = crowd->getAgent(ag.neis[j].idx);
        if (!nei || !nei->active || nei == &ag) continue;
        const float gap = dtVdist2D(ag.npos, nei->npos) - ag.params.radius - nei->params.radius;
        if (gap <= reach + speed * dt + dtVlen(nei->vel) * time) return false;
    }
    return true;
}

void World::afterCrowd(NavAgent& a, float dt) {
    const dtCrowdAgent* ag = agentOf(a);
    if (!ag) return;
    if (a.straight_) {
        // Rounding aside, the raised crowd speed never shows: velocities stay within the speed.
        dtCrowdAgent* ed = editAgent(a);
        for (float* v : {ed->vel, ed->nvel, ed->dvel}) {
            const float len = dtVlen(v);
            if (len > a.speed) dtVscale(v, v, a.speed / len);
        }
    }
    if (!a.hasDestination_) a.status_ = NavPathStatus::Complete;
    else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID)
        a.status_ = ag->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED || ag->targetState == DT_CROWDAGENT_TARGET_NONE)
        a.status_ = NavPathStatus::Invalid;

    const bool pending = a.pathPending();
    a.remaining_ = a.hasPath() ? pathLength(*ag, a.slot_) : 0.0f;
    // Without braking the agent reaches the end at full speed and may step past it: it has
    // arrived once the end of the same path lies behind it, within its last step.
    // It stays arrived while that end stays where it was.
    const bool sameEnd = distance(toVec(ag->corridor.getTarget()), a.endPoint_) < kReplanDistance;
    if (!sameEnd || a.autoBraking) a.overEnd_ = false;
    if (a.endAhead_ && sameEnd) {
        const Vec3 now = toVec(ag->npos), e = a.endPoint_, was = a.fromPos_;
        const float behind = (e.x - now.x) * (e.x - was.x) + (e.z - now.z) * (e.z - was.z);
        if (behind <= 0 && Vec2(e.x - now.x, e.z - now.z).length() <=
                               Vec2(now.x - was.x, now.z - was.z).length() + kArriveDistance)
            a.overEnd_ = true;
    }
    const bool arrived = a.hasPath() && !pending &&
                         (a.remaining_ <= a.stoppingDistance || a.remaining_ <= kArriveDistance || a.overEnd_);
    if (arrived) a.remaining_ = std::min(a.remaining_, a.stoppingDistance);
    a.held_ = arrived || !a.hasDestination_;
    if (a.stopped_ || a.held_ || !(a.speed > 0)) {
        zeroVelocity(a);
        a.velocity_ = Vec3::zero();
    } else {
        a.velocity_ = toVec(ag->vel);
    }

    SceneObject& obj = a.object();
    if (a.updatePosition) {
        Vec3 p = toVec(ag->npos);
        if (a.driveXZOnly) p.y = obj.position().y;
        if (!(p == obj.position())) obj.setPosition(p);
    }
    a.writtenPos_ = obj.position();
    // A rotation a behaviour wrote since the last update wins over steering this frame.
    const Vec3 flat{a.velocity_.x, 0, a.velocity_.z};
    if (a.updateRotation && !a.scriptTurned_ && flat.sqrLength() > kTurnSpeed * kTurnSpeed)
        obj.setRotation(rotateTowards(obj.rotation(), Quat::lookRotation(flat.normalized()), a.angularSpeed * dt));
    a.writtenRot_ = obj.rotation();
    a.writtenVersion_ = obj.poseVersion();
    a.wrote_ = true;
}

}  // namespace nav
}  // namespace engine
