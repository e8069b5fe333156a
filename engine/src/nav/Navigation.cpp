// The navigation service: bake (or cache load), queries and the once-per-frame agent update.
#include "engine/nav/Navigation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "NavInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {

namespace {

// Hands the engine's frame step on to Navigation::update. It holds only a reference: the
// Navigation it points to owns it and takes it off the engine in its destructor.
class NavSystem final : public System {
public:
    explicit NavSystem(Navigation& n) : nav_(n) {}
    void run(Phase, float dt) override { nav_.update(dt); }

private:
    Navigation& nav_;
};

// Detour's random source: the engine's seeded generator, kept below 1.
float randomUnit() { return std::min(Random::value(), 0.99999994f); }

std::string hex(uint64_t v) {
    // Sixteen zero-padded digits and the terminator, so 255 gives 00000000000000ff and names keep
    // one length.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

namespace nav {

// Null when the engine has no navigation service, so callers must check. NavObstacle::onWorldLeave
// then simply skips its clean-up.
World* worldOf(const Component& c) {
    auto* n = c.object().engine().findService<Navigation>();
    return n ? &n->world() : nullptr;
}

// Frees the mesh and resets the handles that agents and obstacles hold into it. bake() also calls
// it to clear up a build that stopped halfway, so some of the pointers may still be null here.
void World::freeMesh() {
    for (NavAgent* a : agents) a->slot_ = -1;
    for (NavObstacle* o : obstacles) {
        // With no cut and steerDone_ false, applyObstacle cannot take its early return, so the
        // obstacle is cut or stood around afresh in the next mesh.
        o->tileObstacle_ = 0;
        o->standIns_.clear();
        o->steerDone_ = false;
    }
    orphanCuts.clear();
    // The crowd and the query point into the mesh, so they go first. The layers are cleared last,
    // because the tile cache reads their bytes in place.
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeTileCache(cache);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    cache = nullptr;
    mesh = nullptr;
    layers.clear();
}

// `ext` holds half sizes of the search box around p. On failure ref is 0 and `out` is left as it
// was.
bool World::nearest(Vec3 p, const float* ext, dtPolyRef& ref, Vec3& out) const {
    ref = 0;
    if (!query) return false;
    float pos[3], pt[3];
    fromVec(p, pos);
    // Detour reports success with ref 0 when nothing is in range; the point is then unset.
    if (dtStatusFailed(query->findNearestPoly(pos, ext, &filter, &ref, pt)) || !ref) return false;
    out = toVec(pt);
    return true;
}

namespace {

// Only the first settings component counts. Without one, the defaults of BakeInput stand.
BakeInput gather(const World& w) {
    BakeInput in;
    if (!w.settings.empty()) {
        const NavMeshSettings& s = *w.settings.front();
        in.settings = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope,
                       s.cellSize, s.cellHeight, std::clamp(s.tileSize, 8, 250)};
    }
    std::vector<Vec3> verts;
    std::vector<int> tris;
    for (const NavGeometry* g : w.geometry) {
        // appendTriangles adds to the shared lists, so the growth in indices tells how many
        // triangles this geometry gave. Going from 12 to 18 indices means two triangles and so two
        // flags, which keeps `walkable` in step with `tris`.
        const size_t before = tris.size();
        g->appendTriangles(verts, tris);
        in.walkable.insert(in.walkable.end(), (tris.size() - before) / 3, g->walkable ? 1 : 0);
    }
    in.verts.reserve(verts.size() * 3);
    for (Vec3 v : verts) in.verts.insert(in.verts.end(), {v.x, v.y, v.z});
    in.tris = std::move(tris);
    return in;
}

// Rounds up: 1 gives 0, 5 gives 3 and 8 gives 3, so 1 << result is at least v.
int ilog2(unsigned v) {
    int r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

}  // namespace

// Tries the cached layers first and bakes from the geometry if they are absent or do not build. On
// false no mesh is left, not even the one in use before the call.
bool World::bake() {
    const auto start = std::chrono::steady_clock::now();
    freeMesh();
    // Cleared before the outcome is known: after a failed bake, ensureMesh does not try again
    // until something sets it once more.
    dirty = false;
    const std::string previousFile = info.cacheFile;  // the bake in use until now
    info = {};
    carveRequests = 0;
    const BakeInput in = gather(*this);
    if (in.tris.empty()) return false;
    // Settings out of range or an area too large would crash or never finish: no mesh instead.
    std::vector<std::string> bad;
    // All problems are gathered, but only the first is logged. This has to come before planGrid
    // and the bake, which rely on sane sizes.
    if (!settings.empty()) settings.front()->validate(bad);
    if (std::string why = bakeLimitProblem(in); !why.empty()) bad.push_back(why);
    if (!bad.empty()) {
        Log::error("navigation: not baked: " + bad.front());
        return false;
    }
    const BakeGrid grid = planGrid(in);
    // Kept for World::cut, which grows cuts by this radius and lowers them by the climb. They stay
    // those of the mesh in use even if the settings component changes later.
    bakeRadius = in.settings.radius;
    bakeClimb = in.settings.climb;
    info.inputHash = in.hash();
    info.tiles = grid.tilesX * grid.tilesZ;

    // The cache file is named by the input hash, so a changed input never reads a stale bake.
    if (cacheEnabled && !cacheDir.empty()) info.cacheFile = cacheDir + "/navmesh-" + hex(info.inputHash) + ".bin";
    info.fromCache = !info.cacheFile.empty() && readCache(info.cacheFile, info.inputHash, layers);
    if (info.fromCache) touchCache(info.cacheFile);

    // Makes the tile cache, mesh, query and crowd from `layers`. It stops at the first failure and
    // leaves what it has made so far for freeMesh.
    auto build = [&]() -> bool {
        // Tile slots and polygons per tile share 22 bits. 100 layers need 7 bits, giving 128 slots
        // and 32768 polygons per tile; at the limit of 14 bits a tile still gets 256.
        const int slotBits = ilog2(static_cast<unsigned>(std::max<size_t>(layers.size(), 1)));
        if (slotBits > 14) return false;
        const BakeSettings& s = in.settings;
        dtTileCacheParams tcp{};
        std::copy(grid.bmin, grid.bmin + 3, tcp.orig);
        tcp.cs = s.cellSize;
        tcp.ch = s.cellHeight;
        tcp.width = s.tileSize;
        tcp.height = s.tileSize;
        tcp.walkableHeight = s.height;
        tcp.walkableRadius = s.radius;
        tcp.walkableClimb = s.climb;
        tcp.maxSimplificationError = 1.3f;
        tcp.maxTiles = 1 << slotBits;
        tcp.maxObstacles = 256;
        cache = dtAllocTileCache();
        if (!cache || dtStatusFailed(cache->init(&tcp, &alloc, &compressor, &walkFlags))) return false;

        dtNavMeshParams np{};
        std::copy(grid.bmin, grid.bmin + 3, np.orig);
        // World size of a tile: 48 cells of 0.25 make 12. It must match the tile cache's cell
        // counts above, or tiles would not line up.
        np.tileWidth = static_cast<float>(s.tileSize) * s.cellSize;
        np.tileHeight = np.tileWidth;
        np.maxTiles = 1 << slotBits;
        np.maxPolys = 1 << (22 - slotBits);  // 32-bit poly refs: tile + poly bits <= 22
        mesh = dtAllocNavMesh();
        if (!mesh || dtStatusFailed(mesh->init(&np))) return false;

        for (Blob& b : layers) {
            const auto* h = reinterpret_cast<const dtTileCacheLayerHeader*>(b.data());
            // The build loop below visits only tiles inside the grid, so a layer outside it would
            // be silently lost. Refusing it makes a cached file fall back to a fresh bake.
            if (h->tx < 0 || h->ty < 0 || h->tx >= grid.tilesX || h->ty >= grid.tilesZ) return false;
            // Flags 0 leave the bytes owned by `layers`, so its blobs must not be changed or freed
            // while the cache lives.
            if (dtStatusFailed(cache->addTile(b.data(), static_cast<int>(b.size()), 0, nullptr))) return false;
        }
        for (int tz = 0; tz < grid.tilesZ; ++tz)
            for (int tx = 0; tx < grid.tilesX; ++tx)
                if (dtStatusFailed(cache->buildNavMeshTilesAt(tx, tz, mesh))) return false;

        query = dtAllocNavMeshQuery();
        // A path search that uses up these 2048 nodes ends with the best path so far, which
        // findPath reports as partial.
        if (!query || dtStatusFailed(query->init(mesh, 2048))) return false;
        crowd = dtAllocCrowd();
        if (!crowd || !crowd->init(kMaxAgents, 1.0f, mesh)) return false;
        dtObstacleAvoidanceParams ap = *crowd->getObstacleAvoidanceParams(0);
        ap.velBias = 0.5f;
        ap.adaptiveDivs = 7;
        ap.adaptiveRings = 2;
        ap.adaptiveDepth = 2;
        crowd->setObstacleAvoidanceParams(0, &ap);
        return true;
    };

    // Without a cache hit `layers` is still empty, so this is false and the bake below runs.
    bool ok = !layers.empty() && build();
    if (!ok && info.fromCache) {
        // A cache file that reads but does not build is as good as none.
        Log::warn("navigation: cache " + info.cacheFile + " unusable, baking again");
        // Drops the half-built objects and the cached layers; a second build() would otherwise
        // overwrite the pointers and leak them.
        freeMesh();
        info.fromCache = false;
    }
    if (!info.fromCache && !ok) {
        ok = buildLayers(in, grid, layers) && !layers.empty() && build();
        if (ok && !info.cacheFile.empty()) {
            // Written only once the layers have built a working mesh, so a failed bake never
            // reaches the cache.
            if (writeCache(info.cacheFile, info.inputHash, layers))
                pruneCache(cacheDir, kCacheKeep, info.cacheFile, previousFile);
            else
                Log::warn("navigation: cannot write cache " + info.cacheFile);
        }
    }
    if (!ok) {
        Log::warn("navigation: bake failed");
        freeMesh();
        info.cacheFile.clear();
        return false;
    }
    info.layers = static_cast<int>(layers.size());
    // The const pointer picks Detour's public getTile; the non-const overload is private.
    const dtNavMesh* cm = mesh;
    for (int i = 0; i < cm->getMaxTiles(); ++i)
        if (const dtMeshTile* t = cm->getTile(i); t && t->header) info.polygons += t->header->polyCount;
    info.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The baseline for stats(), so tilesRebuilt leaves out the tiles unpacked by the bake itself.
    unpackedAtBake = compressor.unpacked;

    // The new crowd knows none of the old targets, so agents under way must ask for their paths
    // again.
    for (NavAgent* a : agents)
        if (a->hasDestination_) a->needRequest_ = true;
    return true;
}

// Bakes on demand. When it returns true, the query, tile cache and crowd exist as well, since
// bake() frees everything if one of them fails; callers use them unchecked.
bool World::ensureMesh() {
    if (dirty) bake();
    return mesh != nullptr;
}

NavStats World::stats() const {
    NavStats s;
    s.carveRequests = carveRequests;
    s.tilesRebuilt = compressor.unpacked - unpackedAtBake;
    for (const NavObstacle* o : obstacles) s.standIns += static_cast<int>(o->standIns_.size());
    if (crowd)
        for (int i = 0; i < crowd->getAgentCount(); ++i) s.crowd += crowd->getAgent(i)->active ? 1 : 0;
    return s;
}

// Queues the obstacle changes, then lets the tile cache work them in. Queries pass dt 0, so they
// do not add to the time an obstacle has stood still.
void World::syncObstacles(int maxTileUpdates, float dt) {
    if (!cache) return;
    // Cuts of obstacles that left while the tile cache's request queue was full.
    orphanCuts.erase(std::remove_if(orphanCuts.begin(), orphanCuts.end(),
                                    [&](dtObstacleRef r) {
                                        if (dtStatusFailed(cache->removeObstacle(r))) return false;
                                        ++carveRequests;
                                        return true;
                                    }),
                     orphanCuts.end());
    for (NavObstacle* o : obstacles) applyObstacle(*o, dt);
    // Carving takes effect only inside the tile cache's update; each call rebuilds one tile.
    const uint64_t before = compressor.unpacked;
    // Tiles beyond the limit wait for the next call: with 16 a frame, 100 touched tiles take 7
    // frames.
    for (int i = 0; i < maxTileUpdates; ++i) {
        bool upToDate = false;
        if (dtStatusFailed(cache->update(0.0f, mesh, &upToDate)) || upToDate) break;
    }
    const bool rebuilt = compressor.unpacked != before;
    // The crowd replans broken paths by itself; paths that fell short may now get through.
    if (!rebuilt) return;
    for (NavAgent* a : agents)
        if (a->hasDestination_ && a->status_ != NavPathStatus::Complete) a->needRequest_ = true;
}

}  // namespace nav

// ---------- the service ----------

Navigation::Navigation(Engine& engine)
    : w_(std::make_unique<nav::World>(engine)), system_(std::make_unique<NavSystem>(*this)) {
    w_->cacheDir = defaultCacheDir();
    w_->filter.setIncludeFlags(nav::kWalkFlag);
    w_->filter.setExcludeFlags(0);
    engine.addSystem(Phase::Navigation, system_.get());
}

// The engine was given a raw pointer, so the system must be removed before the members are
// destroyed.
Navigation::~Navigation() { w_->engine.removeSystem(system_.get()); }

bool Navigation::bake() { return w_->bake(); }
// May run a whole bake when the world is dirty.
bool Navigation::ready() { return w_->ensureMesh(); }
const NavBakeInfo& Navigation::lastBake() const { return w_->info; }
NavStats Navigation::stats() const { return w_->stats(); }
// Used from the next bake on; it does not start one.
void Navigation::setCacheDir(std::string dir) { w_->cacheDir = std::move(dir); }
const std::string& Navigation::cacheDir() const { return w_->cacheDir; }
void Navigation::setCacheEnabled(bool on) { w_->cacheEnabled = on; }

// A variable set to nothing counts as unset. If none is usable the result is empty, and bake()
// then works without a cache file.
std::string Navigation::defaultCacheDir() {
    std::string base;
    if (const char* own = std::getenv("HEXMA_CACHE_DIR"); own && *own) base = own;
    else if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) base = std::string(xdg) + "/hexma";
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.cache/hexma";
    else return {};
    return base + "/navmesh";
}

bool Navigation::samplePosition(Vec3 source, float maxDistance, Vec3& out) {
    if (!w_->ensureMesh() || !(maxDistance > 0)) return false;
    w_->syncObstacles(64, 0.0f);
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    Vec3 p;
    // The search box reaches further at its corners than maxDistance: with 4, a point 3 off on
    // both x and z lies in the box but is 4.24 away, so it is refused.
    if (!w_->nearest(source, ext, ref, p) || distance(p, source) > maxDistance) return false;
    out = p;
    return true;
}

bool Navigation::randomPoint(Vec3& out) {
    if (!w_->ensureMesh()) return false;
    w_->syncObstacles(64, 0.0f);
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(w_->query->findRandomPoint(&w_->filter, randomUnit, &ref, pt)) || !ref) return false;
    out = nav::toVec(pt);
    return true;
}

bool Navigation::randomPointAround(Vec3 center, float radius, Vec3& out) {
    if (!w_->ensureMesh()) return false;
    w_->syncObstacles(64, 0.0f);
    dtPolyRef start = 0, ref = 0;
    Vec3 from;
    if (!w_->nearest(center, w_->extents, start, from)) return false;
    // Detour picks a random polygon the circle touches and a point anywhere in it; points
    // outside the circle are drawn again, and the centre's mesh point is the last resort.
    float c[3], pt[3];
    nav::fromVec(from, c);
    for (int i = 0; i < 16; ++i) {
        // A failed draw ends the loop early and falls through to the centre's mesh point, so the
        // method returns true once the centre has been found on the mesh.
        if (dtStatusFailed(w_->query->findRandomPointAroundCircle(start, c, radius, &w_->filter, randomUnit, &ref,
                                                                  pt)) || !ref)
            break;
        const Vec3 p = nav::toVec(pt);
        // Measured from the mesh point, not from `center`, and without height, so on a slope the
        // true distance can exceed the radius.
        if (Vec2(p.x - from.x, p.z - from.z).length() <= radius) {
            out = p;
            return true;
        }
    }
    out = from;
    return true;
}

NavPath Navigation::findPath(Vec3 from, Vec3 to) {
    NavPath path;
    if (!w_->ensureMesh()) return path;
    w_->syncObstacles(64, 0.0f);
    nav::World& w = *w_;
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 a, b;
    // Both ends are moved to the mesh first. If either has none within the extents, the path comes
    // back without corners.
    if (!w.nearest(from, w.extents, startRef, a) || !w.nearest(to, w.extents, endRef, b)) return path;
    float sp[3], ep[3];
    nav::fromVec(a, sp);
    nav::fromVec(b, ep);
    int n = 0;
    const dtStatus st =
        w.query->findPath(startRef, endRef, sp, ep, &w.filter, w.polys.data(), &n, nav::kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return path;
    // Ending on another polygon than the target's also counts as partial, which covers a path cut
    // short by a full buffer.
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || w.polys[static_cast<size_t>(n - 1)] != endRef;
    // Moves the end onto the last polygon reached, so the corners finish there.
    if (partial) w.query->closestPointOnPoly(w.polys[static_cast<size_t>(n - 1)], ep, ep, nullptr);
    int nc = 0;
    w.query->findStraightPath(sp, ep, w.polys.data(), n, w.straight.data(), nullptr, nullptr, &nc, nav::kMaxStraight);
    for (int i = 0; i < nc; ++i) {
        path.corners.push_back(nav::toVec(&w.straight[static_cast<size_t>(i * 3)]));
        // Adds up the legs: corners (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7.
        if (i > 0) path.length += distance(path.corners[static_cast<size_t>(i)], path.corners[static_cast<size_t>(i - 1)]);
    }
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

void Navigation::update(float dt) {
    nav::World& w = *w_;
    if (!w.ensureMesh() || !(dt > 0)) return;
    w.syncObstacles(16, dt);
    for (NavAgent* a : w.agents) w.beforeCrowd(*a, dt);
    w.crowd->update(dt, nullptr);
    w.pinStandIns();
    for (NavAgent* a : w.agents) w.afterCrowd(*a, dt);
}

}  // namespace engine
