#include "ScriptedWalk.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {

constexpr const char* kPlayerTag = "Player";   // the body the stick walks
constexpr const char* kViewTag = "MainCamera"; // the view the look pad turns

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
float flatDistance(Vec3 a, Vec3 b) { return flat(a - b).length(); }
float yawOf(Vec3 v) { return std::atan2(v.x, v.z) * kRadToDeg; }
// `v` turned by `degrees` about the vertical (positive turns right).
Vec3 turned(Vec3 v, float degrees) {
    const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
float wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

}  // namespace

SceneObject* ScriptedWalk::player() const { return engine_.findWithTag(kPlayerTag); }
SceneObject* ScriptedWalk::view() const { return engine_.findWithTag(kViewTag); }

// Among the active objects of that name, the one nearest to `from`.
SceneObject* ScriptedWalk::nearestNamed(const std::string& name, Vec3 from) const {
    SceneObject* best = nullptr;
    float bestDistance = 0;
    for (SceneObject* o : engine_.findAll(name)) {
        float d = distance(o->position(), from);
        if (!best || d < bestDistance) best = o, bestDistance = d;
    }
    return best;
}

bool ScriptedWalk::begin(Action& a, const char* verb, const std::string& name, int line, SceneObject* from,
                         const char* missing) {
    a.name = name;
    a.line = line;
    a.start = engine_.time();
    a.target = from ? nearestNamed(name, from->position()) : nullptr;
    if (!a.target)
        Log::warn("input script line " + std::to_string(line) + ": " + verb + " " + name + ": " +
                  (from ? "no active object of that name" : missing));
    return a.active = static_cast<bool>(a.target);
}

void ScriptedWalk::startGoto(const std::string& name, double timeout, int line) {
    DesktopBindings& bind = engine_.service<DesktopBindings>();
    if (walk_.active) endWalk(false, bind);
    walk_ = Walk{};
    SceneObject* body = player();
    if (!begin(walk_, "goto", name, line, body, "no active player to walk")) return endWalk(false, bind);
    walk_.player = body;
    walk_.deadline = walk_.start + (timeout > 0 ? timeout : kDefaultTimeout);
    walk_.progressAt = walk_.start;
    plan(body->position());
    if (walk_.corners.empty()) {
        Log::warn("input script line " + std::to_string(line) + ": goto " + name + ": no path on the navigation mesh");
        walk_.active = false;
        endWalk(false, bind);
    }
}

void ScriptedWalk::startLookAt(const std::string& name, int line) {
    DesktopBindings& bind = engine_.service<DesktopBindings>();
    if (look_.active) endLook(false, bind);
    look_ = Look{};
    SceneObject* eye = view();
    if (!begin(look_, "lookat", name, line, eye, "no active view to turn")) return endLook(false, bind);
    look_.lastYaw = yawOf(eye->forward());
    look_.lastPitch = std::asin(clampf(eye->forward().y, -1, 1)) * kRadToDeg;
}

void ScriptedWalk::stickTaken() {
    if (walk_.active) endWalk(false, engine_.service<DesktopBindings>());
}

void ScriptedWalk::lookTaken(double until) {
    manualLookUntil_ = until;
    ownsLook_ = false;
    if (look_.active) endLook(false, engine_.service<DesktopBindings>());
}

// A fresh path from `from`. Corners of the path move out of each turn, so a body wider than
// the mesh's agent does not rub the wall it turns around.
void ScriptedWalk::plan(Vec3 from) {
    Walk& w = walk_;
    const Vec3 goal = w.target->position();
    w.corners.clear();
    if (!pathFinder_) w.corners = {from, goal};
    else if (!pathFinder_(from, goal, w.corners) || w.corners.empty()) w.corners.clear();
    for (size_t i = 1; i + 1 < w.corners.size(); ++i) {
        const Vec3 in = flat(w.corners[i] - w.corners[i - 1]), out = flat(w.corners[i + 1] - w.corners[i]);
        if (in.length() < kCornerClearance || out.length() < kCornerClearance) continue;  // no clear turn
        const Vec3 away = in.normalized() - out.normalized();
        if (away.length() > 0.1f) w.corners[i] = w.corners[i] + away.normalized() * kCornerClearance;
    }
    w.next = w.corners.size() > 1 ? 1 : 0;
    w.plannedAt = engine_.time();
}

void ScriptedWalk::endWalk(bool ok, DesktopBindings& bind) {
    const double seconds = engine_.time() - walk_.start;
    if (!ok && walk_.active)
        Log::warn("input script line " + std::to_string(walk_.line) + ": goto " + walk_.name + " did not arrive");
    walk_.active = false;
    walk_.corners.clear();
    if (ownsMove_) bind.clearMoveOverride();
    if (ownsLook_ && !look_.active) bind.clearLookOverride();
    ownsMove_ = false;
    if (!look_.active) ownsLook_ = false;
    Trace::line("goto_done").field("name", walk_.name).field("ok", ok).field("seconds", seconds).end();
}

void ScriptedWalk::endLook(bool ok, DesktopBindings& bind) {
    if (!ok && look_.active)
        Log::warn("input script line " + std::to_string(look_.line) + ": lookat " + look_.name + " did not get there");
    look_.active = false;
    if (ownsLook_) bind.clearLookOverride();
    ownsLook_ = false;
    Trace::line("lookat_done").field("name", look_.name).field("ok", ok).end();
}

void ScriptedWalk::update(DesktopBindings& bind) {
    const double now = engine_.time();
    if (walk_.active) stepWalk(bind, now);
    if (look_.active) stepLook(bind, now);
}

// The walking direction nearest `dir` the body can take, as a person walks round a door leaf
// or a table the path does not know about: once something is in the way he keeps it on one
// side, always turning as little as the way allows, until the corner is in plain sight.
Vec3 ScriptedWalk::around(const SceneObject& body, Vec3 dir, float toCorner) {
    Walk& w = walk_;
    if (!probe_) return dir;
    const float clear = probe_(body, dir, toCorner);
    auto free = [&](float degrees) { return probe_(body, turned(dir, degrees), kProbeLength) >= kProbeLength; };
    if (w.side == 0) {
        if (clear >= std::min(toCorner, kProbeLength)) return dir;
        // Round it on the side that needs the smaller turn (with more room when both do).
        const int roomier = probe_(body, turned(dir, 90), kSideLook) >= probe_(body, turned(dir, -90), kSideLook) ? 1 : -1;
        for (float a = 15; a <= 165 && w.side == 0; a += 15)
            for (int side : {roomier, -roomier})
                if (w.side == 0 && free(static_cast<float>(side) * a)) w.side = side;
        if (w.side == 0) return dir;
    } else if (clear >= toCorner) {
        w.side = 0;
        return dir;
    }
    for (int pass = 0; pass < 2; ++pass, w.side = -w.side)
        for (float a = 0; a <= 165; a += 15)
            if (free(static_cast<float>(w.side) * a)) return turned(dir, static_cast<float>(w.side) * a);
    return dir;
}

// The look pad's sideways push that turns `facing` towards `dir`: none once it is closer than
// the view turns in a frame.
float ScriptedWalk::turnToward(Vec3 facing, Vec3 dir, float stepDegrees) {
    const float err = wrap180(yawOf(dir) - yawOf(facing));
    return std::fabs(err) <= std::max(2.0f, stepDegrees * 0.75f) ? 0.0f : (err > 0 ? 1.0f : -1.0f);
}

void ScriptedWalk::stepWalk(DesktopBindings& bind, double now) {
    Walk& w = walk_;
    SceneObject* body = w.player.get();
    if (!body || !body->activeInHierarchy() || !w.target || !w.target->activeInHierarchy() || now > w.deadline)
        return endWalk(false, bind);
    const Vec3 pos = body->position(), goal = w.target->position();
    const float goalFloor = w.corners.back().y;
    if (flatDistance(pos, goal) <= kArriveDistance &&
        (!pathFinder_ || std::fabs(pos.y - goalFloor) <= kStoreyTolerance))
        return endWalk(true, bind);
    if (now - w.plannedAt >= kReplanEvery && now >= w.backOffUntil) {
        plan(pos);
        if (w.corners.empty()) return endWalk(false, bind);
    }
    const size_t last = w.corners.size() - 1;
    while (w.next < last && flatDistance(pos, w.corners[w.next]) < kCornerReached &&
           std::fabs(pos.y - w.corners[w.next].y) < 2 * kStoreyTolerance)
        ++w.next;
    // The end of the path is as close as the mesh comes: standing there without arriving is a miss.
    if (w.next == last && flatDistance(pos, w.corners[last]) < kCornerReached * 0.5f) return endWalk(false, bind);
    float remaining = flatDistance(pos, w.corners[w.next]);
    for (size_t i = w.next; i < last; ++i) remaining += flatDistance(w.corners[i], w.corners[i + 1]);
    if (remaining < w.best - 0.25f) {
        w.best = remaining;
        w.progressAt = now;
        w.stuck = 0;
    } else if (now - w.progressAt > kStuckAfter) {
        if (++w.stuck > kMaxStuck) return endWalk(false, bind);
        w.side = -w.side;  // the other way round may be the open one
        w.backOffUntil = now + 0.6;
        w.progressAt = now;
        w.best = remaining;  // from here he must get closer than he is now
        w.plannedAt = -1;
    }
    Vec3 dir = flat(w.corners[w.next] - pos).normalized();
    dir = around(*body, dir, flatDistance(pos, w.corners[w.next]));
    if (now < w.backOffUntil) {
        // Back away from what holds him, to one side, then take a fresh path.
        const Vec3 side = Vec3{dir.z, 0, -dir.x} * (w.stuck % 2 ? 1.0f : -1.0f);
        dir = (side - dir).normalized();
    }
    const Vec3 fwd = flat(body->forward()).normalized(), right = flat(body->right()).normalized();
    bind.overrideMove(unitOrZero({dot(dir, right), dot(dir, fwd)}));
    ownsMove_ = true;
    if (look_.active || now < manualLookUntil_) return;
    // Face the way he walks, as a player would.
    const float yaw = yawOf(fwd);
    const float step = w.turned ? std::fabs(wrap180(yaw - w.lastYaw)) : 0.0f;
    w.lastYaw = yaw;
    const float lookX = turnToward(fwd, flat(w.corners[w.next] - pos), step);
    w.turned = lookX != 0;
    bind.overrideLook({lookX, 0});
    ownsLook_ = true;
}

void ScriptedWalk::stepLook(DesktopBindings& bind, double now) {
    Look& l = look_;
    SceneObject* eye = view();
    if (!eye || !l.target || !l.target->activeInHierarchy() || now - l.start > kLookTimeout) return endLook(false, bind);
    const Vec3 fwd = eye->forward(), to = l.target->position() - eye->position();
    const float yaw = yawOf(fwd), pitch = std::asin(clampf(fwd.y, -1, 1)) * kRadToDeg;
    if (l.pushedYaw) l.stepYaw = std::fabs(wrap180(yaw - l.lastYaw));
    if (l.pushedPitch) l.stepPitch = std::fabs(pitch - l.lastPitch);
    // The pitch stops at the view's limit: give up once it no longer moves.
    if (l.pushedPitch && std::fabs(pitch - l.lastPitch) < 0.01f) {
        if (l.pitchStuckSince < 0) l.pitchStuckSince = now;
    } else {
        l.pitchStuckSince = -1;
    }
    l.lastYaw = yaw;
    l.lastPitch = pitch;
    const float lookX = turnToward(flat(fwd), flat(to), l.stepYaw);
    const float wantPitch = std::atan2(to.y, flat(to).length()) * kRadToDeg;
    const float pitchErr = wantPitch - pitch;
    const float lookY = std::fabs(pitchErr) <= std::max(1.0f, l.stepPitch * 0.75f) ? 0.0f : (pitchErr > 0 ? 1.0f : -1.0f);
    if (lookX == 0 && lookY == 0) return endLook(true, bind);
    if (lookX == 0 && l.pitchStuckSince >= 0 && now - l.pitchStuckSince > 0.5) return endLook(false, bind);
    l.pushedYaw = lookX != 0;
    l.pushedPitch = lookY != 0;
    bind.overrideLook({lookX, lookY});
    ownsLook_ = true;
}

}  // namespace engine
