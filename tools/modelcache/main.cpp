// hexma_modelcache MANIFEST LIBRARY_DIR OUTDIR: converts the furniture models the manifest names
// from the model library's catalogues into the mesh cache (OUTDIR/models/<name>.hxm plus their
// textures) and writes OUTDIR/models/credits.json. Each model is scaled from its catalogue size
// (centimetres) to house units, stood on y = 0 and centred in x and z, simplified where heavy,
// and its textures shrunk. A model whose licence is not CC0 or CC-BY fails the build.
#include <meshoptimizer.h>
#include <stb_image.h>
#include <stb_image_write.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
// Must stand before the include below, which reads it; with the box filter each pixel of a halved
// texture is an average of the pixels it covers.
#define STBIR_DEFAULT_FILTER_DOWNSAMPLE STBIR_FILTER_BOX
#include <stb_image_resize.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "Catalogue.h"
#include "render/ModelFormat.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
namespace mf = engine::modelfile;

namespace modelcache {

// One model of the manifest. The common values are unpacked and checked in main, while `j` keeps
// the whole entry so that convert and lathe can read their optional keys. The crop defaults of -1
// and 2 lie outside 0..1 and so cut nothing.
struct Spec {
    json j;
    std::string name, catalogue, id;
    size_t maxTriangles = 4000;
    float cropMin = -1, cropMax = 2;  // fractions of the height kept (her head from a whole figure)
};

// One record of credits.json. convert and lathe fill it by position, so a change in the order of
// the fields must be made there too.
struct Credit {
    std::string name, title, creator, licence, catalogue, source;
};

// Reads a colour written as "#rrggbb", with alpha 1: "#ff8000" gives about (1, 0.5, 0). Any other
// value, a missing key's null included, gives the fallback.
std::array<float, 4> parseColor(const json& v, std::array<float, 4> fallback) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s.size() == 7 && s[0] == '#') {
            const unsigned long x = std::stoul(s.substr(1), nullptr, 16);
            return {((x >> 16) & 255) / 255.0f, ((x >> 8) & 255) / 255.0f, (x & 255) / 255.0f, 1};
        }
    }
    return fallback;
}

// The licence that covers a model: its own licence file if the folder has one, else the
// catalogue's. Only CC0 and CC-BY (no NC, SA or ND terms) are accepted.
std::string licenceOf(const Catalogue& cat, const std::string& modelPath, std::string& error) {
    // The closing slash keeps a folder such as "chair" from also matching files under "chair2".
    const std::string folder = fs::path(modelPath).parent_path().string() + "/";
    std::string text;
    for (const std::string& f : cat.files()) {
        std::string lower = f;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // The search for "licen" ignores case, and the last match in the zip's order is the one
        // used. A file that cannot be read gives an empty text, which leads on to the catalogue's
        // licence.
        if (f.rfind(folder, 0) == 0 && lower.find("licen") != std::string::npos) text = cat.read(f).value_or("");
    }
    if (text.empty()) text = cat.read("LICENSE.TXT").value_or("");
    auto has = [&](const char* s) { return text.find(s) != std::string::npos; };
    // Refused terms are looked for before the accepted ones, because a text with such terms can
    // name attribution as well. The empty result is what tells convert to stop.
    if (has("NonCommercial") || has("Non-Commercial") || has("ShareAlike") || has("NoDerivs")) {
        error = "its licence has terms beyond attribution";
        return {};
    }
    // Attribution first: attribution licences mention the public domain in their own terms.
    if (has("Attribution 3.0") && has("United States")) return "CC-BY 3.0 US";
    // Tested after the United States form, whose text contains this string too and would otherwise
    // be credited under the wrong name.
    if (has("Attribution 3.0")) return "CC-BY 3.0";
    if (has("Zero") || has("CC0") || has("CC-0") || has("Public Domain") || has("Public domain")) return "CC0 1.0";
    error = "no CC0 or CC-BY licence found for it";
    return {};
}

// The MTL files of the OBJ, read from the zip beside it.
class ZipMaterials : public tinyobj::MaterialReader {
public:
    // Keeps only a reference to the catalogue, which has to outlive the reader.
    ZipMaterials(const Catalogue& c, std::string folder) : cat_(c), folder_(std::move(folder)) {}
    bool operator()(const std::string& matId, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* matMap, std::string* warn, std::string* err) override {
        auto text = cat_.read(folder_ + matId);
        if (!text) {
            // A missing material file goes to the warnings, not to the errors.
            if (warn) *warn += "no material file " + matId + "\n";
            return false;
        }
        std::istringstream in(*text);
        tinyobj::LoadMtl(matMap, materials, &in, warn, err);
        return true;
    }

private:
    const Catalogue& cat_;
    std::string folder_;
};

// How a material's texture is changed on the way: `grey` takes that much of its colour away
// (0..1), `gain` then scales it (grey hair from brown, a paler face).
struct TextureLook {
    // The defaults leave the colours as they are: no grey mixed in and a gain of 1.
    float grey = 0, gain = 1;
    // Lines drawn darker into it (creases of an old face): each a polyline in texture space
    // (0..1, top left origin) with a width (a fraction of the texture's width) and a strength.
    struct Line {
        std::vector<std::array<float, 2>> points;
        float width = 0.004f, dark = 0.3f;
    };
    std::vector<Line> lines;
};

// Darkens the pixels near each line, fading over the line's width.
void drawLines(std::vector<unsigned char>& px, int w, int h, const TextureLook& look) {
    // Each pair of neighbouring points is one segment, so a line with a single point draws
    // nothing. A pixel in reach of two segments is darkened by both.
    for (const TextureLook::Line& l : look.lines)
        for (size_t k = 0; k + 1 < l.points.size(); ++k) {
            const float ax = l.points[k][0] * static_cast<float>(w), ay = l.points[k][1] * static_cast<float>(h);
            const float bx = l.points[k + 1][0] * static_cast<float>(w), by = l.points[k + 1][1] * static_cast<float>(h);
            // The reach is never under half a pixel, so a thin line still marks a small texture:
            // 0.004 of 64 pixels is 0.256 and becomes 0.5.
            const float r = std::max(0.5f, l.width * static_cast<float>(w));
            // Only the box around the segment, widened by its reach and cut to the image, is
            // visited; the cut also keeps the pixel index in range for points outside the texture.
            const int x0 = std::max(0, static_cast<int>(std::min(ax, bx) - r - 1)), x1 = std::min(w - 1, static_cast<int>(std::max(ax, bx) + r + 1));
            const int y0 = std::max(0, static_cast<int>(std::min(ay, by) - r - 1)), y1 = std::min(h - 1, static_cast<int>(std::max(ay, by) + r + 1));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float qx = static_cast<float>(x) + 0.5f - ax, qy = static_cast<float>(y) + 0.5f - ay;
                    const float vx = bx - ax, vy = by - ay;
                    // The place along the segment nearest to the pixel's centre, 0 at its start
                    // and 1 at its end. The clamp rounds off the ends, and the lower limit on the
                    // divisor covers two equal points.
                    const float t = std::clamp((qx * vx + qy * vy) / std::max(1e-6f, vx * vx + vy * vy), 0.0f, 1.0f);
                    const float d = std::hypot(qx - vx * t, qy - vy * t);
                    if (d >= r) continue;
                    // The darkening is full on the line and fades to nothing at distance r: with
                    // dark 0.3 the factor is 0.7 in the middle, 0.85 halfway out and 1 at the
                    // edge.
                    const float k2 = 1.0f - l.dark * (1.0f - d / r);
                    unsigned char* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
                    // Three channels only; alpha is left alone.
                    for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(static_cast<float>(p[c]) * k2);
                }
        }
}

// Decodes a texture from the zip, shrinks it to at most `maxSize` and writes it as PNG.
bool writeTexture(const Catalogue& cat, const std::string& path, const fs::path& out, int maxSize, TextureLook look = {}) {
    auto bytes = cat.read(path);
    if (!bytes) return false;
    int w = 0, h = 0, n = 0;
    // Four channels are asked for whatever the file holds, and the sizes and strides below count
    // on that.
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                              static_cast<int>(bytes->size()), &w, &h, &n, 4);
    if (!px) return false;
    // Both sides are halved together until the larger one fits, which keeps the proportions: 500 x
    // 300 with a limit of 128 goes to 250 x 150 and then 125 x 75. The result can be well under
    // the limit, as 130 gives 65.
    int tw = w, th = h;
    while (tw > maxSize || th > maxSize) tw = std::max(1, tw / 2), th = std::max(1, th / 2);
    std::vector<unsigned char> small(static_cast<size_t>(tw) * static_cast<size_t>(th) * 4);
    stbir_resize_uint8(px, w, h, 0, small.data(), tw, th, 0, 4);
    stbi_image_free(px);
    for (size_t i = 0; i + 3 < small.size(); i += 4) {
        const float r = small[i], g = small[i + 1], b = small[i + 2];
        // The brightness of the pixel, worked out from the unchanged channels before put
        // overwrites them.
        const float l = 0.3f * r + 0.59f * g + 0.11f * b;
        auto put = [&](size_t k, float c) {
            // Moves the channel towards the brightness by `grey`, then scales it. For a pixel
            // (200, 100, 50) the brightness is 124.5, so with grey 0.5 and gain 1 the red becomes
            // 162.
            small[i + k] = static_cast<unsigned char>(std::clamp((c + (l - c) * look.grey) * look.gain, 0.0f, 255.0f));
        };
        put(0, r), put(1, g), put(2, b);
        small[i + 3] = 255;  // drawn opaque
    }
    // Drawn after the shrink and the colour change, so that line widths are fractions of the final
    // texture and the averaging cannot blur them.
    drawLines(small, tw, th, look);
    return stbi_write_png(out.string().c_str(), tw, th, 4, small.data(), tw * 4) != 0;
}

// A material's texture inside the zip: as written, by its file name in the model's folder
// (some files name the author's own disk), or the folder's only image.
std::string textureIn(const Catalogue& cat, const std::string& folder, const std::string& name) {
    if (cat.read(folder + name)) return folder + name;
    const std::string base = fs::path(name).filename().string();
    if (cat.read(folder + base)) return folder + base;
    std::string only;
    int images = 0;
    for (const std::string& f : cat.files()) {
        // Only files directly in the folder count; the second test passes over those in its
        // subfolders.
        if (f.rfind(folder, 0) != 0 || f.find('/', folder.size()) != std::string::npos) continue;
        const std::string ext = fs::path(f).extension().string();
        if (ext == ".jpg" || ext == ".png" || ext == ".jpeg" || ext == ".JPG" || ext == ".PNG") only = f, ++images;
    }
    // With no image or several there is nothing to choose by, so the path as written is returned.
    // It could not be read above, so writeTexture fails on it and the part keeps its plain colour.
    return images == 1 ? only : folder + name;
}

// The result for one Spec. sourceTriangles counts what was left after the crop but before the
// simplifying, for the summary at the end of main.
struct Built {
    mf::Model model;
    Credit credit;
    size_t sourceTriangles = 0;
};

// Turns one catalogue entry into a model: check the licence, read the OBJ, gather its triangles by
// material, scale and crop them, build one indexed part for each material, then simplify and set
// the bounds. Textures are written to outDir on the way, but the model itself is written by the
// caller. On false, `error` says why.
bool convert(const Spec& s, const Catalogue& cat, const fs::path& outDir, float unit, int maxTexture, Built& out,
             std::string& error) {
    const Entry* e = cat.find(s.id);
    if (!e) {
        error = "the catalogue " + s.catalogue + " has no entry " + s.id;
        return false;
    }
    // Comes before the geometry and the textures, so a model with a refused licence leaves no
    // files of its own.
    const std::string licence = licenceOf(cat, e->model, error);
    if (licence.empty()) return false;
    auto objText = cat.read(e->model);
    if (!objText) {
        error = "the catalogue has no file " + e->model;
        return false;
    }
    const std::string folder = fs::path(e->model).parent_path().string() + "/";
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    std::istringstream in(*objText);
    ZipMaterials mats(cat, folder);
    // The last argument asks for triangulation, which is why the indices can be read in threes
    // below.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, &mats, true)) {
        error = "cannot read " + e->model + ": " + err;
        return false;
    }
    // Faces by material, positions turned by the entry's rotation.
    // The library is right-handed and the engine left-handed: x is mirrored (the front stays
    // towards +z) and each face's corners are taken in the opposite order to keep its side.
    auto rot = [&](float x, float y, float z) -> std::array<float, 3> {
        if (e->rotation.empty()) return {-x, y, z};
        const auto& r = e->rotation;
        return {-(r[0] * x + r[1] * y + r[2] * z), r[3] * x + r[4] * y + r[5] * z, r[6] * x + r[7] * y + r[8] * z};
    };
    // Key -1 gathers the faces without a material. The map is ordered, so parts and texture
    // numbers come out in the same order on every run.
    std::map<int, std::vector<float>> byMaterial;  // unindexed vertices, 8 floats each
    float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
    for (const auto& sh : shapes) {
        const auto& idx = sh.mesh.indices;
        for (size_t f = 0; f + 2 < idx.size(); f += 3) {
            const int mat = sh.mesh.material_ids.empty() ? -1 : sh.mesh.material_ids[f / 3];
            if (mat >= 0 && materials[static_cast<size_t>(mat)].dissolve < 0.3f) continue;  // glass panes
            std::array<float, 3> p[3], n[3];
            float uv[3][2];
            bool haveN = true;
            for (int k = 0; k < 3; ++k) {
                const tinyobj::index_t ix = idx[f + static_cast<size_t>(k)];
                const size_t vi = static_cast<size_t>(ix.vertex_index) * 3;
                p[k] = rot(attrib.vertices[vi], attrib.vertices[vi + 1], attrib.vertices[vi + 2]);
                if (ix.normal_index >= 0) {
                    const size_t ni = static_cast<size_t>(ix.normal_index) * 3;
                    n[k] = rot(attrib.normals[ni], attrib.normals[ni + 1], attrib.normals[ni + 2]);
                } else {
                    haveN = false;
                }
                // Stays at 0, 0 for a corner without texture coordinates.
                uv[k][0] = uv[k][1] = 0;
                if (ix.texcoord_index >= 0) {
                    const size_t ti = static_cast<size_t>(ix.texcoord_index) * 2;
                    uv[k][0] = attrib.texcoords[ti];
                    uv[k][1] = attrib.texcoords[ti + 1];
                }
            }
            // One corner without a normal is enough for all three to be replaced. The length does
            // not matter here, because normals are brought to length 1 after the scaling.
            if (!haveN) {  // a flat normal from the face
                const float ax = p[1][0] - p[0][0], ay = p[1][1] - p[0][1], az = p[1][2] - p[0][2];
                const float bx = p[2][0] - p[0][0], by = p[2][1] - p[0][1], bz = p[2][2] - p[0][2];
                std::array<float, 3> c{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
                for (auto& q : n) q = c;
            }
            auto& vs = byMaterial[mat];
            for (int k = 0; k < 3; ++k) {
                // Bounds of the turned but unscaled model. Skipped panes are not in them, so the
                // catalogue size is fitted to the faces that are kept.
                for (int a = 0; a < 3; ++a) mn[a] = std::min(mn[a], p[k][static_cast<size_t>(a)]), mx[a] = std::max(mx[a], p[k][static_cast<size_t>(a)]);
                vs.insert(vs.end(), {p[k][0], p[k][1], p[k][2], n[k][0], n[k][1], n[k][2], uv[k][0], uv[k][1]});
            }
        }
    }
    if (byMaterial.empty()) {
        error = e->model + " has no faces";
        return false;
    }
    // Catalogue size (x width, y height, z depth) in house units.
    const float target[3] = {e->width * 0.01f / unit, e->height * 0.01f / unit, e->depth * 0.01f / unit};
    float scale[3], offset[3];
    // Each axis gets its own scale, so the model fills its catalogue size exactly. An x range of
    // -30 to 50 with a target of 2 gives scale 0.025 and offset -0.25, hence -1 to 1; y is moved
    // by its minimum instead, so it starts at 0.
    for (int a = 0; a < 3; ++a) {
        // The lower limit keeps a model that is flat along an axis from dividing by zero.
        const float extent = std::max(1e-6f, mx[a] - mn[a]);
        scale[a] = target[a] / extent;
        offset[a] = a == 1 ? -mn[a] * scale[a] : -(mn[a] + mx[a]) * 0.5f * scale[a];
    }
    // The crop fractions become heights in house units: a minY of 0.8 on a model 4 units high cuts
    // at 3.2.
    const float cropLo = s.cropMin * target[1], cropHi = s.cropMax * target[1];
    // False for the default limits, and then neither the cut nor the centring at the end takes
    // place.
    const bool cropped = s.cropMin > 0 || s.cropMax < 1;
    out.model = {};
    out.sourceTriangles = 0;
    float bmn[3] = {1e30f, 1e30f, 1e30f}, bmx[3] = {-1e30f, -1e30f, -1e30f};
    int texIndex = 0;
    // `tints` replaces the colour of single materials by name, while `tint` is multiplied into all
    // of them.
    const json tints = s.j.value("tints", json::object());
    const std::array<float, 4> tintAll = parseColor(s.j.value("tint", json()), {1, 1, 1, 1});
    for (auto& [mat, vs] : byMaterial) {
        const tinyobj::material_t* m = mat >= 0 ? &materials[static_cast<size_t>(mat)] : nullptr;
        // Scale, stand on the floor, centre; normals by the inverse scale.
        std::vector<float> kept;
        // 24 floats are one triangle, three vertices of 8 floats each.
        for (size_t i = 0; i + 24 <= vs.size(); i += 24) {
            float cy = 0;
            for (int k = 0; k < 3; ++k) cy += vs[i + static_cast<size_t>(k) * 8 + 1] * scale[1] + offset[1];
            cy /= 3;
            // A triangle is kept or dropped whole by the height of its middle, so the edge of the
            // cut follows the mesh and can lie a little off the limit.
            if (cropped && (cy < cropLo || cy > cropHi)) continue;
            for (int k = 0; k < 3; ++k) {
                const float* v = &vs[i + static_cast<size_t>(k) * 8];
                // Dividing by the scale keeps a normal square to its surface when the axes are
                // scaled differently: after doubling only y, a normal of equal x and y leans to x
                // by 2 to 1.
                float nx = v[3] / scale[0], ny = v[4] / scale[1], nz = v[5] / scale[2];
                const float len = std::max(1e-12f, std::sqrt(nx * nx + ny * ny + nz * nz));
                // A cropped part is lowered by cropLo, so that the height of the cut becomes y =
                // 0.
                kept.insert(kept.end(), {v[0] * scale[0] + offset[0], v[1] * scale[1] + offset[1] - (cropped ? cropLo : 0.0f),
                                         v[2] * scale[2] + offset[2], nx / len, ny / len, nz / len, v[6], v[7]});
            }
        }
        // A material that lies wholly outside the crop gives no part.
        if (kept.empty()) continue;
        out.sourceTriangles += kept.size() / 24;
        // Index the triangle soup.
        const size_t count = kept.size() / mf::kStride;
        std::vector<unsigned int> remap(count);
        // Vertices are merged only when all their floats are equal, so corners with different
        // normals or texture coordinates stay apart. The count relies on mf::kStride being the 8
        // floats stored above.
        const size_t unique = meshopt_generateVertexRemap(remap.data(), nullptr, count, kept.data(), count, sizeof(float) * mf::kStride);
        mf::Part part;
        part.vertices.resize(unique * mf::kStride);
        part.indices.resize(count);
        meshopt_remapVertexBuffer(part.vertices.data(), kept.data(), count, sizeof(float) * mf::kStride, remap.data());
        meshopt_remapIndexBuffer(part.indices.data(), nullptr, count, remap.data());
        // Colour and texture.
        std::array<float, 4> color{1, 1, 1, 1};
        // The material's own colour comes first, a tint by name replaces it, and the common tint
        // is multiplied in last.
        if (m) color = {m->diffuse[0], m->diffuse[1], m->diffuse[2], 1};
        if (m && tints.contains(m->name)) color = parseColor(tints[m->name], color);
        for (int k = 0; k < 3; ++k) color[static_cast<size_t>(k)] *= tintAll[static_cast<size_t>(k)];
        if (m && !m->diffuse_texname.empty()) {
            const std::string texFile = s.name + "_" + std::to_string(texIndex) + ".png";
            TextureLook look;
            // value() returns a copy; binding it to a const reference keeps it alive for the whole
            // if.
            if (const json& looks = s.j.value("textureLooks", json::object()); looks.contains(m->name)) {
                const json& lk = looks[m->name];
                look.grey = lk.value("grey", 0.0f);
                look.gain = lk.value("gain", 1.0f);
                for (const json& ln : lk.value("lines", json::array())) {
                    TextureLook::Line line;
                    line.width = ln.value("width", 0.004f);
                    line.dark = ln.value("dark", 0.3f);
                    for (const json& pt : ln.value("points", json::array())) line.points.push_back({pt[0].get<float>(), pt[1].get<float>()});
                    look.lines.push_back(std::move(line));
                }
            }
            // When the texture cannot be found or written the part keeps its colour and the model
            // still succeeds. The number moves on only after a success, so the file names run
            // without gaps.
            if (writeTexture(cat, textureIn(cat, folder, m->diffuse_texname), outDir / texFile,
                             s.j.value("maxTextureSize", maxTexture), look)) {
                part.texture = texFile;
                ++texIndex;
                // Library colours of textured parts are often black or grey placeholders.
                if (color[0] + color[1] + color[2] < 0.3f) color = {tintAll[0], tintAll[1], tintAll[2], 1};
            }
        }
        part.color = color;
        out.model.parts.push_back(std::move(part));
    }
    if (out.model.parts.empty()) {
        error = "nothing of " + e->model + " is left after the crop";
        return false;
    }
    // The bounds are the full model's (a simplified handle must not shrink what it stands for).
    for (const mf::Part& p : out.model.parts)
        for (size_t i = 0; i < p.vertices.size(); i += mf::kStride)
            for (int a = 0; a < 3; ++a)
                bmn[a] = std::min(bmn[a], p.vertices[i + static_cast<size_t>(a)]), bmx[a] = std::max(bmx[a], p.vertices[i + static_cast<size_t>(a)]);
    // Simplify heavy models, each part by the same ratio.
    const size_t tris = out.model.triangles();
    if (tris > s.maxTriangles) {
        // The budget is shared out by size: 10000 triangles with a limit of 4000 give 0.4, so a
        // part of 3000 indices aims at 1200.
        const float ratio = static_cast<float>(s.maxTriangles) / static_cast<float>(tris);
        for (mf::Part& p : out.model.parts) {
            // Rounded down to whole triangles and never under one.
            const size_t goal = std::max<size_t>(3, static_cast<size_t>(static_cast<float>(p.indices.size()) * ratio) / 3 * 3);
            std::vector<uint32_t> dst(p.indices.size());
            const size_t nv = p.vertices.size() / mf::kStride, stride = sizeof(float) * mf::kStride;
            // The error the simplifier may accept (of the part's size) grows until it meets the
            // budget: a small limit alone stopped most models far above theirs. The edge
            // collapses keep the shape and seams; the sloppy pass only where they cannot get there.
            size_t n = p.indices.size();
            // Stops at the first limit that comes within a quarter of the goal: for 1200 indices,
            // 1500 or fewer will do.
            for (const float limit : {0.02f, 0.05f, 0.1f}) {
                // Each try starts again from the part's full indices and overwrites dst, so the
                // errors of earlier tries do not add up.
                n = meshopt_simplify(dst.data(), p.indices.data(), p.indices.size(), p.vertices.data(), nv, stride, goal, limit);
                if (n <= goal + goal / 4) break;
            }
            for (const float limit : {0.05f, 0.1f}) {
                // The rougher pass runs only while the part has more than twice its goal, 2400
                // indices in the same example.
                if (n <= goal * 2) break;
                n = meshopt_simplifySloppy(dst.data(), p.indices.data(), p.indices.size(), p.vertices.data(), nv, stride, goal, limit);
            }
            dst.resize(n);
            p.indices = std::move(dst);
            // Drop the vertices nothing refers to any more.
            std::vector<float> verts(p.vertices.size());
            // Also rewrites the indices in place to match the new vertex order, so the two must be
            // stored together.
            const size_t kept = meshopt_optimizeVertexFetch(verts.data(), p.indices.data(), p.indices.size(), p.vertices.data(),
                                                            p.vertices.size() / mf::kStride, sizeof(float) * mf::kStride);
            verts.resize(kept * mf::kStride);
            p.vertices = std::move(verts);
        }
        // Simplifying can leave a part with no triangles at all, and such a part is not kept.
        std::erase_if(out.model.parts, [](const mf::Part& p) { return p.indices.empty(); });
    }
    if (cropped) {  // a cut-out part (a head) is centred on itself, its origin on the cut
        const float cx = 0.5f * (bmn[0] + bmx[0]), cz = 0.5f * (bmn[2] + bmx[2]);
        for (mf::Part& p : out.model.parts)
            for (size_t i = 0; i < p.vertices.size(); i += mf::kStride) p.vertices[i] -= cx, p.vertices[i + 2] -= cz;
        // The bounds move with the vertices. y needs no shift, since cropLo was taken off earlier.
        bmn[0] -= cx, bmx[0] -= cx, bmn[2] -= cz, bmx[2] -= cz;
    }
    for (int a = 0; a < 3; ++a) out.model.boundsMin[static_cast<size_t>(a)] = bmn[a], out.model.boundsMax[static_cast<size_t>(a)] = bmx[a];
    out.credit = {s.name, e->name, e->creator, licence, cat.name(), e->model};
    return true;
}

// A model of our own: a surface of revolution around y from a profile of [radius, height]
// points (bottom to top), squashed in z by `depth`, copied to each of `offsets` (a pair of eyes).
bool lathe(const Spec& s, Built& out, std::string& error) {
    // Lengths in the profile and the offsets are used as they stand; the unit scale applied in
    // convert plays no part here.
    const json& l = s.j["lathe"];
    const json profile = l.value("profile", json::array());
    if (profile.size() < 2) {
        error = "a lathe needs a profile of two points or more";
        return false;
    }
    // Fewer than three segments would enclose no volume.
    const int segments = std::max(3, l.value("segments", 16));
    const float depth = l.value("depth", 1.0f), uRepeat = l.value("uRepeat", 1.0f), vRepeat = l.value("vRepeat", 1.0f);
    std::vector<std::array<float, 2>> pts;
    for (const json& p : profile) pts.push_back({p[0].get<float>(), p[1].get<float>()});
    // The length of the profile up to each point, from which the v coordinate is taken so that a
    // texture is spread evenly. Points (0, 0), (3, 4), (3, 9) give 0, 5, 10 and so v of 0, 0.5 and
    // 1.
    std::vector<float> along(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + std::hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1]);
    // Without offsets there is one copy, at the origin.
    json offsets = l.value("offsets", json::array({json::array({0, 0, 0})}));
    mf::Part part;
    part.color = parseColor(l.value("color", json()), {1, 1, 1, 1});
    for (const json& o : offsets) {
        const float ox = o[0], oy = o[1], oz = o[2];
        // The number of this copy's first vertex; indices are counted from it so that a second
        // copy does not refer to the first.
        const uint32_t base = static_cast<uint32_t>(part.vertices.size() / mf::kStride);
        for (size_t i = 0; i < pts.size(); ++i) {
            // The profile's outward normal from its neighbours.
            const auto& a = pts[i == 0 ? 0 : i - 1];
            const auto& b = pts[i + 1 < pts.size() ? i + 1 : i];
            // The direction between the neighbours turned by a quarter: a wall going straight up,
            // (0, 1), gives (1, 0), away from the axis. It points outwards only while the profile
            // runs from bottom to top.
            float nr = b[1] - a[1], ny = -(b[0] - a[0]);
            const float nl = std::max(1e-6f, std::hypot(nr, ny));
            nr /= nl, ny /= nl;
            // Runs one step past the last segment, so the first column is repeated at the same
            // place with u at uRepeat. Without the copy the last strip would run the texture
            // backwards.
            for (int k = 0; k <= segments; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(segments), ang = t * 6.2831853f;
                const float c = std::cos(ang), sn = std::sin(ang);
                // z is divided by depth because the positions are multiplied by it, the same
                // inverse rule as for normals in convert.
                float nx = nr * sn, nz = nr * c / depth, nyy = ny;
                const float len = std::max(1e-6f, std::sqrt(nx * nx + nyy * nyy + nz * nz));
                part.vertices.insert(part.vertices.end(), {ox + pts[i][0] * sn, oy + pts[i][1], oz + pts[i][0] * c * depth,
                                                           nx / len, nyy / len, nz / len, t * uRepeat,
                                                           along[i] / std::max(1e-6f, along.back()) * vRepeat});
            }
        }
        const uint32_t ring = static_cast<uint32_t>(segments + 1);
        for (uint32_t i = 0; i + 1 < pts.size(); ++i)
            for (uint32_t k = 0; k < static_cast<uint32_t>(segments); ++k) {
                // a and b are neighbours on one ring, c and d the points above them. With 16
                // segments a ring has 17 vertices, so the first quad is 0, 1, 17, 18 and gives the
                // triangles 0, 17, 1 and 1, 17, 18.
                const uint32_t a = base + i * ring + k, b = a + 1, c = a + ring, d = c + 1;
                part.indices.insert(part.indices.end(), {a, c, b, b, c, d});
            }
    }
    out.model = {};
    float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < part.vertices.size(); i += mf::kStride)
        for (size_t a = 0; a < 3; ++a) mn[a] = std::min(mn[a], part.vertices[i + a]), mx[a] = std::max(mx[a], part.vertices[i + a]);
    for (size_t a = 0; a < 3; ++a) out.model.boundsMin[a] = mn[a], out.model.boundsMax[a] = mx[a];
    out.sourceTriangles = part.indices.size() / 3;
    out.model.parts.push_back(std::move(part));
    out.credit = {s.name, l.value("title", s.name), "Hexma developers", "this project's licence", "ours", "lathe profile in models.json"};
    return true;
}

}  // namespace modelcache

// Reads the manifest, converts its models on a few threads and reports the result. The exit code
// is 2 for wrong arguments and 1 for a bad manifest or a failed model.
int main(int argc, char** argv) {
    using namespace modelcache;
    if (argc != 4) {
        std::fprintf(stderr, "usage: hexma_modelcache MANIFEST LIBRARY_DIR OUTDIR\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    json manifest;
    try {
        std::ifstream f(argv[1]);
        manifest = json::parse(f);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "hexma_modelcache: %s: %s\n", argv[1], ex.what());
        return 1;
    }
    const fs::path library(argv[2]), out = fs::path(argv[3]) / "models";
    std::error_code ec;
    fs::create_directories(out, ec);
    const float unit = manifest.value("unitMetres", 0.4375f);
    // The default limit for all models; an entry's own maxTextureSize takes its place in convert.
    const int maxTexture = manifest.value("maxTextureSize", 128);
    std::vector<Spec> specs;
    for (const json& m : manifest.value("models", json::array())) {
        Spec s;
        s.j = m;
        s.name = m.value("name", std::string());
        s.catalogue = m.value("catalogue", std::string());
        s.id = m.value("id", std::string());
        s.maxTriangles = m.value("maxTriangles", static_cast<size_t>(4000));
        if (m.contains("crop")) {
            s.cropMin = m["crop"].value("minY", -1.0f);
            s.cropMax = m["crop"].value("maxY", 2.0f);
        }
        // Checked before a thread is started, so an incomplete entry ends the run before a model
        // is converted.
        if (s.name.empty() || (!m.contains("lathe") && (s.catalogue.empty() || s.id.empty()))) {
            std::fprintf(stderr, "hexma_modelcache: every model needs a name and a catalogue and id, or a lathe\n");
            return 1;
        }
        specs.push_back(std::move(s));
    }
    // Both lists get their full size here and are not resized while the threads run. A worker
    // writes only to the slot of the index it took, so no lock is needed.
    std::vector<Built> built(specs.size());
    std::vector<std::string> errors(specs.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        std::map<std::string, std::unique_ptr<Catalogue>> open;  // libzip handles are per thread
        // Taking the index and moving the counter on is one atomic step, so no two workers get the
        // same model, and a free worker simply takes the next one.
        for (size_t i; (i = next++) < specs.size();) {
            const Spec& s = specs[i];
            if (s.j.contains("lathe")) {
                if (lathe(s, built[i], errors[i]) && !engine::modelfile::write((out / (s.name + ".hxm")).string(), built[i].model))
                    errors[i] = "cannot write " + (out / (s.name + ".hxm")).string();
                continue;
            }
            // A catalogue is opened once in each worker and then reused. A failed open leaves a
            // null pointer, so the next model from it tries again and gets an error message of its
            // own.
            auto& cat = open[s.catalogue];
            if (!cat) cat = Catalogue::open((library / (s.catalogue + ".sh3f")).string(), errors[i]);
            if (!cat) continue;
            if (convert(s, *cat, out, unit, maxTexture, built[i], errors[i]) &&
                !engine::modelfile::write((out / (s.name + ".hxm")).string(), built[i].model))
                errors[i] = "cannot write " + (out / (s.name + ".hxm")).string();
        }
    };
    // hardware_concurrency may return 0 when the number is unknown, hence the lower limit of one
    // thread.
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    // The results may be read only after all workers have finished.
    for (auto& t : pool) t.join();
    int failed = 0;
    json credits = json::array();
    size_t tris = 0, source = 0;
    // Goes by manifest order, not by the order in which the workers finished, so the credits come
    // out the same on each run. Every failed model is reported, not just the first.
    for (size_t i = 0; i < specs.size(); ++i) {
        if (!errors[i].empty()) {
            std::fprintf(stderr, "hexma_modelcache: %s: %s\n", specs[i].name.c_str(), errors[i].c_str());
            ++failed;
            continue;
        }
        const Credit& c = built[i].credit;
        credits.push_back({{"name", c.name}, {"title", c.title}, {"creator", c.creator}, {"licence", c.licence},
                           {"catalogue", c.catalogue}, {"source", c.source}});
        tris += built[i].model.triangles();
        source += built[i].sourceTriangles;
    }
    // One failure is enough to leave credits.json unwritten, although the models that succeeded
    // are already in the output folder.
    if (failed) return 1;
    std::ofstream(out / "credits.json") << credits.dump(1) << "\n";
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("hexma_modelcache: %zu models, %zu triangles (from %zu) in %.1f s on %u threads\n", specs.size(), tris, source,
                secs, threads);
    return 0;
}
