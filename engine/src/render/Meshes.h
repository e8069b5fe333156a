#pragma once
// Primitive meshes, unit sized and centred like the content expects: box 1x1x1, sphere and
// cylinder/capsule of diameter 1 (cylinder and capsule 2 high, along Y), plane 10x10 facing +Y,
// quad 1x1 facing -Z (towards a camera looking along +Z).
#include <cstdint>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace engine {

struct MeshData {
    std::vector<float> vertices;  // x y z  nx ny nz  u v
    std::vector<uint32_t> indices;
    static constexpr int kStride = 8;
    size_t vertexCount() const { return vertices.size() / kStride; }
};

MeshData buildPrimitive(Primitive p);

}  // namespace engine
