// Voxelisation of the scene's walkable geometry into tile-cache layers, and the bake cache file.
#include <Recast.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <unistd.h>

#include <DetourNavMeshBuilder.h>

#include "NavInternal.h"

namespace engine::nav {

namespace {

// buildTile takes at most this many layers from one tile; higher-numbered ones are not stored.
constexpr int kMaxLayersPerTile = 32;
constexpr char kMagic[8] = {'H', 'X', 'N', 'A', 'V', 'M', 'S', 'H'};
// Part of both the input hash and the file header, so raising it makes readCache reject files
// written before.
constexpr uint32_t kFormat = 1;

// Running 64-bit hash: each byte is xored in and the state then multiplied, so the order of the
// bytes matters. It serves both as the input hash and as the file checksum, so a change to it
// invalidates existing cache files.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw object bytes, so T must be trivially copyable and free of padding.
    // BakeSettings qualifies with six floats and an int.
    template <class T>
    void value(const T& v) { bytes(&v, sizeof v); }
};

// Recast objects come from its own allocator and must go back through the matching rcFree
// function, not through delete.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, HeightfieldDeleter>;

rcConfig tileConfig(const BakeSettings& s, const BakeGrid& g, int tx, int tz) {
    rcConfig c{};
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.slope;
    // Height and radius round up and climb rounds down, so voxel rounding errs towards refusing a
    // place. A climb of 0.35 at 0.1 per voxel is 3.5, hence 3.
    c.walkableHeight = static_cast<int>(std::ceil(s.height / s.cellHeight));
    c.walkableClimb = static_cast<int>(std::floor(s.climb / s.cellHeight));
    c.walkableRadius = static_cast<int>(std::ceil(s.radius / s.cellSize));
    c.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    c.maxSimplificationError = 1.3f;
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = 6;
    c.tileSize = s.tileSize;
    // Erosion near a tile edge has to see the geometry beyond it, or neighbouring tiles would get
    // false walls along their seams.
    c.borderSize = c.walkableRadius + 3;
    c.width = c.tileSize + 2 * c.borderSize;
    c.height = c.width;
    const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    const float border = static_cast<float>(c.borderSize) * s.cellSize;
    // With the defaults a tile is 9.6 m wide and the border 1 m, so tile 1 spans 8.6 to 20.2 m
    // from the grid's corner. Adjacent tiles therefore overlap by two borders.
    c.bmin[0] = g.bmin[0] + static_cast<float>(tx) * tileWorld - border;
    // Tiles divide only x and z; each one spans the full height of the input, so stacked storeys
    // fall into the same tile.
    c.bmin[1] = g.bmin[1];
    c.bmin[2] = g.bmin[2] + static_cast<float>(tz) * tileWorld - border;
    c.bmax[0] = g.bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
    c.bmax[1] = g.bmax[1];
    c.bmax[2] = g.bmin[2] + static_cast<float>(tz + 1) * tileWorld + border;
    return c;
}

// The triangles whose x/z bounds touch the tile, with their area ids.
void trianglesIn(const BakeInput& in, const rcConfig& c, std::vector<int>& tris, std::vector<unsigned char>& areas) {
    // Both vectors are reused from tile to tile, which keeps their capacity but requires emptying
    // them first.
    tris.clear();
    areas.clear();
    const int n = static_cast<int>(in.tris.size() / 3);
    // Recast writes only the triangles that pass the slope test, so the zeros remain as
    // RC_NULL_AREA for the steep ones.
    std::vector<unsigned char> marked(static_cast<size_t>(n), 0);
    rcContext ctx(false);
    rcMarkWalkableTriangles(&ctx, c.walkableSlopeAngle, in.verts.data(), static_cast<int>(in.verts.size() / 3),
                            in.tris.data(), n, marked.data());
    for (int t = 0; t < n; ++t) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const float* v = &in.verts[static_cast<size_t>(in.tris[static_cast<size_t>(t * 3 + k)]) * 3];
            lo[0] = std::min(lo[0], v[0]); hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]); hi[1] = std::max(hi[1], v[2]);
        }
        // The strict comparisons keep a triangle that just touches the edge. Bounds may overlap
        // where the triangle itself does not; that is harmless, because rasterisation clips it to
        // the field.
        if (hi[0] < c.bmin[0] || lo[0] > c.bmax[0] || hi[1] < c.bmin[2] || lo[1] > c.bmax[2]) continue;
        for (int k = 0; k < 3; ++k) tris.push_back(in.tris[static_cast<size_t>(t * 3 + k)]);
        // Unwalkable triangles stay in the list with a null area, since they must still block the
        // space they fill. One area is pushed per three indices, which keeps the two lists
        // parallel.
        areas.push_back(in.walkable[static_cast<size_t>(t)] ? marked[static_cast<size_t>(t)] : RC_NULL_AREA);
    }
}

// Appends the tile's layers to out. A tile without triangles succeeds and adds nothing; false
// means that a Recast or Detour step failed. The tris and areas vectors are scratch space owned by
// the caller.
bool buildTile(const BakeInput& in, const BakeGrid& g, int tx, int tz, std::vector<int>& tris,
               std::vector<unsigned char>& areas, std::vector<Blob>& out) {
    rcContext ctx(false);
    const rcConfig c = tileConfig(in.settings, g, tx, tz);
    trianglesIn(in, c, tris, areas);
    if (tris.empty()) return true;

    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch)) return false;
    if (!rcRasterizeTriangles(&ctx, in.verts.data(), static_cast<int>(in.verts.size() / 3), tris.data(),
                              areas.data(), static_cast<int>(areas.size()), *solid, c.walkableClimb))
        return false;
    // The order matters: this filter can turn spans walkable again, such as kerbs within the climb
    // height, so the two filters that take walkability away must run after it.
    rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *solid, *chf)) return false;
    // The compact field holds what the later steps need, so the solid one is released early to
    // lower peak memory.
    solid.reset();
    // Shrinks the walkable area by the agent's radius, so that a path can treat the agent as a
    // point.
    if (!rcErodeWalkableArea(&ctx, c.walkableRadius, *chf)) return false;

    RcPtr<rcHeightfieldLayerSet> lset(rcAllocHeightfieldLayerSet());
    // Splits surfaces that lie above each other into separate layers and cuts the border off
    // again, so 58 cells become 48.
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, c.borderSize, c.walkableHeight, *lset)) return false;

    PassCompressor comp;
    for (int i = 0; i < std::min(lset->nlayers, kMaxLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader h{};
        h.magic = DT_TILECACHE_MAGIC;
        h.version = DT_TILECACHE_VERSION;
        h.tx = tx;
        // Detour calls the second grid axis y; here it is the world's z.
        h.ty = tz;
        h.tlayer = i;
        std::memcpy(h.bmin, layer.bmin, sizeof h.bmin);
        std::memcpy(h.bmax, layer.bmax, sizeof h.bmax);
        // The header stores these cell counts as single bytes, so a tile must not exceed 255 cells
        // a side. NavMeshSettings::validate reports a tileSize above 250.
        h.width = static_cast<unsigned char>(layer.width);
        h.height = static_cast<unsigned char>(layer.height);
        h.minx = static_cast<unsigned char>(layer.minx);
        h.maxx = static_cast<unsigned char>(layer.maxx);
        h.miny = static_cast<unsigned char>(layer.miny);
        h.maxy = static_cast<unsigned char>(layer.maxy);
        h.hmin = static_cast<unsigned short>(layer.hmin);
        h.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&comp, &h, layer.heights, layer.areas, layer.cons, &data, &size)))
            return false;
        // Detour allocated the buffer, so its bytes are copied into a Blob and the original goes
        // back through dtFree.
        out.emplace_back(data, data + size);
        dtFree(data);
    }
    return true;
}

}  // namespace

// Key of a bake in the cache. The format and Detour versions are mixed in, so a library update
// that changes either layout gives a new key. Arrays are hashed as raw bytes, so the same
// triangles in another order count as a different input.
uint64_t BakeInput::hash() const {
    Fnv f;
    f.value(kFormat);
    f.value(DT_TILECACHE_VERSION);
    f.value(DT_NAVMESH_VERSION);
    f.value(settings);
    f.bytes(verts.data(), verts.size() * sizeof(float));
    f.bytes(tris.data(), tris.size() * sizeof(int));
    f.bytes(walkable.data(), walkable.size());
    return f.h;
}

std::string bakeLimitProblem(const BakeInput& in) {
    constexpr double kMaxCoordinate = 1e6, kMaxCells = 64e6, kMaxTiles = 16384;
    // Inverted starting bounds, so the first vertex replaces both. Doubles keep the products below
    // from overflowing an integer.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (size_t i = 0; i < in.verts.size(); ++i) {
        const double v = in.verts[i];
        if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
            return "geometry lies beyond a million units of the origin (or is not finite)";
        lo[i % 3] = std::min(lo[i % 3], v);
        hi[i % 3] = std::max(hi[i % 3], v);
    }
    // Must come before the size estimate: the untouched bounds would give a huge product and
    // report an empty scene as too large.
    if (in.verts.empty()) return {};
    const double cs = in.settings.cellSize, tile = static_cast<double>(in.settings.tileSize) * cs;
    // The extra 1 keeps flat geometry from counting as zero cells. A 100 m square at 0.2 m gives
    // 501 * 501 = 251001 cells and, with 48-cell tiles, 12 * 12 = 144 tiles, slightly more than
    // the 11 * 11 that planGrid lays out.
    const double cells = std::ceil((hi[0] - lo[0]) / cs + 1) * std::ceil((hi[2] - lo[2]) / cs + 1);
    const double tiles = std::ceil((hi[0] - lo[0]) / tile + 1) * std::ceil((hi[2] - lo[2]) / tile + 1);
    if (cells > kMaxCells || tiles > kMaxTiles) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "the geometry spans %.0f x %.0f m, %.0f cells of %.2f m in %.0f tiles; a bake takes "
                      "at most %.0f million cells and %.0f tiles", hi[0] - lo[0], hi[2] - lo[2], cells, cs, tiles,
                      kMaxCells / 1e6, kMaxTiles);
        return buf;
    }
    return {};
}

BakeGrid planGrid(const BakeInput& in) {
    BakeGrid g;
    const int nv = static_cast<int>(in.verts.size() / 3);
    // An empty input keeps the grid at 0 by 0 tiles, for which buildLayers succeeds with no
    // layers.
    if (nv == 0) return g;
    rcCalcBounds(in.verts.data(), nv, g.bmin, g.bmax);
    int gw = 0, gh = 0;
    rcCalcGridSize(g.bmin, g.bmax, in.settings.cellSize, &gw, &gh);
    // Division rounded up, so a partly filled last tile is included: 500 cells in tiles of 48 give
    // (500 + 47) / 48 = 11.
    g.tilesX = (gw + in.settings.tileSize - 1) / in.settings.tileSize;
    g.tilesZ = (gh + in.settings.tileSize - 1) / in.settings.tileSize;
    return g;
}

// Stops at the first tile that fails and leaves the earlier tiles' layers in the vector, so use
// the result only after true.
bool buildLayers(const BakeInput& in, const BakeGrid& grid, std::vector<Blob>& layers) {
    layers.clear();
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (int tz = 0; tz < grid.tilesZ; ++tz)
        for (int tx = 0; tx < grid.tilesX; ++tx)
            if (!buildTile(in, grid, tx, tz, tris, areas, layers)) return false;
    return true;
}

// ---------- cache file: magic, format, hash, layer count, (size, bytes)..., checksum ----------

bool readCache(const std::string& file, uint64_t hash, std::vector<Blob>& layers) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The lower bound keeps the subtraction for body from wrapping around; the upper one, 1 GiB,
    // limits the allocation made before the contents have been checked.
    if (ec || size < sizeof kMagic + 16 || size > (1ull << 30)) return false;
    Blob bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return false;

    size_t at = 0;
    auto take = [&](void* dst, size_t n) {
        // Comparing with the bytes left, instead of adding n to at, cannot overflow. at never
        // passes the end.
        if (n > bytes.size() - at) return false;
        std::memcpy(dst, bytes.data() + at, n);
        at += n;
        return true;
    };
    // The last eight bytes are the checksum of everything before them. It is compared before any
    // field is parsed, then cut off so that parsing ends exactly at the body.
    const size_t body = bytes.size() - sizeof(uint64_t);
    Fnv sum;
    sum.bytes(bytes.data(), body);
    uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + body, sizeof stored);
    if (stored != sum.h) return false;
    bytes.resize(body);

    char magic[8];
    uint32_t format = 0, count = 0;
    uint64_t fileHash = 0;
    if (!take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) return false;
    if (!take(&format, sizeof format) || format != kFormat) return false;
    // The file's name is not relied on: the hash stored inside must match the input too.
    if (!take(&fileHash, sizeof fileHash) || fileHash != hash) return false;
    if (!take(&count, sizeof count)) return false;
    layers.clear();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t n = 0;
        // A blob must at least hold the layer header that Detour expects at its start. The count
        // is not used to reserve memory, so one that is too large simply runs out of data here. On
        // false, layers may be partly filled.
        if (!take(&n, sizeof n) || n < sizeof(dtTileCacheLayerHeader) || n > bytes.size() - at) return false;
        layers.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    // Bytes left over after the last layer also make the file invalid.
    return at == bytes.size();
}

bool writeCache(const std::string& file, uint64_t hash, const std::vector<Blob>& layers) {
    // The file is assembled in memory so the checksum can cover all of it. Numbers are written in
    // the machine's own byte order, as readCache expects.
    Blob bytes;
    auto put = [&](const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    put(kMagic, sizeof kMagic);
    put(&kFormat, sizeof kFormat);
    put(&hash, sizeof hash);
    const auto count = static_cast<uint32_t>(layers.size());
    put(&count, sizeof count);
    for (const Blob& l : layers) {
        const auto n = static_cast<uint32_t>(l.size());
        put(&n, sizeof n);
        put(l.data(), l.size());
    }
    Fnv sum;
    sum.bytes(bytes.data(), bytes.size());
    put(&sum.h, sizeof sum.h);

    // Written beside the target and renamed, so a reader never sees half a file.
    std::error_code ec;
    const std::filesystem::path target(file);
    // The error is not examined: if the directory is still absent, opening the temporary file
    // fails and the function returns false.
    std::filesystem::create_directories(target.parent_path(), ec);
    // The process id keeps two processes that bake the same input from writing to one temporary
    // file. It sits in the target's directory because a rename cannot cross file systems.
    const std::string tmp = file + ".tmp" + std::to_string(::getpid());
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            return false;
    }
    std::filesystem::rename(tmp, target, ec);
    if (!ec) return true;
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    return false;
}

void touchCache(const std::string& file) {
    std::error_code ec;
    // Errors are ignored, because a stale time affects only the order in which pruneCache deletes.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
}

namespace {

// Only names this cache writes: "navmesh-", 16 hex digits, ".bin".
bool isCacheName(const std::string& name) {
    constexpr size_t kPrefix = 8, kDigits = 16;
    // The length is tested first, so the offsets passed to compare are within the string.
    // Temporary files from writeCache have a longer suffix and do not match.
    if (name.size() != kPrefix + kDigits + 4 || name.compare(0, kPrefix, "navmesh-") != 0 ||
        name.compare(kPrefix + kDigits, 4, ".bin") != 0)
        return false;
    return std::all_of(name.begin() + kPrefix, name.begin() + kPrefix + kDigits,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

void pruneCache(const std::string& dir, size_t keep, const std::string& spareA, const std::string& spareB) {
    namespace fs = std::filesystem;
    struct Entry {
        fs::file_time_type time;
        fs::path path;
        bool spare;
    };
    const auto spared = [&](const fs::path& p) {
        std::error_code ec;
        // Compares the files themselves, not the spelling of their paths, so a relative and an
        // absolute path match. A spare that does not exist yields false.
        return (!spareA.empty() && fs::equivalent(p, spareA, ec)) || (!spareB.empty() && fs::equivalent(p, spareB, ec));
    };
    std::vector<Entry> files;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (!isCacheName(it->path().filename().string()) || !it->is_regular_file(fe)) continue;
        const auto time = fs::last_write_time(it->path(), fe);
        // A file whose time cannot be read is left out, so it is neither counted nor deleted.
        if (!fe) files.push_back({time, it->path(), spared(it->path())});
    }
    // Newest first; the spared files are kept whatever their age and count towards `keep`.
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) {
        // The path breaks ties, which makes the choice repeatable when files share a time.
        return a.time != b.time ? a.time > b.time : a.path < b.path;
    });
    // Spared files are counted up front, so they take places even when they sort last. With keep
    // at 8 and ten files, the oldest one spared, kept starts at 1, the seven newest others stay
    // and two are deleted.
    size_t kept = static_cast<size_t>(std::count_if(files.begin(), files.end(), [](const Entry& e) { return e.spare; }));
    for (const Entry& f : files) {
        if (f.spare) continue;
        if (kept < keep) {
            ++kept;
            continue;
        }
        std::error_code re;
        fs::remove(f.path, re);
    }
}

// ---------- tile-cache plumbing ----------

dtStatus PassCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                  const int maxCompressedSize, int* compressedSize) {
    // A plain copy, so the output needs exactly as much room as the input.
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus PassCompressor::decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                                    const int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    // Counted only after a successful copy, so a refused layer does not register as a built tile.
    ++unpacked;
    return DT_SUCCESS;
}

void WalkFlags::process(dtNavMeshCreateParams* params, unsigned char*, unsigned short* polyFlags) {
    // Detour's default filter rejects polygons without flags, so each one needs a bit set to be
    // usable in queries.
    for (int i = 0; i < params->polyCount; ++i) polyFlags[i] = kWalkFlag;
}

}  // namespace engine::nav
