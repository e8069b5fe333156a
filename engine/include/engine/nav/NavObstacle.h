#pragma once
// A box or cylinder that agents must keep out of: carving cuts it out of the navigation mesh
// (paths go around or end before it); a non-carving obstacle is steered around by agents,
// along its real footprint (a box is covered by a row or grid of discs, a cylinder is one).
// A carving obstacle is cut again only when it moved or turned past its thresholds, and by
// default only once it has stood still; until then agents steer around where it really is.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace nav {
struct World;
// An obstacle's footprint in the world as the navigation last applied it.
struct ObstaclePose {
    bool box = true;
    Vec3 center, half;  // a cylinder's half is (radius, height / 2, radius)
    float yaw = 0;      // radians
};
}  // namespace nav

class NavObstacle final : public Component {
    HEXMA_TYPE(NavObstacle)
public:
    std::string shape = "box";       // "box" or "cylinder"
    Vec3 center;                     // local
    Vec3 size = Vec3::one();         // box size, local
    float radius = 0.5f;             // cylinder, local
    float height = 2.0f;             // cylinder, local (centred on `center`)
    bool carve = false;              // may be switched at run time; takes effect on the next update
    float moveThreshold = 0.1f;      // m; a carving obstacle moved (or resized) less than this keeps its cut
    float timeToStationary = 0.5f;   // s; standing still this long counts as stationary
    bool carveOnlyStationary = true; // a moving carving obstacle is cut again only once it stands

    // The yaw change (degrees) that, like moveThreshold, makes a carving obstacle cut again.
    static constexpr float kTurnThreshold = 5.0f;

    void fields(Fields& f) override;

private:
    friend struct nav::World;
    using Pose = nav::ObstaclePose;
    struct StandIn {
        int slot;                    // crowd slot of the disc
        Vec3 pos;                    // where it stands on the mesh
    };
    unsigned tileObstacle_ = 0;      // carving handle, 0 when not cut into the mesh
    Pose carved_;                    // the pose the mesh is cut for
    std::vector<StandIn> standIns_;  // discs agents steer around; empty when none
    Pose steered_;                   // the pose the discs stand for
    bool steerDone_ = false;         // the discs stand for `steered_` (all placed)
    Pose still_;                     // the pose it has kept (within its thresholds) ...
    float stillFor_ = 0;             // ... for this long, s
    bool tracked_ = false;           // `still_` is set
    // What the last full update started from: an obstacle whose object kept its pose and whose
    // fields kept their values, once its cut and discs are in place, only counts time standing.
    struct Inputs {
        uint32_t poseVersion = 0;
        std::string shape;
        Vec3 center, size;
        float radius = 0, height = 0, moveThreshold = 0, timeToStationary = 0;
        bool carve = false, carveOnlyStationary = false;
        bool operator==(const Inputs&) const = default;
    };
    Inputs applied_;
    Pose appliedPose_;
    bool appliedValid_ = false;

    void onWorldEnter() override;
    void onWorldLeave() override;
};

}  // namespace engine
