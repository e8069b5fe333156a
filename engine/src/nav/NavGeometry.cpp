// Bake inputs from scene data, and the nav module's component registration.
#include "engine/nav/NavGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "NavInternal.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"

namespace engine {

void NavGeometry::fields(Fields& f) {
    f("shape", shape);
    f("center", center);
    f("size", size);
    f("vertices", vertices);
    f("indices", indices);
    f("walkable", walkable);
}

// Appends this shape in world space. Several components can share the same arrays, because indices
// are shifted by the number of vertices already there.
void NavGeometry::appendTriangles(std::vector<Vec3>& verts, std::vector<int>& tris) const {
    const SceneObject& obj = object();
    const int base = static_cast<int>(verts.size());
    // Any shape string other than "mesh" is treated as a box.
    if (shape == "mesh") {
        for (Vec3 v : vertices) verts.push_back(obj.transformPoint(v));
        const int n = static_cast<int>(vertices.size());
        // One or two indices left over at the end are ignored; adding to i instead of subtracting
        // from the size also handles an empty list.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            // One bad index drops the whole triangle. With 4 vertices and a base of 8, the indices
            // 0, 1, 3 become 8, 9, 11, while 0, 1, 4 are skipped.
            if (std::any_of(indices.begin() + static_cast<std::ptrdiff_t>(i),
                            indices.begin() + static_cast<std::ptrdiff_t>(i + 3),
                            [n](int k) { return k < 0 || k >= n; }))
                continue;
            for (size_t k = 0; k < 3; ++k) tris.push_back(base + indices[i + k]);
        }
        return;
    }
    // Box corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2.
    const Vec3 h = size * 0.5f;
    // Corner 5, for example, has bits 0 and 2 set and lies at +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        verts.push_back(obj.transformPoint(center + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y,
                                                         (i & 4) ? h.z : -h.z}));
    // Outward-facing triangles (top faces up, so the walkable test sees their slope).
    static constexpr int kFaces[36] = {2, 6, 7, 2, 7, 3,  0, 5, 4, 0, 1, 5,  0, 4, 6, 0, 6, 2,
                                       1, 3, 7, 1, 7, 5,  0, 2, 3, 0, 3, 1,  4, 5, 7, 4, 7, 6};
    // The winding decides the normal: 2, 6, 7 are corners on the +y side whose normal points up,
    // while the bottom faces point down and fail the slope test.
    for (int k : kFaces) tris.push_back(base + k);
}

void NavGeometry::onWorldEnter() {
    nav::World& w = Navigation::of(object().engine()).world();
    // The world keeps a raw pointer, so onWorldLeave must take it out before this component is
    // destroyed.
    w.geometry.push_back(this);
    w.dirty = true;
}

void NavGeometry::onWorldLeave() {
    // The navigation service may already be gone when the component leaves; then there is no list
    // to update.
    if (auto* w = nav::worldOf(*this)) {
        w->geometry.erase(std::remove(w->geometry.begin(), w->geometry.end(), this), w->geometry.end());
        w->dirty = true;
    }
}

void NavMeshSettings::fields(Fields& f) {
    f("agentRadius", agentRadius);
    f("agentHeight", agentHeight);
    f("agentClimb", agentClimb);
    f("agentSlope", agentSlope);
    f("cellSize", cellSize);
    f("cellHeight", cellHeight);
    f("tileSize", tileSize);
}

// Appends a message for each broken rule instead of stopping at the first.
void NavMeshSettings::validate(std::vector<std::string>& problems) const {
    auto within = [&](const char* name, float v, float lo, float hi, const char* unit) {
        // Written as a positive test so that NaN, which fails both comparisons, is reported as
        // well.
        if (v >= lo && v <= hi) return true;
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s: must be %g to %g %s, not %g", name, static_cast<double>(lo),
                      static_cast<double>(hi), unit, static_cast<double>(v));
        problems.emplace_back(buf);
        return false;
    };
    // The results are kept because the combined checks below divide by these values and need them
    // in range.
    const bool cellOk = within("cellSize", cellSize, 0.02f, 10.0f, "m");
    const bool heightOk = within("cellHeight", cellHeight, 0.01f, 10.0f, "m");
    const bool radiusOk = within("agentRadius", agentRadius, 0.01f, 50.0f, "m");
    within("agentHeight", agentHeight, 0.01f, 100.0f, "m");
    within("agentClimb", agentClimb, 0.0f, 100.0f, "m");
    within("agentSlope", agentSlope, 0.0f, 90.0f, "degrees");
    if (tileSize < 8 || tileSize > 250) problems.push_back("tileSize: must be 8 to 250 voxels, not " + std::to_string(tileSize));
    // Repeats the field width from tileConfig. A tileSize of 200 with radius 5 and cells of 0.2
    // gives 25 + 3 = 28 border cells a side, so 200 + 56 = 256 is one too many.
    if (cellOk && radiusOk && tileSize >= 8 && tileSize <= 250 &&
        std::clamp(tileSize, 8, 250) + 2 * (static_cast<int>(std::ceil(agentRadius / cellSize)) + 3) > 255)
        problems.push_back("agentRadius: a tile of tileSize voxels plus a border of agentRadius / cellSize on each "
                           "side must stay within 255 voxels");
    // An agentHeight of 3 with a cellHeight of 0.01 would be 300 voxels and is reported.
    if (heightOk && (agentHeight / cellHeight > 255 || agentClimb / cellHeight > 255))
        problems.push_back("agentHeight: agentHeight and agentClimb must be at most 255 voxels of cellHeight");
}

void NavMeshSettings::onWorldEnter() {
    nav::World& w = Navigation::of(object().engine()).world();
    w.settings.push_back(this);
    // Settings are bake input just like geometry, so their arrival or departure sets the same
    // flag.
    w.dirty = true;
}

void NavMeshSettings::onWorldLeave() {
    // Tolerates an absent service, as NavGeometry::onWorldLeave does.
    if (auto* w = nav::worldOf(*this)) {
        w->settings.erase(std::remove(w->settings.begin(), w->settings.end(), this), w->settings.end());
        w->dirty = true;
    }
}

// A new nav component type needs its own line here to be registered along with these.
void registerNavComponents() {
    ComponentRegistry::add<NavGeometry>();
    ComponentRegistry::add<NavMeshSettings>();
    ComponentRegistry::add<NavAgent>();
    ComponentRegistry::add<NavObstacle>();
}

}  // namespace engine
