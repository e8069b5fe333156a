#pragma once
// Internal to the nav module: the Detour objects behind the Navigation service, and the bake.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/Navigation.h"

namespace engine::nav {

using Blob = std::vector<unsigned char>;

struct BakeSettings {
    float radius = 0.4f, height = 1.8f, climb = 0.35f, slope = 45.0f;
    float cellSize = 0.2f, cellHeight = 0.1f;
    int tileSize = 48;
};

// World-space triangles to voxelise, with a walkable flag per triangle.
struct BakeInput {
    BakeSettings settings;
    std::vector<float> verts;             // x, y, z per vertex
    std::vector<int> tris;                // three vertex indices per triangle
    std::vector<unsigned char> walkable;  // one per triangle
    uint64_t hash() const;
};

// The tile grid that covers the input.
struct BakeGrid {
    float bmin[3] = {}, bmax[3] = {};
    int tilesX = 0, tilesZ = 0;
};
BakeGrid planGrid(const BakeInput& in);
// "" when the input can be baked in reasonable time and memory, else why not: geometry that is
// not finite or lies beyond a million units, or an area of more cells or tiles than a bake takes.
std::string bakeLimitProblem(const BakeInput& in);

// Voxelises every tile into tile-cache layers (one per walkable storey of a tile).
bool buildLayers(const BakeInput& in, const BakeGrid& grid, std::vector<Blob>& layers);

// The bake cache: a file per input hash holding the layers, checked by a checksum.
bool readCache(const std::string& file, uint64_t hash, std::vector<Blob>& layers);
bool writeCache(const std::string& file, uint64_t hash, const std::vector<Blob>& layers);
// Marks a cache file as just used, so pruning (oldest first) spares the bakes still in use.
void touchCache(const std::string& file);
// Deletes the oldest navmesh-<hash>.bin files in `dir` until `keep` are left; `spareA` and
// `spareB` (paths, may be empty) are never deleted and count towards `keep`. Other files stay.
void pruneCache(const std::string& dir, size_t keep, const std::string& spareA, const std::string& spareB);
inline constexpr size_t kCacheKeep = 8;

// Tile-cache plumbing: layers are stored uncompressed; every polygon is walkable. Every
// tile build unpacks its layer once, so the unpack count is the number of tiles built.
struct PassCompressor final : dtTileCacheCompressor {
    uint64_t unpacked = 0;
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};
struct WalkFlags final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

inline constexpr unsigned short kWalkFlag = 1;
inline constexpr int kMaxAgents = 256;  // agents and obstacle discs
inline constexpr int kMaxStraight = 64;
inline constexpr int kMaxPathPolys = 256;

inline Vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }
inline void fromVec(Vec3 v, float* p) { p[0] = v.x; p[1] = v.y; p[2] = v.z; }

}  // namespace engine::nav

namespace engine::nav {

// The last full straight path of an agent's corridor: while the corridor is what is left of
// this one and the first corner ahead is one of these corners, the rest of the path is too.
struct PathCache {
    bool valid = false;
    std::vector<dtPolyRef> polys;  // the corridor it was found on
    float target[3] = {};
    int count = 0;                 // corners, the agent's position first
    std::array<float, kMaxStraight * 3> points{};
    std::array<dtPolyRef, kMaxStraight> refs{};
};

// Everything the Navigation service owns: inputs, the Detour objects and the per-frame work.
struct World {
    explicit World(Engine& e) : engine(e) {}
    ~World() { freeMesh(); }
    Engine& engine;
    std::vector<NavGeometry*> geometry;
    std::vector<NavMeshSettings*> settings;
    std::vector<NavAgent*> agents;
    std::vector<NavObstacle*> obstacles;
    bool dirty = false;

    dtNavMesh* mesh = nullptr;
    dtTileCache* cache = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    PassCompressor compressor;
    WalkFlags walkFlags;
    dtTileCacheAlloc alloc;
    std::vector<Blob> layers;  // the tile cache reads these; kept for the mesh's lifetime
    dtQueryFilter filter;
    float extents[3] = {2.0f, 4.0f, 2.0f};
    float bakeRadius = 0.4f;  // the agent radius the mesh is eroded by; cuts are grown by it too
    float bakeClimb = 0.35f;  // the step agents climb; cuts reach this far below the obstacle

    NavBakeInfo info;
    uint64_t carveRequests = 0;          // since the bake
    uint64_t unpackedAtBake = 0;         // compressor.unpacked when the bake was done
    std::vector<dtObstacleRef> orphanCuts;  // cuts whose removal the tile cache refused; retried
    std::string cacheDir;
    bool cacheEnabled = true;

    // Scratch for per-frame path lengths (no allocation in the frame).
    std::array<float, kMaxStraight * 3> straight{};
    std::array<dtPolyRef, kMaxPathPolys> polys{};
    std::vector<PathCache> paths;  // by crowd slot

    // --- bake (Navigation.cpp) ---
    bool bake();
    bool ensureMesh();
    void freeMesh();
    bool nearest(Vec3 p, const float* ext, dtPolyRef& ref, Vec3& out) const;
    // Applies obstacle changes (dt: time passed, 0 from queries) and rebuilds carved tiles.
    void syncObstacles(int maxTileUpdates, float dt);
    NavStats stats() const;

    // --- agents (NavAgent.cpp) ---
    void agentEnter(NavAgent& a);
    void agentLeave(NavAgent& a);
    bool place(NavAgent& a, Vec3 at);
    void unplace(NavAgent& a);
    bool warp(NavAgent& a, Vec3 to);
    void request(NavAgent& a);
    void beforeCrowd(NavAgent& a, float dt);
    void afterCrowd(NavAgent& a, float dt);
    bool clearAhead(const dtCrowdAgent& ag, float reach, float speed, float dt) const;
    float pathLength(const dtCrowdAgent& ag, int slot);
    void zeroVelocity(NavAgent& a);
    const dtCrowdAgent* agentOf(const NavAgent& a) const;
    dtCrowdAgent* editAgent(const NavAgent& a);

    // --- obstacles (NavObstacle.cpp) ---
    void obstacleLeave(NavObstacle& o);
    void applyObstacle(NavObstacle& o, float dt);
    bool cut(NavObstacle& o, const ObstaclePose& pose);
    bool releaseCut(NavObstacle& o);
    void standAround(NavObstacle& o, const ObstaclePose& pose);
    void releaseStandIns(NavObstacle& o);
    void pinStandIns();
};

World* worldOf(const Component& c);  // nullptr when the engine has no navigation service

}  // namespace engine::nav
