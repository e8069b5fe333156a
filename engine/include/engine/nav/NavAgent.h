#pragma once
// A path-following agent on the navigation mesh. It moves its object (and, when turning is on,
// faces it along its steering) after the agents update in the Navigation phase of each frame.
// Speed 0, stop() and arrival hold the agent with a velocity of exactly zero.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace nav { struct World; }

enum class NavPathStatus : uint8_t { Complete, Partial, Invalid };

class NavAgent final : public Component {
    HEXMA_TYPE(NavAgent)
public:
    // Tuning, read every update: scripts may write them at any time.
    float speed = 3.5f;             // m/s; 0 stops the agent
    float acceleration = 8.0f;      // m/s²
    float angularSpeed = 120.0f;    // degrees/s
    float stoppingDistance = 0.0f;  // m; the agent stands once this close to the end of its path
    float radius = 0.4f;            // m
    float height = 1.8f;            // m
    bool autoBraking = true;        // slow down before the stopping distance; off: full speed to the end
    bool updatePosition = true;     // move the object
    bool updateRotation = true;     // turn the object towards its steering while moving
    bool driveXZOnly = false;       // move x and z only; the object keeps its own height

    void fields(Fields& f) override;

    // Plans a path to the nearest mesh point of `target`. Setting the same point again does
    // not replan. False when the point is off the mesh (the path status is then Invalid).
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    // Path length left to the end of the path (0 without a path, +inf while pending).
    float remainingDistance() const;
    bool pathPending() const;
    bool hasPath() const;
    NavPathStatus pathStatus() const { return status_; }
    // Stop keeps the path but holds the agent; resume lets it go on.
    void stop();
    void resume();
    bool isStopped() const { return stopped_; }
    void clearPath();
    Vec3 velocity() const { return velocity_; }
    void setVelocity(Vec3 v);
    // Places the agent (and its object) at the nearest mesh point; false if there is none.
    bool warp(Vec3 position);
    // Active, enabled and standing on the navigation mesh.
    bool isOnNavMesh() const;

private:
    friend struct nav::World;
    int slot_ = -1;                     // crowd slot, -1 when not on the mesh
    Vec3 destination_;
    Vec3 requested_;                    // target point last handed to the planner
    bool hasDestination_ = false;
    bool accepted_ = false;             // the last destination was on the mesh
    bool needRequest_ = false;          // destination changed since the planner saw it
    bool stopped_ = false;
    bool held_ = false;                 // standing: stopped, speed 0 or arrived
    NavPathStatus status_ = NavPathStatus::Complete;
    float remaining_ = 0.0f;
    float appliedSpeed_ = -1.0f;        // speed last handed to the crowd
    Vec3 velocity_;
    Vec3 writtenPos_;                   // object pose last written by the agent
    Quat writtenRot_;
    uint32_t writtenVersion_ = 0;       // the object's pose version after that write
    bool wrote_ = false;
    bool scriptTurned_ = false;         // a behaviour set the rotation since the last update
    bool straight_ = false;             // not braking: steered straight at the end this update
    bool endAhead_ = false;             // not braking: the end was among the next corners
    bool overEnd_ = false;              // not braking: stepped past that end (arrived)
    Vec3 endPoint_;                     // that end
    Vec3 fromPos_;                      // where the agent stood before this update

    void onWorldEnter() override;
    void onWorldLeave() override;
};

}  // namespace engine
