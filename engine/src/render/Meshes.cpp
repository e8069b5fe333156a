/*
 * Builds the vertex and index lists of the primitive shapes. buildPrimitive picks the shape; flat
 * ones are put together from face, while the round ones sweep a profile about Y with lathe. Both
 * append to a MeshData and note its vertex count first, so their indices stay right when a mesh
 * already holds other parts, as when cylinder adds caps to its side. Nothing is kept between
 * calls.
 */
#include "Meshes.h"

#include <cmath>

namespace engine {

namespace {

// These eight floats must match MeshData::kStride, since vertexCount() divides by it and every
// index base comes from that count.
void vertex(MeshData& m, Vec3 p, Vec3 n, float u, float v) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, u, v});
}

// A square face: centre c, outward normal n, half axes a and b (a x b along n for our winding).
void face(MeshData& m, Vec3 c, Vec3 n, Vec3 a, Vec3 b) {
    // Must be read before the four corners are added, or the indices would point past them.
    uint32_t base = static_cast<uint32_t>(m.vertexCount());
    vertex(m, c - a - b, n, 0, 0);
    vertex(m, c + a - b, n, 1, 0);
    vertex(m, c + a + b, n, 1, 1);
    vertex(m, c - a + b, n, 0, 1);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Corners are repeated for each face, 24 vertices instead of 8, so that every side has its own
// flat normal and full 0..1 texture square.
MeshData box() {
    MeshData m;
    const float h = 0.5f;
    face(m, {h, 0, 0}, {1, 0, 0}, {0, 0, h}, {0, h, 0});
    face(m, {-h, 0, 0}, {-1, 0, 0}, {0, 0, -h}, {0, h, 0});
    face(m, {0, h, 0}, {0, 1, 0}, {h, 0, 0}, {0, 0, h});
    face(m, {0, -h, 0}, {0, -1, 0}, {-h, 0, 0}, {0, 0, h});
    face(m, {0, 0, h}, {0, 0, 1}, {-h, 0, 0}, {0, h, 0});
    face(m, {0, 0, -h}, {0, 0, -1}, {h, 0, 0}, {0, h, 0});
    return m;
}

// A surface of revolution about Y: profile points (radius, y) and their normals' (r, y) parts.
void lathe(MeshData& m, const std::vector<Vec2>& prof, const std::vector<Vec2>& normals, int seg) {
    // Indices count from here, so the surface can be added to a mesh that already has vertices.
    uint32_t base = static_cast<uint32_t>(m.vertexCount());
    const int rings = static_cast<int>(prof.size());
    // Each ring has seg + 1 points: the last lies where the first does but has u = 1 instead of 0.
    // Without it the last segment would run the texture backwards from near 1 to 0.
    for (int i = 0; i < rings; ++i)
        for (int s = 0; s <= seg; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(seg);
            float cs = std::cos(a), sn = std::sin(a);
            Vec3 p{prof[static_cast<size_t>(i)].x * cs, prof[static_cast<size_t>(i)].y, prof[static_cast<size_t>(i)].x * sn};
            Vec3 n{normals[static_cast<size_t>(i)].x * cs, normals[static_cast<size_t>(i)].y, normals[static_cast<size_t>(i)].x * sn};
            // v divides by rings - 1, so a profile needs at least two points.
            vertex(m, p, n.normalized(), static_cast<float>(s) / static_cast<float>(seg),
                   static_cast<float>(i) / static_cast<float>(rings - 1));
        }
    const uint32_t row = static_cast<uint32_t>(seg + 1);
    for (int i = 0; i + 1 < rings; ++i)
        for (int s = 0; s < seg; ++s) {
            // a and b are the same column on neighbouring rings. With 16 segments a row is 17
            // long: ring 2, column 3 gives a = base + 37 and b = base + 54.
            uint32_t a = base + static_cast<uint32_t>(i) * row + static_cast<uint32_t>(s);
            uint32_t b = a + row;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

MeshData roundish(float halfCylinder, int rings, int seg) {
    // Sphere (halfCylinder 0) or capsule: two hemispheres of radius 0.5 joined by a cylinder.
    std::vector<Vec2> prof, nrm;
    const float r = 0.5f;
    for (int i = 0; i <= rings; ++i) {
        // t goes from the south pole at -90 degrees to the north pole at +90. rings should be even
        // so that i == rings / 2 falls on the equator, where t is 0.
        float t = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
        float y = r * std::sin(t);
        // Lower points move down and upper ones up by halfCylinder. For the capsule's 0.5 the
        // poles land at -0.5 - 0.5 = -1 and at +1, a height of 2, and the doubled equator makes 14
        // profile points out of 12 rings.
        float shift = (i <= rings / 2 ? -halfCylinder : halfCylinder);
        if (halfCylinder > 0 && i == rings / 2) {
            // the equator appears twice: once at each end of the straight part
            prof.push_back({r, -halfCylinder});
            nrm.push_back({1, 0});
            shift = halfCylinder;
        }
        prof.push_back({r * std::cos(t), y + shift});
        nrm.push_back({std::cos(t), std::sin(t)});
    }
    MeshData m;
    lathe(m, prof, nrm, seg);
    return m;
}

// The caps get their own rim vertices because their normals point along Y, while those of the side
// point outwards.
MeshData cylinder(int seg) {
    MeshData m;
    lathe(m, {{0.5f, -1}, {0.5f, 1}}, {{1, 0}, {1, 0}}, seg);
    // caps
    for (float y : {1.0f, -1.0f}) {
        // c is the cap's centre and its rim follows from c + 1. With 16 segments the last triangle
        // uses c + 16 and c + 17, the repeated closing point.
        uint32_t c = static_cast<uint32_t>(m.vertexCount());
        vertex(m, {0, y, 0}, {0, y, 0}, 0.5f, 0.5f);
        for (int s = 0; s <= seg; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(seg);
            vertex(m, {0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, y, 0}, 0.5f + 0.5f * std::cos(a),
                   0.5f + 0.5f * std::sin(a));
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(seg); ++s) m.indices.insert(m.indices.end(), {c, c + 1 + s, c + 2 + s});
    }
    return m;
}

}  // namespace

MeshData buildPrimitive(Primitive p) {
    switch (p) {
        case Primitive::Box: return box();
        // Coarse enough for software GL (a sphere is 320 triangles), round enough at play distances.
        case Primitive::Sphere: return roundish(0, 10, 16);
        case Primitive::Capsule: return roundish(0.5f, 12, 16);
        case Primitive::Cylinder: return cylinder(16);
        case Primitive::Plane: {
            MeshData m;
            // Half axes of 5 give the 10x10 plane; its texture coordinates still run just once
            // from 0 to 1.
            face(m, {0, 0, 0}, {0, 1, 0}, {5, 0, 0}, {0, 0, 5});
            return m;
        }
        case Primitive::Quad: {
            MeshData m;
            face(m, {0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
            return m;
        }
    }
    // Reached only by a value outside the enum's cases, which then gets a box.
    return box();
}

}  // namespace engine
