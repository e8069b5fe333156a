#pragma once
// The engine's navigation service: bakes a tiled navigation mesh from the NavGeometry in the
// world (reusing a cached bake keyed by a hash of the input), runs the agents and obstacles
// once per frame in Phase::Navigation, and answers queries on the mesh.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavObstacle.h"

namespace engine {

namespace nav { struct World; }

struct NavBakeInfo {
    bool fromCache = false;    // read from the bake cache instead of voxelised
    int tiles = 0;             // tile columns of the grid
    int layers = 0;            // walkable layers over all tiles (one per storey and tile)
    int polygons = 0;
    double milliseconds = 0;
    uint64_t inputHash = 0;
    std::string cacheFile;     // empty when caching is off
};

// Counters of the run-time work on the mesh, since the last bake.
struct NavStats {
    uint64_t carveRequests = 0;  // obstacle cuts added to or removed from the tile cache
    uint64_t tilesRebuilt = 0;   // mesh tiles rebuilt for those cuts
    int standIns = 0;            // discs agents steer around now (non-carving or moving obstacles)
    int crowd = 0;               // agents in the crowd now, stand-in discs included
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;
    float length = 0;
};

class Navigation final : public EngineService {
public:
    explicit Navigation(Engine& engine);
    ~Navigation() override;
    static Navigation& of(Engine& e) { return e.service<Navigation>(); }

    // Bakes now (or loads the cached bake of the same input). False if there is no geometry.
    bool bake();
    // True when a mesh exists; bakes first if the geometry changed.
    bool ready();
    const NavBakeInfo& lastBake() const;
    NavStats stats() const;

    // The bake cache folder; defaults to defaultCacheDir(). Caching can be switched off.
    void setCacheDir(std::string dir);
    const std::string& cacheDir() const;
    void setCacheEnabled(bool on);
    // $HEXMA_CACHE_DIR, else $XDG_CACHE_HOME/hexma, else ~/.cache/hexma; then "/navmesh".
    static std::string defaultCacheDir();

    // Nearest mesh point within maxDistance of source.
    bool samplePosition(Vec3 source, float maxDistance, Vec3& out);
    bool randomPoint(Vec3& out);
    bool randomPointAround(Vec3 center, float radius, Vec3& out);
    NavPath findPath(Vec3 from, Vec3 to);

    // One update of obstacles and agents; the engine calls it in Phase::Navigation.
    void update(float dt);

    // The module's internals (opaque outside the nav module).
    nav::World& world() { return *w_; }

private:
    std::unique_ptr<nav::World> w_;
    std::unique_ptr<System> system_;
};

// Makes the navigation components creatable from scene files.
void registerNavComponents();

}  // namespace engine
