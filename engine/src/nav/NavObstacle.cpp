// Obstacles: carving ones become tile-cache obstacles; the others a standing crowd member
// that agents steer around.
#include "engine/nav/NavObstacle.h"

#include <algorithm>
#include <cmath>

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
}

void NavObstacle::onWorldEnter() { Navigation::of(object().engine()).world().obstacles.push_back(this); }
void NavObstacle::onWorldLeave() {
    if (auto* w = nav::worldOf(*this)) w->obstacleLeave(*this);
}

namespace nav {

namespace {

struct Shape {
    bool box = true;
    Vec3 center, half;  // cylinder: half = (radius, height / 2, radius)
    float yaw = 0;      // radians
};

Vec3 absv(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Shape shapeOf(const NavObstacle& o) {
    const SceneObject& obj = o.object();
    const Vec3 s = absv(obj.lossyScale());
    Shape sh;
    sh.box = o.shape != "cylinder";
    sh.center = obj.transformPoint(o.center);
    sh.yaw = obj.eulerAngles().y * kDegToRad;
    if (sh.box) {
        sh.half = absv(scale(o.size, s)) * 0.5f;
    } else {
        const float r = o.radius * std::max(s.x, s.z);
        sh.half = {r, o.height * s.y * 0.5f, r};
    }
    return sh;
}

bool near(Vec3 a, Vec3 b) { return (a - b).sqrLength() < 1e-6f; }

}  // namespace

void World::obstacleLeave(NavObstacle& o) {
    releaseObstacle(o);
    obstacles.erase(std::remove(obstacles.begin(), obstacles.end(), &o), obstacles.end());
}

void World::releaseObstacle(NavObstacle& o) {
    if (o.mode_ == 1 && cache) cache->removeObstacle(o.tileObstacle_);
    if (o.mode_ == 2 && crowd && o.avoidSlot_ >= 0) crowd->removeAgent(o.avoidSlot_);
    o.mode_ = 0;
    o.tileObstacle_ = 0;
    o.avoidSlot_ = -1;
}

void World::applyObstacle(NavObstacle& o) {
    const Shape sh = shapeOf(o);
    const int want = o.carve ? 1 : 2;
    if (o.mode_ == want && near(sh.center, o.appliedCenter_) && near(sh.half, o.appliedHalf_) &&
        std::fabs(sh.yaw - o.appliedYaw_) < 1e-3f)
        return;
    releaseObstacle(o);
    if (want == 1) {
        dtObstacleRef ref = 0;
        float c[3];
        fromVec(sh.center, c);
        dtStatus st;
        if (!sh.box) {
            const float bottom[3] = {c[0], c[1] - sh.half.y, c[2]};
            st = cache->addObstacle(bottom, sh.half.x, sh.half.y * 2.0f, &ref);
        } else {
            // Quarter turns stay axis-aligned boxes; other turns use an oriented box.
            const float deg = std::fmod(std::fabs(sh.yaw * kRadToDeg), 180.0f);
            Vec3 h = sh.half;
            if (std::fabs(deg - 90.0f) < 0.5f) std::swap(h.x, h.z);
            if (deg < 0.5f || deg > 179.5f || std::fabs(deg - 90.0f) < 0.5f) {
                const float lo[3] = {c[0] - h.x, c[1] - h.y, c[2] - h.z};
                const float hi[3] = {c[0] + h.x, c[1] + h.y, c[2] + h.z};
                st = cache->addBoxObstacle(lo, hi, &ref);
            } else {
                float he[3];
                fromVec(sh.half, he);
                st = cache->addBoxObstacle(c, he, sh.yaw, &ref);
            }
        }
        if (dtStatusFailed(st)) return;  // request queue full: tried again next update
        o.tileObstacle_ = ref;
    } else {
        // A circle round the shape, standing where the shape meets the mesh.
        const float r = sh.box ? std::sqrt(sh.half.x * sh.half.x + sh.half.z * sh.half.z) : sh.half.x;
        const float ext[3] = {std::max(r, 0.5f), sh.half.y + extents[1], std::max(r, 0.5f)};
        dtPolyRef ref = 0;
        Vec3 p;
        if (!crowd || !nearest(sh.center, ext, ref, p)) return;
        dtCrowdAgentParams prm{};
        prm.radius = r;
        prm.height = std::max(sh.half.y * 2.0f, 0.1f);
        prm.collisionQueryRange = r;
        prm.pathOptimizationRange = r;
        float pos[3];
        fromVec(p, pos);
        o.avoidSlot_ = crowd->addAgent(pos, &prm);
        if (o.avoidSlot_ < 0) return;
        o.standPos_ = toVec(crowd->getAgent(o.avoidSlot_)->npos);
    }
    o.mode_ = want;
    o.appliedCenter_ = sh.center;
    o.appliedHalf_ = sh.half;
    o.appliedYaw_ = sh.yaw;
}

// Agents pushing into a stand-in would shove it; it goes back to its place after every update.
void World::pinStandIns() {
    for (NavObstacle* o : obstacles) {
        if (o->mode_ != 2) continue;
        dtCrowdAgent* ag = crowd->getEditableAgent(o->avoidSlot_);
        if (!ag || toVec(ag->npos) == o->standPos_) continue;
        fromVec(o->standPos_, ag->npos);
        ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }
}

}  // namespace nav
}  // namespace engine
