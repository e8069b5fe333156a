#pragma once
// The `goto` and `lookat` actions of input scripts: the player walks a path with the stick and
// turns with the look control, as a person at the controls would, until he arrives or gives up.
// Neither teleports: they only hold the stick and the look pad.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/Bindings.h"
#include "engine/input/InputScript.h"

namespace engine {

class ScriptedWalk {
public:
    static constexpr float kArriveDistance = 1.5f;   // units, across the floor, to the object
    static constexpr float kStoreyTolerance = 1.5f;  // units up or down between feet and the goal's floor
    static constexpr float kCornerReached = 0.35f;    // units: the next corner counts as passed
    static constexpr float kCornerClearance = 0.5f;  // units corners move out of a turn (a wide body)
    static constexpr double kDefaultTimeout = 120;   // game seconds a goto may take
    static constexpr double kLookTimeout = 10;       // game seconds a lookat may take
    static constexpr double kReplanEvery = 1.0;      // game seconds between fresh paths
    static constexpr double kStuckAfter = 2.5;       // game seconds without progress
    static constexpr int kMaxStuck = 4;              // stuck spells before the goto gives up
    static constexpr float kProbeLength = 1.2f;      // units of clear way ahead he wants
    static constexpr float kSideLook = 4.0f;         // units he looks to each side for a way round

    explicit ScriptedWalk(Engine& e) : engine_(e) {}
    void setPathFinder(ScriptedInput::PathFinder f) { pathFinder_ = std::move(f); }
    void setBodyProbe(ScriptedInput::BodyProbe p) { probe_ = std::move(p); }

    void startGoto(const std::string& name, double timeout, int line);
    void startLookAt(const std::string& name, int line);
    // A scripted `stick` takes the stick back (the goto ends, not arrived); a `look` takes
    // the look pad back (the lookat ends, and a goto stops turning until the look ends).
    void stickTaken();
    void lookTaken(double until);
    // Every frame before the bindings write the axes.
    void update(DesktopBindings& bind);

private:
    // What a goto and a lookat have in common: the object, and the script line that asked.
    struct Action {
        bool active = false;
        std::string name;
        int line = 0;
        Ref<SceneObject> target;
        double start = 0;
    };
    struct Walk : Action {
        Ref<SceneObject> player;
        double deadline = 0;
        std::vector<Vec3> corners;  // the path, corners moved out of turns
        size_t next = 0;
        bool complete = false;      // the path reaches the object's floor
        double plannedAt = -1;
        float best = 1e30f;         // shortest remaining path seen since the last progress
        double progressAt = 0;
        int stuck = 0;
        double backOffUntil = -1;   // stepping back from an obstacle until then
        float lastYaw = 0;          // degrees, last frame
        bool turned = false;        // the look pad turned him last frame
        int side = 0;               // walking round something on his right (1) or left (-1)
    };
    struct Look : Action {
        float lastYaw = 0, lastPitch = 0;
        float stepYaw = 0, stepPitch = 0;  // degrees the view turned in the last pushed frame
        bool pushedYaw = false, pushedPitch = false;
        double pitchStuckSince = -1;
    };
    Engine& engine_;
    ScriptedInput::PathFinder pathFinder_;
    ScriptedInput::BodyProbe probe_;
    Walk walk_;
    Look look_;
    double manualLookUntil_ = -1;  // a scripted `look` holds the pad until then
    bool ownsMove_ = false, ownsLook_ = false;

    SceneObject* nearestNamed(const std::string& name, Vec3 from) const;
    // Starts `a` on the nearest object of its name to `from`; false (with a warning) when there is
    // no `from` (`missing` says what) or no such object.
    bool begin(Action& a, const char* verb, const std::string& name, int line, SceneObject* from, const char* missing);
    SceneObject* player() const;
    SceneObject* view() const;
    void plan(Vec3 from);
    void endWalk(bool ok, DesktopBindings& bind);
    void endLook(bool ok, DesktopBindings& bind);
    void stepWalk(DesktopBindings& bind, double now);
    void stepLook(DesktopBindings& bind, double now);
    Vec3 around(const SceneObject& body, Vec3 dir, float toCorner);
    static float turnToward(Vec3 facing, Vec3 dir, float stepDegrees);
};

}  // namespace engine
