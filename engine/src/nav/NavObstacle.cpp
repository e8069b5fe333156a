// Obstacles: carving ones become tile-cache obstacles; the others, and carving ones whose cut
// lags behind while they move, a set of standing crowd discs that agents steer around.
#include "engine/nav/NavObstacle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "NavInternal.h"
#include "engine/core/SceneObject.h"

namespace engine {

void NavObstacle::fields(Fields& f) {
    f("shape", shape);
    f("center", center);
    f("size", size);
    f("radius", radius);
    f("height", height);
    f("carve", carve);
    f("moveThreshold", moveThreshold);
    f("timeToStationary", timeToStationary);
    f("carveOnlyStationary", carveOnlyStationary);
}

void NavObstacle::onWorldEnter() {
    tracked_ = false;  // a new or re-enabled obstacle counts as standing still
    Navigation::of(object().engine()).world().obstacles.push_back(this);
}
void NavObstacle::onWorldLeave() {
    if (auto* w = nav::worldOf(*this)) w->obstacleLeave(*this);
}

namespace nav {

namespace {

constexpr float kMinCell = 0.2f;      // m; the narrowest cell a box is cut into for its discs
constexpr float kMaxCell = 1.0f;      // m; the widest one
constexpr int kMaxStandIns = 16;      // discs per obstacle
constexpr float kMinStandIn = 0.02f;  // m; a disc reaching less than this over the mesh is left out
constexpr float kSamePose = 1e-3f;    // m and radians; poses closer than this are the same

struct Disc {
    Vec3 center;
    float radius;
};

Vec3 absv(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

ObstaclePose poseOf(const NavObstacle& o) {
    const SceneObject& obj = o.object();
    const Vec3 s = absv(obj.lossyScale());
    ObstaclePose p;
    p.box = o.shape != "cylinder";
    p.center = obj.transformPoint(o.center);
    p.yaw = obj.eulerAngles().y * kDegToRad;
    if (p.box) {
        p.half = absv(scale(o.size, s)) * 0.5f;
    } else {
        const float r = std::fabs(o.radius) * std::max(s.x, s.z);
        p.half = {r, std::fabs(o.height) * s.y * 0.5f, r};
    }
    return p;
}

// True when b is more than `dist` away from a (centre or size) or turned by more than `turn`.
bool differs(const ObstaclePose& a, const ObstaclePose& b, float dist, float turn) {
    if (a.box != b.box) return true;
    const Vec3 dh = absv(a.half - b.half);
    if (!((a.center - b.center).length() <= dist) || !(std::max({dh.x, dh.y, dh.z}) <= dist)) return true;
    // A cylinder looks the same turned, a box turned half round too.
    return a.box && !(std::fabs(std::remainder(a.yaw - b.yaw, kPi)) <= turn);
}

// Discs whose union covers the footprint. A box is cut into cells about as wide as its short
// side (kMinCell to kMaxCell; wider when its outline would need more than kMaxStandIns), and
// each cell on the outline gets the circle through its corners. A cylinder is one disc.
int coverDiscs(const ObstaclePose& p, std::array<Disc, kMaxStandIns>& out) {
    if (!p.box) {
        out[0] = {p.center, p.half.x};
        return 1;
    }
    const float lx = 2 * p.half.x, lz = 2 * p.half.z;
    if (!std::isfinite(lx) || !std::isfinite(lz)) return 0;
    const auto outline = [](int a, int b) { return a * b - std::max(a - 2, 0) * std::max(b - 2, 0); };
    float cell = std::clamp(std::min(lx, lz), kMinCell, kMaxCell);
    int nx = 1, nz = 1;
    for (;;) {
        nx = std::max(1, static_cast<int>(std::ceil(lx / cell - 1e-3f)));
        nz = std::max(1, static_cast<int>(std::ceil(lz / cell - 1e-3f)));
        if (outline(nx, nz) <= kMaxStandIns) break;
        cell *= 1.1f;
    }
    const float cx = lx / static_cast<float>(nx), cz = lz / static_cast<float>(nz);
    const float r = 0.5f * std::sqrt(cx * cx + cz * cz);
    const Quat turn = Quat::euler(0, p.yaw * kRadToDeg, 0);
    int n = 0;
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            if (i > 0 && i < nx - 1 && k > 0 && k < nz - 1) continue;  // inside: no agent gets there
            const Vec3 local{-p.half.x + cx * (static_cast<float>(i) + 0.5f), 0,
                             -p.half.z + cz * (static_cast<float>(k) + 0.5f)};
            out[static_cast<size_t>(n++)] = {p.center + turn * local, r};
        }
    return n;
}

}  // namespace

void World::obstacleLeave(NavObstacle& o) {
    if (!releaseCut(o)) orphanCuts.push_back(o.tileObstacle_);
    o.tileObstacle_ = 0;
    releaseStandIns(o);
    obstacles.erase(std::remove(obstacles.begin(), obstacles.end(), &o), obstacles.end());
}

bool World::releaseCut(NavObstacle& o) {
    if (!o.tileObstacle_ || !cache) {
        o.tileObstacle_ = 0;
        return true;
    }
    if (dtStatusFailed(cache->removeObstacle(o.tileObstacle_))) return false;  // queue full: next update
    ++carveRequests;
    o.tileObstacle_ = 0;
    return true;
}

// The cut is the footprint grown by the agent radius, as the baked mesh keeps that far from
// walls: agents then pass a carved obstacle with their whole body outside it. It reaches a step
// below the obstacle, so one hanging just clear of the floor (a door leaf) still cuts the floor.
bool World::cut(NavObstacle& o, const ObstaclePose& pose) {
    dtObstacleRef ref = 0;
    ObstaclePose sh = pose;
    const float drop = std::max(bakeClimb, 0.0f);
    sh.center.y -= drop * 0.5f;
    sh.half.y += drop * 0.5f;
    float c[3];
    fromVec(sh.center, c);
    const float grow = std::max(bakeRadius, 0.0f);
    dtStatus st;
    if (!sh.box) {
        const float bottom[3] = {c[0], c[1] - sh.half.y, c[2]};
        st = cache->addObstacle(bottom, sh.half.x + grow, sh.half.y * 2.0f, &ref);
    } else {
        // Quarter turns stay axis-aligned boxes; other turns use an oriented box.
        const float deg = std::fmod(std::fabs(sh.yaw * kRadToDeg), 180.0f);
        const Vec3 grown = sh.half + Vec3{grow, 0, grow};
        Vec3 h = grown;
        if (std::fabs(deg - 90.0f) < 0.5f) std::swap(h.x, h.z);
        if (deg < 0.5f || deg > 179.5f || std::fabs(deg - 90.0f) < 0.5f) {
            const float lo[3] = {c[0] - h.x, c[1] - h.y, c[2] - h.z};
            const float hi[3] = {c[0] + h.x, c[1] + h.y, c[2] + h.z};
            st = cache->addBoxObstacle(lo, hi, &ref);
        } else {
            float he[3];
            fromVec(grown, he);
            st = cache->addBoxObstacle(c, he, sh.yaw, &ref);
        }
    }
    if (dtStatusFailed(st)) return false;  // request queue full: tried again next update
    ++carveRequests;
    o.tileObstacle_ = ref;
    o.carved_ = pose;
    return true;
}

void World::releaseStandIns(NavObstacle& o) {
    if (crowd)
        for (const NavObstacle::StandIn& s : o.standIns_) crowd->removeAgent(s.slot);
    o.standIns_.clear();
    o.steerDone_ = false;
}

// Stands a disc for each part of the footprint that reaches over the mesh. A disc whose centre
// lies off the mesh (a door leaf over the wall beside its gap) stands at the nearest mesh point,
// shrunk by that distance, so it blocks no more of the mesh than the footprint does.
void World::standAround(NavObstacle& o, const ObstaclePose& sh) {
    if (!crowd) return;
    std::array<Disc, kMaxStandIns> discs;
    const int n = coverDiscs(sh, discs);
    size_t used = 0;
    bool all = true;
    for (int i = 0; i < n; ++i) {
        const Disc& d = discs[static_cast<size_t>(i)];
        const float ext[3] = {d.radius, sh.half.y + extents[1], d.radius};
        dtPolyRef ref = 0;
        Vec3 p;
        if (!nearest(d.center, ext, ref, p)) continue;
        const float r = d.radius - Vec2(p.x - d.center.x, p.z - d.center.z).length();
        if (r < kMinStandIn) continue;
        dtCrowdAgentParams prm{};
        prm.radius = r;
        prm.height = std::max(sh.half.y * 2.0f, 0.1f);
        prm.collisionQueryRange = r;
        prm.pathOptimizationRange = r;
        float pos[3];
        fromVec(p, pos);
        if (used < o.standIns_.size()) {
            // Moved in place: the slot keeps standing, at its new point and size.
            const int slot = o.standIns_[used].slot;
            crowd->updateAgentParameters(slot, &prm);
            dtCrowdAgent* ag = crowd->getEditableAgent(slot);
            ag->corridor.reset(ref, pos);
            ag->boundary.reset();
            dtVcopy(ag->npos, pos);
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
            o.standIns_[used++].pos = p;
            continue;
        }
        const int slot = crowd->addAgent(pos, &prm);
        if (slot < 0) {
            all = false;  // crowd full: tried again next update
            continue;
        }
        o.standIns_.push_back({slot, toVec(crowd->getAgent(slot)->npos)});
        ++used;
    }
    for (size_t i = used; i < o.standIns_.size(); ++i) crowd->removeAgent(o.standIns_[i].slot);
    o.standIns_.resize(used);
    o.steered_ = sh;
    o.steerDone_ = all;
}

void World::applyObstacle(NavObstacle& o, float dt) {
    const float dist = o.moveThreshold > kSamePose ? o.moveThreshold : kSamePose;
    const float turn = NavObstacle::kTurnThreshold * kDegToRad;
    const NavObstacle::Inputs in{o.object().poseVersion(), o.shape, o.center, o.size, o.radius, o.height,
                                 o.moveThreshold, o.timeToStationary, o.carve, o.carveOnlyStationary};
    if (o.appliedValid_ && in == o.applied_ && o.tracked_) {
        // Nothing moved or changed: once the cut (or the discs) stand for this pose, an update
        // would only count the time it has stood.
        const ObstaclePose& sh = o.appliedPose_;
        const bool cutDone = o.tileObstacle_ && !differs(sh, o.carved_, dist, turn);
        const bool settled = o.carve ? cutDone && o.standIns_.empty()
                                     : !o.tileObstacle_ && o.steerDone_ && !differs(sh, o.steered_, kSamePose, kSamePose);
        if (settled) {
            o.stillFor_ += dt;
            return;
        }
    }
    const ObstaclePose sh = poseOf(o);
    o.applied_ = in;
    o.appliedPose_ = sh;
    o.appliedValid_ = true;
    // How long has it kept its pose, within its thresholds?
    if (!o.tracked_ || differs(sh, o.still_, dist, turn)) {
        o.stillFor_ = o.tracked_ ? 0.0f : std::numeric_limits<float>::infinity();
        o.still_ = sh;
        o.tracked_ = true;
    } else {
        o.stillFor_ += dt;
    }
    if (o.carve) {
        const bool stale = !o.tileObstacle_ || differs(sh, o.carved_, dist, turn);
        const bool standing = !o.carveOnlyStationary || !(o.stillFor_ < o.timeToStationary);
        if (stale && standing && releaseCut(o)) cut(o, sh);
    } else {
        releaseCut(o);
    }
    // Agents steer round it wherever the mesh is not cut for where it is.
    if (o.tileObstacle_ && !differs(sh, o.carved_, dist, turn)) releaseStandIns(o);
    else if (!o.steerDone_ || differs(sh, o.steered_, kSamePose, kSamePose)) standAround(o, sh);
}

// Agents pushing into a stand-in would shove it; it goes back to its place after every update.
void World::pinStandIns() {
    for (NavObstacle* o : obstacles)
        for (const NavObstacle::StandIn& s : o->standIns_) {
            dtCrowdAgent* ag = crowd->getEditableAgent(s.slot);
            if (!ag || toVec(ag->npos) == s.pos) continue;
            fromVec(s.pos, ag->npos);
            ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
        }
}

}  // namespace nav
}  // namespace engine
