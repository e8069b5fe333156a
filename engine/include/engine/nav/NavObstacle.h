#pragma once
// A box or cylinder that agents must keep out of: carving cuts it out of the navigation mesh
// (paths go around or end before it); a non-carving obstacle is steered around by agents.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace nav { struct World; }

class NavObstacle final : public Component {
    HEXMA_TYPE(NavObstacle)
public:
    std::string shape = "box";     // "box" or "cylinder"
    Vec3 center;                   // local
    Vec3 size = Vec3::one();       // box size, local
    float radius = 0.5f;           // cylinder, local
    float height = 2.0f;           // cylinder, local (centred on `center`)
    bool carve = false;            // may be switched at run time

    void fields(Fields& f) override;

private:
    friend struct nav::World;
    int mode_ = 0;                 // 0 none, 1 carving, 2 steered around
    unsigned tileObstacle_ = 0;    // carving handle
    int avoidSlot_ = -1;           // steered-around stand-in agent
    uint32_t appliedPose_ = 0;
    Vec3 appliedCenter_, appliedHalf_;
    float appliedYaw_ = 0;
    Vec3 standPos_;                // where the stand-in agent was placed
    bool appliedCarve_ = false;

    void onWorldEnter() override;
    void onWorldLeave() override;
};

}  // namespace engine
