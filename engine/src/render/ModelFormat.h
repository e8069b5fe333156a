#pragma once
// The mesh cache's file format (models/<name>.hxm), written by the build's model converter and
// read by the renderer. Little-endian, header-only, standard library only so both sides share it.
//
//   "HXM1"  u32 partCount  f32 boundsMin[3]  f32 boundsMax[3]
//   per part: u32 textureNameLength, texture name (a file beside the model, "" for none),
//             f32 color[4], u32 vertexCount, u32 indexCount,
//             vertexCount * (f32 position[3], f32 normal[3], f32 uv[2]), indexCount * u32
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace engine::modelfile {

struct Part {
    std::string texture;                 // file name in the models folder; "" when untextured
    std::array<float, 4> color{1, 1, 1, 1};
    std::vector<float> vertices;         // 8 floats a vertex: position, normal, uv
    std::vector<uint32_t> indices;
};

struct Model {
    std::array<float, 3> boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    std::vector<Part> parts;
    size_t triangles() const {
        size_t n = 0;
        for (const Part& p : parts) n += p.indices.size() / 3;
        return n;
    }
};

inline constexpr char kMagic[4] = {'H', 'X', 'M', '1'};
inline constexpr int kStride = 8;

namespace detail {
template <class T>
void put(std::ofstream& f, const T& v) { f.write(reinterpret_cast<const char*>(&v), sizeof v); }
template <class T>
bool get(std::ifstream& f, T& v) { return static_cast<bool>(f.read(reinterpret_cast<char*>(&v), sizeof v)); }
}  // namespace detail

inline bool write(const std::string& path, const Model& m) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(kMagic, 4);
    detail::put(f, static_cast<uint32_t>(m.parts.size()));
    for (float v : m.boundsMin) detail::put(f, v);
    for (float v : m.boundsMax) detail::put(f, v);
    for (const Part& p : m.parts) {
        detail::put(f, static_cast<uint32_t>(p.texture.size()));
        f.write(p.texture.data(), static_cast<std::streamsize>(p.texture.size()));
        for (float v : p.color) detail::put(f, v);
        detail::put(f, static_cast<uint32_t>(p.vertices.size() / kStride));
        detail::put(f, static_cast<uint32_t>(p.indices.size()));
        f.write(reinterpret_cast<const char*>(p.vertices.data()), static_cast<std::streamsize>(p.vertices.size() * sizeof(float)));
        f.write(reinterpret_cast<const char*>(p.indices.data()), static_cast<std::streamsize>(p.indices.size() * sizeof(uint32_t)));
    }
    return static_cast<bool>(f);
}

// False (and `error` set) for a missing, short or malformed file; indices are checked against
// the vertex count so a damaged file can never make the renderer read outside its buffers.
inline bool read(const std::string& path, Model& m, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    char magic[4];
    uint32_t parts = 0;
    if (!f.read(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !detail::get(f, parts) || parts > 4096) {
        error = path + " is not a model of the mesh cache";
        return false;
    }
    for (float& v : m.boundsMin) detail::get(f, v);
    for (float& v : m.boundsMax) detail::get(f, v);
    m.parts.assign(parts, {});
    for (Part& p : m.parts) {
        uint32_t len = 0, nv = 0, ni = 0;
        if (!detail::get(f, len) || len > 1024) break;
        p.texture.resize(len);
        f.read(p.texture.data(), len);
        for (float& v : p.color) detail::get(f, v);
        if (!detail::get(f, nv) || !detail::get(f, ni) || nv > (1u << 24) || ni > (1u << 26)) break;
        p.vertices.resize(static_cast<size_t>(nv) * kStride);
        p.indices.resize(ni);
        f.read(reinterpret_cast<char*>(p.vertices.data()), static_cast<std::streamsize>(p.vertices.size() * sizeof(float)));
        f.read(reinterpret_cast<char*>(p.indices.data()), static_cast<std::streamsize>(p.indices.size() * sizeof(uint32_t)));
        for (uint32_t i : p.indices)
            if (i >= nv) {
                error = path + ": an index points past its part's vertices";
                return false;
            }
    }
    if (!f) {
        error = path + " is cut short";
        return false;
    }
    return true;
}

}  // namespace engine::modelfile
