#pragma once
// Scene data for the navigation mesh: which static geometry is walked on, and how it is baked.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace nav { struct World; }

// Marks static geometry as input of the navigation mesh bake: a box (centred on the object,
// `size` in local units) or a triangle mesh in local coordinates. The object's world pose
// and scale apply. Floors, stairs, ramps, walls and furniture all go in; what the agents can
// stand on is decided by slope, climb and head room.
class NavGeometry final : public Component {
    HEXMA_TYPE(NavGeometry)
public:
    std::string shape = "box";     // "box" or "mesh"
    Vec3 center;                   // box centre, local
    Vec3 size = Vec3::one();       // box size, local
    std::vector<Vec3> vertices;    // mesh vertices, local
    std::vector<int> indices;      // mesh triangles, three indices each
    bool walkable = true;          // false: blocks and carves nothing walkable (table tops, beds)

    void fields(Fields& f) override;
    // Appends the world-space triangles of this geometry (vertices, 3 indices per triangle).
    void appendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const;

protected:
    void onWorldEnter() override;
    void onWorldLeave() override;
};

// Bake parameters of the scene's navigation mesh (the first one in the world is used).
class NavMeshSettings final : public Component {
    HEXMA_TYPE(NavMeshSettings)
public:
    float agentRadius = 0.4f;      // m
    float agentHeight = 1.8f;      // m, head room needed
    float agentClimb = 0.35f;      // m, highest step
    float agentSlope = 45.0f;      // degrees, steepest walkable slope
    float cellSize = 0.2f;         // m, voxel width
    float cellHeight = 0.1f;       // m, voxel height
    int tileSize = 48;             // voxels per tile side

    void fields(Fields& f) override;
    // Ranges the bake can work with: sizes above 0, a slope of 0 to 90 degrees, and voxel counts
    // that fit the tile layers (a tile with its border is at most 255 voxels wide, the agent at
    // most 255 voxels tall).
    void validate(std::vector<std::string>& problems) const override;

protected:
    void onWorldEnter() override;
    void onWorldLeave() override;
};

}  // namespace engine
