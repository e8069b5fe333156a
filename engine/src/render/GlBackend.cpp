// OpenGL 3.3 core (or, with HEXMA_GLES, OpenGL ES 3.0) renderer: sky, lit primitives with fog per pixel, particles, the 2D overlay.
// Shaders are written once and compiled as GLSL 3.30 core here; swapping the #version line
// (kGlslHeader) makes them valid GLSL ES 3.00 for phones.
#ifdef HEXMA_GLES
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "GlBackend.h"
#include "Meshes.h"
#include "ModelFormat.h"
#include "TextAtlas.h"
#include "engine/core/Log.h"
#include "engine/core/Overlay.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

namespace {

#ifdef HEXMA_GLES
constexpr const char* kGlslHeader = "#version 300 es\nprecision highp float;\n";
#else
constexpr const char* kGlslHeader = "#version 330 core\nprecision highp float;\n";
#endif

constexpr const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;   // merged static meshes carry their colour per vertex
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
invariant gl_Position;  // the depth pass and the shaded pass must land on the same depths
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

// Fog is computed per fragment from the view-space distance (per-vertex fog is wrong on big
// triangles such as a floor). The mode is compiled in (FOG_MODE): a software rasteriser runs both
// sides of a branch on a uniform, so each mode gets its own program.
constexpr const char* kFogFs = R"(
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
vec3 applyFog(vec3 c, float dist) {
#if FOG_MODE == 0
    return c;
#else
#if FOG_MODE == 1
    float f = clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
#elif FOG_MODE == 2
    float f = exp(-uFogParams.z * dist);
#else
    float d = uFogParams.z * dist;
    float f = exp(-d * d);
#endif
    return mix(uFogColor, c, f);
#endif
}
)";

// Variants are compiled in: LAMPS (0..4 lamps), HAS_TEX, WORLD_UV (texture laid by world
// position, one texture repeat every uTiling units, projected along the face's main axis), UNLIT.
constexpr const char* kLitFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec3 uEye;        // the camera in the world: fog by distance, one varying fewer than a view position
uniform vec4 uColor;
uniform float uTiling;
uniform vec3 uTint;
uniform sampler2D uTex;
uniform vec3 uAmbient;
uniform vec3 uSunDir;     // direction the light travels
uniform vec3 uSunColor;
uniform vec4 uLampPos[4];   // xyz, range
uniform vec4 uLampColor[4]; // rgb * intensity
uniform vec4 uLampDir[4];   // spot axis, cos(half angle); -2 for point lights, whose cone test then always passes
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor;
#if HAS_TEX
#if WORLD_UV
    vec3 an = abs(vNormal);
    vec2 uv = an.y > max(an.x, an.z) ? vWorld.xz : (an.x > an.z ? vWorld.zy : vWorld.xy);
    uv /= uTiling;
#else
    vec2 uv = vUv;
#endif
    base *= texture(uTex, vec2(uv.x, 1.0 - uv.y));
#endif
    vec3 c = base.rgb;
#if !UNLIT
    // Two-sided lighting: a face seen from behind is lit as the side it shows (models of the
    // library are often one sheet, or carry both sides of a surface).
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
    for (int i = 0; i < LAMPS; ++i) {
        vec3 d = uLampPos[i].xyz - vWorld;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float att = clamp(1.0 - dist / uLampPos[i].w, 0.0, 1.0);
        att *= att;
        // No branch: a software rasteriser would run both sides anyway.
        att *= smoothstep(uLampDir[i].w, uLampDir[i].w + 0.05, dot(-l, uLampDir[i].xyz));
        light += uLampColor[i].rgb * att * max(dot(n, l), 0.0);
    }
    c *= light * uTint;
#endif
#if GLOW
    // Saturated colours shine (a red eye in the dark); greys stay as they are.
    float hi = max(c.r, max(c.g, c.b)), lo = min(c.r, min(c.g, c.b));
    c *= 1.0 + 3.0 * (hi - lo) / max(hi, 1e-4);
#endif
    fragColor = vec4(applyFog(c, distance(vWorld, uEye)), base.a);
}
)";

// The sky: a full-screen triangle; each pixel's view ray picks the gradient colour.
constexpr const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
constexpr const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6)) : mix(uHorizon, uBottom, pow(-dir.y, 0.4));
    fragColor = vec4(c, 1.0);
}
)";

// Particles: camera-facing quads with a soft round edge, fogged like everything else.
constexpr const char* kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uView;
out vec2 vUv;
out vec4 vColor;
out vec3 vViewPos;
void main() {
    vUv = aUv;
    vColor = aColor;
    vViewPos = (uView * vec4(aPos, 1.0)).xyz;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
constexpr const char* kParticleFs = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vViewPos;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = vColor.a * (1.0 - smoothstep(0.6, 1.0, r));
    fragColor = vec4(applyFog(vColor.rgb, length(vViewPos)), a);
}
)";

// The overlay: window pixels, a texture (white for plain quads) or the font atlas (alpha only).
constexpr const char* kOverlayVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
constexpr const char* kOverlayFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = uAlphaOnly != 0 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

GLuint compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint program(const char* vs, const char* fs, bool fog, std::string& error, const std::string& defines = "") {
    std::string v = std::string(kGlslHeader) + defines + vs;
    std::string f = std::string(kGlslHeader) + defines + (fog ? kFogFs : "") + fs;
    GLuint a = compile(GL_VERTEX_SHADER, v, error);
    if (!a) return 0;
    GLuint b = compile(GL_FRAGMENT_SHADER, f, error);
    if (!b) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, a);
    glAttachShader(p, b);
    glLinkProgram(p);
    glDeleteShader(a);
    glDeleteShader(b);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        return 0;
    }
    return p;
}

glm::vec3 gv(Vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// World matrix from position, rotation and scale, using the engine's own rotation of the axes.
glm::mat4 poseMatrix(Vec3 pos, Quat q, Vec3 s) {
    Vec3 x = q * Vec3::right(), y = q * Vec3::up(), z = q * Vec3::forward();
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(gv(x) * s.x, 0);
    m[1] = glm::vec4(gv(y) * s.y, 0);
    m[2] = glm::vec4(gv(z) * s.z, 0);
    m[3] = glm::vec4(gv(pos), 1);
    return m;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    void release() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
        vao = vbo = ibo = 0;
        count = 0;
    }
};

// A model of the mesh cache on the GPU: one mesh per part, with the part's texture and colour;
// the CPU copy stays for merging static instances.
struct GpuModel {
    struct Part {
        GpuMesh mesh;
        GLuint tex = 0;
        std::string texture;
        Color color;
    };
    bool ok = false;
    modelfile::Model data;
    std::vector<Part> parts;
    glm::vec3 boundsMin{-0.5f}, boundsMax{0.5f};
};

// Local bounds of the primitive meshes (see Meshes.h).
void primitiveBounds(Primitive p, glm::vec3& mn, glm::vec3& mx) {
    switch (p) {
        case Primitive::Capsule:
        case Primitive::Cylinder: mn = {-0.5f, -1, -0.5f}, mx = {0.5f, 1, 0.5f}; break;
        case Primitive::Plane: mn = {-5, 0, -5}, mx = {5, 0, 5}; break;
        case Primitive::Quad: mn = {-0.5f, -0.5f, 0}, mx = {0.5f, 0.5f, 0}; break;
        default: mn = glm::vec3(-0.5f), mx = glm::vec3(0.5f); break;
    }
}

// The six planes of a view-projection matrix (GL clip space), normalised, pointing inwards.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
            r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) planes[i] = p[i] / glm::length(glm::vec3(p[i]));
    }
    bool seesSphere(glm::vec3 c, float r) const {
        for (const glm::vec4& pl : planes)
            if (glm::dot(glm::vec3(pl), c) + pl.w < -r) return false;
        return true;
    }
    bool seesBox(glm::vec3 mn, glm::vec3 mx) const {
        for (const glm::vec4& pl : planes) {
            const glm::vec3 far(pl.x >= 0 ? mx.x : mn.x, pl.y >= 0 ? mx.y : mn.y, pl.z >= 0 ? mx.z : mn.z);
            if (glm::dot(glm::vec3(pl), far) + pl.w < 0) return false;
        }
        return true;
    }
};

// Static renderers merged into one draw per texture and neighbourhood: vertices in world space
// with their colour. Each member's pose, colour and texture are remembered, so a member that
// changes after all is noticed and its batch rebuilt.
struct Batch {
    struct Member {
        const MeshRenderer* renderer;
        uint64_t poseVersion;
        Color color, tint;
        std::string texture;
    };
    GpuMesh mesh;
    GLuint tex = 0;
    float tiling = 0;
    bool unlit = false, cull = false;  // cull: only boxes and planes, whose back faces never show
    bool small = false;                // only small props: not drawn beyond kSmallPropDistance
    glm::vec3 boundsMin{0}, boundsMax{0};
    std::vector<Member> members;
    // Occlusion: whether any of it passed the depth test when last drawn (or its box, while it
    // was hidden), asked of GL one frame late so the drawing never waits for the answer.
    GLuint query = 0;
    bool queried = false, occluded = false;
    unsigned lastFrame = 0;  // the frame it was last in view
};

// Props smaller than this (units, across their bounds) are not drawn beyond kSmallPropDistance:
// in the house's dark and fog they are gone by then, and there are many of them.
constexpr float kSmallProp = 1.2f, kSmallPropDistance = 20.0f;

struct LitProgram {
    GLuint id = 0;
    GLint model = -1, normalMat = -1, viewProj = -1, eye = -1, color = -1, tint = -1, tex = -1, ambient = -1,
          sunDir = -1, sunColor = -1, lampPos = -1, lampColor = -1, lampDir = -1, fogColor = -1, fogParams = -1,
          tiling = -1;
    unsigned frame = ~0u;  // the frame whose shared uniforms it holds
    unsigned lamps = ~0u;  // which of that frame's lamps it holds (a bit each)
};

struct OverlayVertex {
    float x, y, u, v, r, g, b, a;
};

class GlBackend final : public RenderSystem::Backend {
public:
    std::string assets, cache;
    GLuint sky = 0, overlay = 0;
    std::unordered_map<int, LitProgram> litPrograms;  // by compiled-in features, see litProgram()
    std::array<GLuint, 4> particlePrograms{};         // by fog mode
    // This frame's camera, lights and fog, given to each lit program the first time it is used.
    struct Frame {
        const RenderSettings* set = nullptr;
        glm::mat4 vp{1.0f};
        glm::vec3 eye{0};
        glm::vec3 ambient{0.25f}, sunDir{0, -1, 0}, sunColor{0};
        int fogMode = 0, lampCount = 0;
        int lampsPerDraw = 4;  // the most lamps one draw is shaded with (the quality level)
        glm::vec4 lampPos[4]{}, lampColor[4]{}, lampDir[4]{};
    } frame;
    unsigned frameNo = 0;
    // GL state already set during the scene pass (repeated binds are skipped).
    GLuint curProgram = 0, curVao = 0, curTex = 0;
    bool cullOn = false;
    std::array<GpuMesh, 6> meshes{};
    std::array<MeshData, 6> primitiveData{};                  // CPU copies, for merging
    std::unordered_map<std::string, GpuModel> models;        // by cached model name
    std::vector<Batch> batches;
    uint64_t batchedGeneration = ~0ull;                       // the renderer set the batches were made from
    std::vector<const MeshRenderer*> unbatched;               // drawn one by one
    GLuint emptyVao = 0;
    GLuint dynVao = 0, dynVbo = 0;  // overlay and particle vertices, rewritten each frame
    GLuint white = 0;
    TextAtlas font;
    GLuint fontTex = 0;
    std::unordered_map<std::string, GLuint> textures;    // scene textures: mipmapped, repeating
    std::unordered_map<std::string, GLuint> uiTextures;  // overlay images: clamped, no mipmaps
    // Below High, scene textures are read from the one nearest mip level (bilinear, not
    // trilinear): in software GL the second level's reads cost about as much as all the rest of
    // the texturing.
    GLuint nearestMipSampler = 0;
    // Scaled scene target for the lower quality levels.
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboW = 0, fboH = 0;
    std::vector<OverlayVertex> verts;
    std::vector<float> pverts;

    ~GlBackend() override {
        for (auto& m : meshes) m.release();
        for (auto& [n, m] : models)
            for (auto& part : m.parts) part.mesh.release();
        for (auto& b : batches) {
            b.mesh.release();
            if (b.query) glDeleteQueries(1, &b.query);
        }
        for (auto& [n, t] : textures)
            if (t != white) glDeleteTextures(1, &t);
        for (auto& [n, t] : uiTextures)
            if (t != white) glDeleteTextures(1, &t);
        glDeleteTextures(1, &white);
        glDeleteSamplers(1, &nearestMipSampler);
        glDeleteTextures(1, &fontTex);
        glDeleteBuffers(1, &dynVbo);
        glDeleteVertexArrays(1, &dynVao);
        glDeleteVertexArrays(1, &emptyVao);
        if (fbo) {
            glDeleteFramebuffers(1, &fbo);
            glDeleteRenderbuffers(1, &fboColor);
            glDeleteRenderbuffers(1, &fboDepth);
        }
        for (auto& [k, p] : litPrograms) glDeleteProgram(p.id);
        for (GLuint p : particlePrograms) glDeleteProgram(p);
        for (GLuint p : {sky, overlay}) glDeleteProgram(p);
    }

    bool init(std::string& error) {
        // The most general lit variant and the particles are built now so a shader error shows at
        // start; the other variants are built when a frame first needs them.
        std::string defines = "#define LAMPS 4\n#define HAS_TEX 1\n#define WORLD_UV 1\n#define UNLIT 0\n#define GLOW 1\n#define FOG_MODE 1\n";
        if (GLuint probe = program(kLitVs, kLitFs, true, error, defines)) glDeleteProgram(probe);
        else return false;
        sky = program(kSkyVs, kSkyFs, false, error);
        if (sky) particlePrograms[1] = program(kParticleVs, kParticleFs, true, error, "#define FOG_MODE 1\n");
        if (particlePrograms[1]) overlay = program(kOverlayVs, kOverlayFs, false, error);
        if (!overlay) return false;
        for (size_t i = 0; i < 6; ++i) {
            primitiveData[i] = buildPrimitive(static_cast<Primitive>(i));
            upload(meshes[i], primitiveData[i].vertices, primitiveData[i].indices, MeshData::kStride);
        }
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &dynVao);
        glGenBuffers(1, &dynVbo);
        const unsigned char px[4] = {255, 255, 255, 255};
        white = makeTexture(1, 1, px, GL_RGBA);
        glGenSamplers(1, &nearestMipSampler);
        glSamplerParameteri(nearestMipSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glSamplerParameteri(nearestMipSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(nearestMipSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(nearestMipSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
        if (font.build(HEXMA_FONT_PATH)) {
            fontTex = makeTexture(font.width(), font.height(), font.pixels().data(), GL_RED);
        } else {
            Log::warn("cannot read the font " + std::string(HEXMA_FONT_PATH) + "; texts are not drawn");
        }
        return true;
    }

    static GLuint makeTexture(int w, int h, const unsigned char* px, GLenum format) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GLint internal = format == GL_RED ? GL_R8 : GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return t;
    }

    // Vertices of `stride` floats: position, normal, uv, and with a stride of 12 a colour.
    void upload(GpuMesh& g, const std::vector<float>& vertices, const std::vector<uint32_t>& indices, int stride) {
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        const GLsizei bytes = stride * static_cast<GLsizei>(sizeof(float));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bytes, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, bytes, reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, bytes, reinterpret_cast<const void*>(6 * sizeof(float)));
        if (stride >= 12) {
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, bytes, reinterpret_cast<const void*>(8 * sizeof(float)));
        }
        g.count = static_cast<GLsizei>(indices.size());
        glBindVertexArray(0);
        curVao = 0;
    }

    // Scene textures repeat and are mipmapped (boards seen at a grazing angle stay calm);
    // overlay images are clamped at their edges.
    GLuint texture(const std::string& name, bool forOverlay = false) {
        if (name.empty()) return white;
        auto& cacheMap = forOverlay ? uiTextures : textures;
        if (auto it = cacheMap.find(name); it != cacheMap.end()) return it->second;
        GLuint t = white;
        std::string path = findImage(assets, name, cache);
        int w = 0, h = 0;
        std::vector<unsigned char> px = path.empty() ? std::vector<unsigned char>{} : loadImageRgba(path, w, h);
        if (px.empty()) {
            Log::warn("texture '" + name + "' not found among the assets; drawn plain");
        } else {
            t = makeTexture(w, h, px.data(), GL_RGBA);
            if (!forOverlay) {
                glGenerateMipmap(GL_TEXTURE_2D);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            }
        }
        curTex = 0;  // makeTexture left its texture bound
        cacheMap.emplace(name, t);
        return t;
    }

    // A cached model, read and uploaded on first use; a model that cannot be read is reported
    // once and its renderers draw their box.
    GpuModel& cachedModel(const std::string& name) {
        auto it = models.find(name);
        if (it != models.end()) return it->second;
        GpuModel& m = models[name];
        std::string error;
        const std::string path = findModel(cache, name);
        if (path.empty()) error = "no model '" + name + "' in the mesh cache";
        else if (modelfile::read(path, m.data, error)) m.ok = !m.data.parts.empty();
        if (!m.ok) {
            Log::warn("model " + name + ": " + (error.empty() ? "it has no parts" : error) + "; drawn as a box");
            return m;
        }
        m.boundsMin = glm::vec3(m.data.boundsMin[0], m.data.boundsMin[1], m.data.boundsMin[2]);
        m.boundsMax = glm::vec3(m.data.boundsMax[0], m.data.boundsMax[1], m.data.boundsMax[2]);
        for (const modelfile::Part& p : m.data.parts) {
            GpuModel::Part gp;
            upload(gp.mesh, p.vertices, p.indices, modelfile::kStride);
            gp.texture = p.texture.empty() ? std::string() : "models/" + p.texture;
            gp.tex = texture(gp.texture);
            gp.color = {p.color[0], p.color[1], p.color[2], p.color[3]};
            m.parts.push_back(std::move(gp));
        }
        return m;
    }

    GLint loc(GLuint p, const char* n) { return glGetUniformLocation(p, n); }

    Color meanColor(const std::string& name) override { return meanColorOfImage(findImage(assets, name, cache)); }

    // ---------- the frame ----------

    void draw(const RenderSystem& rs, const ViewPose* view, const Overlay* ov, Vec2 drawable,
              RenderStats& stats) override {
        const int W = std::max(1, static_cast<int>(drawable.x)), H = std::max(1, static_cast<int>(drawable.y));
        stats.drawCalls = stats.meshes = stats.particles = stats.culled = stats.batches = 0;
        stats.triangles = 0;
        const float scale = rs.quality() == Quality::Low ? 0.5f : rs.quality() == Quality::Medium ? 0.75f : 1.0f;
        const int sw = std::max(1, static_cast<int>(static_cast<float>(W) * scale));
        const int sh = std::max(1, static_cast<int>(static_cast<float>(H) * scale));
        const bool scaled = sw != W || sh != H;
        if (scaled) bindScaledTarget(sw, sh);
        else glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, sw, sh);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);  // as our primitives wind on screen when seen from outside
        glDepthMask(GL_TRUE);

        const RenderSettings* set = rs.settings();
        Camera* cam = Camera::main();
        Color clear = cam && cam->clearToColor ? cam->backgroundColor : Color{0, 0, 0, 1};
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindSampler(0, rs.quality() == Quality::High ? 0 : nearestMipSampler);
        if (view) drawScene(rs, *view, set, cam && cam->clearToColor, static_cast<float>(sw) / static_cast<float>(sh), stats);
        glBindSampler(0, 0);  // overlay images keep their own clamped, unmipmapped reads
        if (scaled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        glViewport(0, 0, W, H);
        if (ov) drawOverlay(*ov, drawable, stats);
    }

    void bindScaledTarget(int w, int h) {
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &fboColor);
            glGenRenderbuffers(1, &fboDepth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (w != fboW || h != fboH) {
            glBindRenderbuffer(GL_RENDERBUFFER, fboColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, fboDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fboColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
            fboW = w;
            fboH = h;
        }
    }

    static int fogModeOf(const RenderSettings* set) {
        if (!set || !set->fog) return 0;
        return set->fogMode == "exponential" ? 2 : set->fogMode == "exponential2" ? 3 : 1;
    }

    // The lit program for one combination of compiled-in features, built on first use. Its
    // uniform locations are looked up once, here.
    LitProgram* litProgram(int lamps, bool tex, bool unlit, int fogMode, bool worldUv, bool glow = false) {
        worldUv = worldUv && tex;
        const int key = lamps | (tex ? 8 : 0) | (unlit ? 16 : 0) | (worldUv ? 32 : 0) | (fogMode << 6) | (glow ? 256 : 0);
        auto it = litPrograms.find(key);
        if (it != litPrograms.end()) return it->second.id ? &it->second : nullptr;
        std::string error;
        const std::string defines = "#define LAMPS " + std::to_string(lamps) + "\n#define HAS_TEX " +
                                    (tex ? "1" : "0") + "\n#define WORLD_UV " + (worldUv ? "1" : "0") +
                                    "\n#define UNLIT " + (unlit ? "1" : "0") + "\n#define GLOW " + (glow ? "1" : "0") +
                                    "\n#define FOG_MODE " + std::to_string(fogMode) + "\n";
        LitProgram lp;
        lp.id = program(kLitVs, kLitFs, true, error, defines);
        if (!lp.id) Log::error("lit shader variant could not be built: " + error);
        else {
            const GLuint id = lp.id;
            lp.model = loc(id, "uModel");
            lp.normalMat = loc(id, "uNormalMat");
            lp.viewProj = loc(id, "uViewProj");
            lp.eye = loc(id, "uEye");
            lp.color = loc(id, "uColor");
            lp.tint = loc(id, "uTint");
            lp.tex = loc(id, "uTex");
            lp.ambient = loc(id, "uAmbient");
            lp.sunDir = loc(id, "uSunDir");
            lp.sunColor = loc(id, "uSunColor");
            lp.lampPos = loc(id, "uLampPos");
            lp.lampColor = loc(id, "uLampColor");
            lp.lampDir = loc(id, "uLampDir");
            lp.fogColor = loc(id, "uFogColor");
            lp.fogParams = loc(id, "uFogParams");
            lp.tiling = loc(id, "uTiling");
        }
        auto [ins, ok] = litPrograms.emplace(key, lp);
        (void)ok;
        return ins->second.id ? &ins->second : nullptr;
    }

    GLuint particleProgram(int fogMode) {
        GLuint& p = particlePrograms[static_cast<size_t>(fogMode)];
        if (!p) {
            std::string error;
            p = program(kParticleVs, kParticleFs, true, error, "#define FOG_MODE " + std::to_string(fogMode) + "\n");
            if (!p) Log::error("particle shader could not be built: " + error);
        }
        return p;
    }

    void setFog(GLint colorLoc, GLint paramsLoc, const RenderSettings* set) {
        if (!set) return;
        glUniform3fv(colorLoc, 1, glm::value_ptr(rgb(set->fogColor)));
        glUniform3f(paramsLoc, set->fogStart, set->fogEnd, set->fogDensity);
    }

    void drawScene(const RenderSystem& rs, const ViewPose& v, const RenderSettings* set, bool solidClear, float aspect,
                   RenderStats& stats) {
        const float fov = clampf(v.fieldOfView, 1.0f, 179.0f) * kDegToRad;
        const float nearC = std::max(1e-3f, v.nearClip), farC = std::max(nearC * 1.01f, v.farClip);
        const glm::mat4 proj = glm::perspectiveLH_NO(fov, aspect, nearC, farC);
        const glm::mat4 viewM = glm::inverse(poseMatrix(v.position, v.rotation, Vec3::one()));
        const glm::mat4 vp = proj * viewM;

        ++frameNo;
        frame.set = set;
        frame.vp = vp;
        frame.eye = gv(v.position);
        frame.ambient = set ? rgb(set->ambientColor) : glm::vec3(0.25f);
        frame.fogMode = fogModeOf(set);
        gatherLights(rs, v.position);
        curProgram = 0;
        curVao = 0;
        curTex = 0;
        cullOn = false;
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glVertexAttrib4f(3, 1, 1, 1, 1);  // the colour of meshes without a colour per vertex

        // Opaque first, nearest first so hidden pixels fail the depth test before they are shaded;
        // the sky then fills only what no geometry covers (it lies on the far plane); transparent
        // last, from far to near without depth writes.
        // Static renderers are drawn merged per texture and neighbourhood; everything is culled
        // against the view first.
        static thread_local std::vector<std::pair<float, const MeshRenderer*>> solid, glass;
        static thread_local std::vector<std::pair<float, Batch*>> merged;
        solid.clear();
        glass.clear();
        merged.clear();
        refreshBatches(rs);
        const Frustum view(vp);
        const Vec3 ahead = v.rotation * Vec3::forward();
        const glm::vec3 eye = gv(v.position), fwd = gv(ahead);
        for (Batch& b : batches) {
            const glm::vec3 nearest = glm::clamp(eye, b.boundsMin, b.boundsMax);
            if (!view.seesBox(b.boundsMin, b.boundsMax) ||
                (b.small && glm::dot(nearest - eye, nearest - eye) > kSmallPropDistance * kSmallPropDistance)) {
                ++stats.culled;
                continue;
            }
            merged.emplace_back(glm::dot(nearest - eye, fwd), &b);
        }
        for (const MeshRenderer* m : unbatched) {
            if (!visible(*m, view, eye)) {
                ++stats.culled;
                continue;
            }
            const Vec3 d = m->object().position() - v.position;
            if (m->material.transparent()) glass.emplace_back(d.sqrLength(), m);
            else solid.emplace_back(d.x * ahead.x + d.y * ahead.y + d.z * ahead.z, m);
        }
        std::stable_sort(solid.begin(), solid.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::stable_sort(merged.begin(), merged.end(), [](auto& a, auto& b) { return a.first < b.first; });
        glDisable(GL_BLEND);
        const bool steady = occlusionUsable(v);
        for (auto& [d, b] : merged) learnOcclusion(*b, steady, eye);
        // Depth first, with the cheapest program, for the merged draws (the walls, floors and
        // furniture that cover most pixels): then each of their pixels is shaded once, by what is
        // nearest. The renderers drawn one by one (small, movable things, many triangles for few
        // pixels) are left out of it: the triangles cost more than the pixels they would save.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        depthOnly = true;
        for (auto& [d, b] : merged)
            if (!b->occluded) drawBatch(*b, stats);
        depthOnly = false;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        for (auto& [d, b] : merged)
            if (!b->occluded) drawBatchOrItsBox(*b, stats);
        // Then the boxes of those hidden last frame, together, in one state (each change of masks
        // or program costs software GL about as much as a draw): each asks every other frame,
        // so a batch coming into view shows at most two frames late.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        depthOnly = true;
        for (auto& [d, b] : merged) {
            if (!b->occluded) continue;
            if (((frameNo + static_cast<unsigned>(b - batches.data())) & 1u) == 0) drawBatchOrItsBox(*b, stats);
            else ++stats.culled;
        }
        depthOnly = false;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        for (auto& [d, m] : solid) {
            drawMesh(*m, m->material, stats);
            if (m->hasSecondMaterial) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                drawMesh(*m, m->secondMaterial, stats);
                glDisable(GL_BLEND);
            }
        }

        if (!solidClear) {
            RenderSettings defaults;
            const RenderSettings& s = set ? *set : defaults;
            glDepthMask(GL_FALSE);
            glUseProgram(sky);
            curProgram = sky;
            glUniformMatrix4fv(loc(sky, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(vp)));
            glUniform3fv(loc(sky, "uTop"), 1, glm::value_ptr(rgb(s.skyTop)));
            glUniform3fv(loc(sky, "uHorizon"), 1, glm::value_ptr(rgb(s.skyHorizon)));
            glUniform3fv(loc(sky, "uBottom"), 1, glm::value_ptr(rgb(s.skyBottom)));
            setCull(false);
            bindVao(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
            ++stats.triangles;
            glDepthMask(GL_TRUE);
        }

        std::sort(glass.begin(), glass.end(), [](auto& a, auto& b) { return a.first > b.first; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto& [d, m] : glass) drawMesh(*m, m->material, stats);
        setCull(false);
        drawParticles(rs, v, vp, viewM, set, stats);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(0);
    }

    // The directional light and the 4 lamps of this frame nearest the eye.
    void gatherLights(const RenderSystem& rs, Vec3 eye) {
        const Light* sun = nullptr;
        static thread_local std::vector<std::pair<float, const Light*>> lamps;
        lamps.clear();
        for (const Light* l : rs.lights()) {
            if (l->kind == "directional") {
                if (!sun || l->intensity > sun->intensity) sun = l;
            } else {
                lamps.emplace_back((l->object().position() - eye).sqrLength(), l);
            }
        }
        frame.sunDir = glm::vec3(0, -1, 0);
        frame.sunColor = glm::vec3(0);
        if (sun) {
            frame.sunDir = gv(sun->object().forward().normalized());
            frame.sunColor = rgb(sun->color) * sun->intensity;
        }
        frame.lampsPerDraw = rs.quality() == Quality::Low ? 1 : rs.quality() == Quality::Medium ? 2 : 4;
        std::sort(lamps.begin(), lamps.end(), [](auto& a, auto& b) { return a.first < b.first; });
        const size_t n = std::min<size_t>(4, lamps.size());
        frame.lampCount = static_cast<int>(n);
        for (size_t i = 0; i < 4; ++i) {
            frame.lampPos[i] = frame.lampColor[i] = frame.lampDir[i] = glm::vec4(0);
            if (i >= n) continue;
            const Light& l = *lamps[i].second;
            frame.lampPos[i] = glm::vec4(gv(l.object().position()), std::max(0.01f, l.range));
            frame.lampColor[i] = glm::vec4(rgb(l.color) * l.intensity, 1);
            frame.lampDir[i] = l.kind == "spot" ? glm::vec4(gv(l.object().forward().normalized()),
                                                            std::cos(0.5f * l.spotAngle * kDegToRad))
                                                : glm::vec4(0, 0, 1, -2);
        }
    }

    // The frame's lamps whose light reaches a box of the world, a bit each: beyond its range a lamp
    // adds nothing, so a draw it cannot reach is shaded without it (the cost is per lamp per pixel).
    // Of those, the quality level keeps the ones that light the box most (at its nearest point),
    // so a room is lit by its own lamp even when a lamp nearer the eye shines elsewhere.
    unsigned lampsReaching(glm::vec3 mn, glm::vec3 mx) const {
        unsigned mask = 0;
        std::array<std::pair<float, int>, 4> strength{};
        int n = 0;
        for (int i = 0; i < frame.lampCount; ++i) {
            const glm::vec3 c(frame.lampPos[i]);
            const float dist = glm::length(c - glm::clamp(c, mn, mx)), range = frame.lampPos[i].w;
            if (dist >= range) continue;
            mask |= 1u << i;
            const float fade = 1.0f - dist / range;
            strength[static_cast<size_t>(n++)] = {glm::dot(glm::vec3(frame.lampColor[i]), glm::vec3(1)) * fade * fade, i};
        }
        if (n <= frame.lampsPerDraw) return mask;
        unsigned kept = 0;
        for (int k = 0; k < frame.lampsPerDraw; ++k) {
            int best = -1;
            for (int j = 0; j < n; ++j) {
                const auto& [str, lamp] = strength[static_cast<size_t>(j)];
                if (!(kept & (1u << lamp)) && (best < 0 || str > strength[static_cast<size_t>(best)].first)) best = j;
            }
            kept |= 1u << strength[static_cast<size_t>(best)].second;
        }
        return kept;
    }

    // Makes a lit program current, giving it this frame's camera, light and fog once per frame, and
    // the lamps of `lamps` (bits of the frame's lamps, packed from the first slot) when it holds others.
    void useLit(LitProgram& p, unsigned lamps) {
        if (curProgram != p.id) {
            glUseProgram(p.id);
            curProgram = p.id;
        }
        if (p.frame != frameNo) {
            p.frame = frameNo;
            p.lamps = ~0u;
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(frame.vp));
            glUniform3fv(p.eye, 1, glm::value_ptr(frame.eye));
            glUniform3fv(p.ambient, 1, glm::value_ptr(frame.ambient));
            glUniform1i(p.tex, 0);
            setFog(p.fogColor, p.fogParams, frame.set);
            glUniform3fv(p.sunDir, 1, glm::value_ptr(frame.sunDir));
            glUniform3fv(p.sunColor, 1, glm::value_ptr(frame.sunColor));
        }
        if (p.lamps == lamps) return;
        p.lamps = lamps;
        glm::vec4 pos[4]{}, color[4]{}, dir[4]{};
        int n = 0;
        for (int i = 0; i < frame.lampCount; ++i) {
            if (!(lamps & (1u << i))) continue;
            pos[n] = frame.lampPos[i], color[n] = frame.lampColor[i], dir[n] = frame.lampDir[i];
            ++n;
        }
        glUniform4fv(p.lampPos, 4, glm::value_ptr(pos[0]));
        glUniform4fv(p.lampColor, 4, glm::value_ptr(color[0]));
        glUniform4fv(p.lampDir, 4, glm::value_ptr(dir[0]));
    }

    void setCull(bool on) {
        if (on == cullOn) return;
        if (on) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        cullOn = on;
    }

    void bindVao(GLuint vao) {
        if (vao == curVao) return;
        glBindVertexArray(vao);
        curVao = vao;
    }

    // Local bounds of what a renderer draws: its primitive, or its model once read.
    void localBounds(const MeshRenderer& m, glm::vec3& mn, glm::vec3& mx) {
        if (m.isModel()) {
            const GpuModel& g = cachedModel(m.mesh);
            if (g.ok) {
                mn = g.boundsMin, mx = g.boundsMax;
                return;
            }
        }
        primitiveBounds(m.primitive(), mn, mx);
    }

    // A sphere in the world around everything a renderer draws.
    void worldSphere(const MeshRenderer& m, glm::vec3& centre, float& radius) {
        glm::vec3 mn, mx;
        localBounds(m, mn, mx);
        const SceneObject& o = m.object();
        const Vec3 s = o.lossyScale();
        const glm::vec3 half = (mx - mn) * 0.5f * glm::vec3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
        const glm::mat4 model = poseMatrix(o.position(), o.rotation(), s);
        centre = glm::vec3(model * glm::vec4((mn + mx) * 0.5f, 1.0f));
        radius = glm::length(half) + 1e-3f;
    }

    // In view, and not a small prop beyond kSmallPropDistance (as for the merged ones); what glows
    // (her eyes) shows at any distance.
    bool visible(const MeshRenderer& m, const Frustum& view, glm::vec3 eye) {
        glm::vec3 centre;
        float radius = 0;
        worldSphere(m, centre, radius);
        if (!view.seesSphere(centre, radius)) return false;
        if (2 * radius >= kSmallProp || m.material.shader == "glow") return true;
        const float reach = kSmallPropDistance + radius;
        return glm::dot(centre - eye, centre - eye) <= reach * reach;
    }

    void bindTexture(GLuint tex) {
        if (tex == curTex) return;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        curTex = tex;
    }

    // One draw of a mesh with a material: the colour is the material's times the part's (models).
    void drawPart(const GpuMesh& g, const glm::mat4& model, const glm::mat3& nm, Color color, Color tint, GLuint tex,
                  float tiling, bool unlit, bool cull, unsigned lamps, RenderStats& stats, bool glow = false) {
        if (depthOnly) tex = white, tiling = 0, unlit = true, glow = false;
        if (unlit) lamps = 0;
        LitProgram* p = litProgram(std::popcount(lamps), tex != white, unlit, depthOnly ? 0 : frame.fogMode, tiling > 0, glow);
        if (!p) return;
        useLit(*p, lamps);
        glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, glm::value_ptr(nm));
        glUniform4f(p->color, color.r, color.g, color.b, color.a);
        glUniform3f(p->tint, tint.r, tint.g, tint.b);
        if (tiling > 0) glUniform1f(p->tiling, tiling);
        bindTexture(tex);
        setCull(cull);
        bindVao(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += g.count / 3;
    }

    bool depthOnly = false;  // the depth pass: position only, no colour written

    void drawMesh(const MeshRenderer& m, const Material& mat, RenderStats& stats) {
        const SceneObject& o = m.object();
        const Vec3 sc = o.lossyScale();
        const glm::mat4 model = poseMatrix(o.position(), o.rotation(), sc);
        const glm::mat3 nm = glm::inverseTranspose(glm::mat3(model));
        const bool glow = mat.shader == "glow", unlit = glow || mat.shader == "unlit";
        const bool mirrored = sc.x * sc.y * sc.z <= 0;
        glm::vec3 centre;
        float radius = 0;
        worldSphere(m, centre, radius);
        const unsigned lamps = lampsReaching(centre - radius, centre + radius);
        if (!depthOnly) ++stats.meshes;
        if (m.isModel()) {
            const GpuModel& g = cachedModel(m.mesh);
            if (g.ok) {
                // A material texture replaces the model's own (a theme's reskin); its colour tints.
                const GLuint own = texture(mat.texture);
                for (const GpuModel::Part& part : g.parts) {
                    const Color c{mat.color.r * part.color.r, mat.color.g * part.color.g, mat.color.b * part.color.b,
                                  mat.color.a * part.color.a};
                    drawPart(part.mesh, model, nm, c, m.lightmapTint, mat.texture.empty() ? part.tex : own, 0, unlit,
                             !mirrored, lamps, stats, glow);
                }
                return;
            }
        }
        // Boxes and planes (walls, floors: most of the pixels) skip their back faces; the round
        // shapes and anything mirrored by a negative scale are drawn two-sided.
        const bool flat = m.primitive() == Primitive::Box || m.primitive() == Primitive::Plane;
        drawPart(meshes[static_cast<size_t>(m.primitive())], model, nm, mat.color, m.lightmapTint, texture(mat.texture),
                 mat.tiling, unlit, flat && !mirrored, lamps, stats, glow);
    }

    // ---------- merged static meshes ----------

    static bool batchable(const MeshRenderer& m) {
        return m.isStatic && !m.material.transparent() && !m.hasSecondMaterial && m.material.color.a >= 1.0f &&
               m.material.shader != "glow";
    }

    static bool memberChanged(const Batch::Member& b) {
        const MeshRenderer& m = *b.renderer;
        return m.object().poseVersion() != b.poseVersion || !(m.material.color == b.color) ||
               !(m.lightmapTint == b.tint) || m.material.texture != b.texture || !batchable(m);
    }

    // Rebuilds the merged draws when renderers came or went, or a static one changed after all.
    void refreshBatches(const RenderSystem& rs) {
        bool stale = rs.meshGeneration() != batchedGeneration;
        for (const Batch& b : batches)
            for (const Batch::Member& mem : b.members) stale = stale || memberChanged(mem);
        if (!stale) return;
        for (Batch& b : batches) {
            b.mesh.release();
            if (b.query) glDeleteQueries(1, &b.query);
        }
        batches.clear();
        unbatched.clear();
        batchedGeneration = rs.meshGeneration();
        struct Key {
            int cx, cy, cz;
            GLuint tex;
            float tiling;
            bool unlit, cull, small;
            bool operator==(const Key&) const = default;
        };
        struct Build {
            Key key;
            std::vector<float> vertices;
            std::vector<uint32_t> indices;
            glm::vec3 mn{1e30f}, mx{-1e30f};
            std::vector<Batch::Member> members;
        };
        std::vector<Build> builds;
        auto buildFor = [&](const Key& k) -> Build& {
            for (Build& b : builds)
                if (b.key == k) return b;
            builds.push_back({k, {}, {}, glm::vec3(1e30f), glm::vec3(-1e30f), {}});
            return builds.back();
        };
        constexpr float kCell = 16.0f, kStorey = 7.5f;
        for (const MeshRenderer* m : rs.meshes()) {
            if (!batchable(*m)) {
                unbatched.push_back(m);
                continue;
            }
            const SceneObject& o = m->object();
            const glm::mat4 model = poseMatrix(o.position(), o.rotation(), o.lossyScale());
            const glm::mat3 nm = glm::inverseTranspose(glm::mat3(model));
            const Vec3 p = o.position();
            const int cx = static_cast<int>(std::floor(p.x / kCell)), cy = static_cast<int>(std::floor(p.y / kStorey)),
                      cz = static_cast<int>(std::floor(p.z / kCell));
            const bool unlit = m->material.shader == "unlit";
            const Batch::Member member{m, o.poseVersion(), m->material.color, m->lightmapTint, m->material.texture};
            // Small props (candles, jars, plates) are merged apart: far away they are left out.
            glm::vec3 lmn, lmx;
            localBounds(*m, lmn, lmx);
            const Vec3 sc = o.lossyScale();
            const bool small = glm::length((lmx - lmn) * glm::vec3(std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z))) < kSmallProp;
            auto add = [&](const std::vector<float>& vs, const std::vector<uint32_t>& idx, GLuint tex, float tiling, Color c,
                           bool cull) {
                Build& b = buildFor({cx, cy, cz, tex, tiling, unlit, cull, small});
                const Color k{c.r * m->lightmapTint.r, c.g * m->lightmapTint.g, c.b * m->lightmapTint.b, 1};
                appendTransformed(b.vertices, b.indices, b.mn, b.mx, vs, idx, model, nm, k);
                if (b.members.empty() || b.members.back().renderer != m) b.members.push_back(member);
            };
            if (m->isModel() && cachedModel(m->mesh).ok) {
                const GpuModel& g = cachedModel(m->mesh);
                const GLuint own = texture(m->material.texture);
                for (size_t i = 0; i < g.parts.size(); ++i) {
                    const Color pc = g.parts[i].color, mc = m->material.color;
                    add(g.data.parts[i].vertices, g.data.parts[i].indices, m->material.texture.empty() ? g.parts[i].tex : own, 0,
                        {pc.r * mc.r, pc.g * mc.g, pc.b * mc.b, 1}, false);
                }
            } else {
                const MeshData& d = primitiveData[static_cast<size_t>(m->primitive())];
                const bool flat = m->primitive() == Primitive::Box || m->primitive() == Primitive::Plane;
                add(d.vertices, d.indices, texture(m->material.texture), m->material.tiling, m->material.color, flat);
            }
        }
        for (Build& b : builds) {
            Batch batch;
            upload(batch.mesh, b.vertices, b.indices, 12);
            batch.tex = b.key.tex;
            batch.tiling = b.key.tiling;
            batch.unlit = b.key.unlit;
            batch.cull = b.key.cull;
            batch.small = b.key.small;
            batch.boundsMin = b.mn;
            batch.boundsMax = b.mx;
            batch.members = std::move(b.members);
            batches.push_back(std::move(batch));
        }
    }

    // Appends a mesh of 8-float vertices in world space with a colour (12 floats a vertex).
    static void appendTransformed(std::vector<float>& out, std::vector<uint32_t>& outIdx, glm::vec3& mn, glm::vec3& mx,
                                  const std::vector<float>& verts, const std::vector<uint32_t>& idx, const glm::mat4& model,
                                  const glm::mat3& nm, Color c) {
        const uint32_t base = static_cast<uint32_t>(out.size() / 12);
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        for (size_t i = 0; i + 7 < verts.size(); i += 8) {
            const glm::vec3 p = glm::vec3(model * glm::vec4(verts[i], verts[i + 1], verts[i + 2], 1.0f));
            glm::vec3 n = nm * glm::vec3(verts[i + 3], verts[i + 4], verts[i + 5]);
            const float len = glm::length(n);
            if (len > 1e-8f) n /= len;
            mn = glm::min(mn, p);
            mx = glm::max(mx, p);
            out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, verts[i + 6], verts[i + 7], c.r, c.g, c.b, c.a});
        }
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // A mirroring transform flips the winding; swap two corners so culling stays right.
            outIdx.push_back(base + idx[i]);
            outIdx.push_back(base + idx[mirrored ? i + 2 : i + 1]);
            outIdx.push_back(base + idx[mirrored ? i + 1 : i + 2]);
        }
    }

    // Last frame's view, to tell whether last frame's occlusion answers still apply.
    glm::vec3 lastEye{1e30f}, lastForward{0};
    unsigned lastSceneFrame = 0;
    uint64_t lastEngineFrame = 0;

    // Occlusion answers hold only from one frame to the next with the view nearly where it was:
    // a screenshot after frames not drawn, a cut or a fast turn start afresh.
    bool occlusionUsable(const ViewPose& v) {
        const glm::vec3 eye = gv(v.position), fwd = gv(v.rotation * Vec3::forward());
        const bool usable = lastEngineFrame + 1 == engineFrame && glm::length(eye - lastEye) < 1.0f &&
                            glm::dot(fwd, lastForward) > 0.94f;
        lastEye = eye, lastForward = fwd, lastEngineFrame = engineFrame, lastSceneFrame = frameNo;
        return usable;
    }

    // Takes in last frame's occlusion answer of a merged batch, where GL has it.
    void learnOcclusion(Batch& b, bool steady, glm::vec3 eye) {
        if (b.queried) {
            GLuint available = 0, passed = 1;
            glGetQueryObjectuiv(b.query, GL_QUERY_RESULT_AVAILABLE, &available);
            if (available) {
                glGetQueryObjectuiv(b.query, GL_QUERY_RESULT, &passed);
                b.occluded = passed == 0;
                b.queried = false;
            }
        }
        const glm::vec3 margin(0.5f);
        const bool inside = glm::all(glm::greaterThanEqual(eye, b.boundsMin - margin)) &&
                            glm::all(glm::lessThanEqual(eye, b.boundsMax + margin));
        if (!steady || inside || b.lastFrame + 1 != frameNo) b.occluded = false;
        b.lastFrame = frameNo;
    }

    // Draws a merged batch inside an occlusion query; a batch hidden last frame draws only its
    // bounding box, invisibly, to learn whether it shows again.
    void drawBatchOrItsBox(Batch& b, RenderStats& stats) {
        if (!b.query) glGenQueries(1, &b.query);
        const bool ask = !b.queried;
        if (ask) glBeginQuery(GL_ANY_SAMPLES_PASSED, b.query);
        if (b.occluded) drawBox(b, stats);
        else drawBatch(b, stats);
        if (ask) {
            glEndQuery(GL_ANY_SAMPLES_PASSED);
            b.queried = true;
        }
    }

    // The batch's bounds, tested against the depth buffer (colour and depth writes are off).
    void drawBox(const Batch& b, RenderStats& stats) {
        const glm::vec3 c = (b.boundsMin + b.boundsMax) * 0.5f, s = b.boundsMax - b.boundsMin + glm::vec3(0.02f);
        glm::mat4 model = glm::translate(glm::mat4(1.0f), c) * glm::scale(glm::mat4(1.0f), s);
        drawPart(meshes[static_cast<size_t>(Primitive::Box)], model, glm::mat3(1.0f), Color{}, Color{}, white, 0, true, false, 0,
                 stats);
        ++stats.culled;
    }

    void drawBatch(const Batch& b, RenderStats& stats) {
        static const glm::mat4 identity(1.0f);
        static const glm::mat3 identity3(1.0f);
        // Round shapes and models (open backs) are merged apart from boxes and drawn two-sided.
        drawPart(b.mesh, identity, identity3, Color{}, Color{}, b.tex, b.tiling, b.unlit, b.cull,
                 lampsReaching(b.boundsMin, b.boundsMax), stats);
        if (depthOnly) return;
        ++stats.batches;
        stats.meshes += static_cast<int>(b.members.size());
    }

    void drawParticles(const RenderSystem& rs, const ViewPose& v, const glm::mat4& vp, const glm::mat4& viewM,
                       const RenderSettings* set, RenderStats& stats) {
        pverts.clear();
        const Vec3 right = v.rotation * Vec3::right(), up = v.rotation * Vec3::up();
        for (const ParticleSystem* ps : rs.particleSystems()) {
            const Vec3 offset = ps->worldSpace ? Vec3{} : ps->object().position();
            for (const ParticleSystem::Particle& p : ps->particles()) {
                const Color c = ps->colorOf(p);
                const float h = 0.5f * ps->sizeOf(p);
                const Vec3 centre = p.pos + offset;
                const Vec3 corners[4] = {centre - right * h - up * h, centre + right * h - up * h,
                                         centre + right * h + up * h, centre - right * h + up * h};
                const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k : {0, 1, 2, 0, 2, 3})
                    pverts.insert(pverts.end(), {corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1], c.r,
                                                 c.g, c.b, c.a});
                ++stats.particles;
            }
        }
        if (pverts.empty()) return;
        const GLuint particles = particleProgram(fogModeOf(set));
        if (!particles) return;
        glUseProgram(particles);
        curProgram = particles;
        glUniformMatrix4fv(loc(particles, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
        glUniformMatrix4fv(loc(particles, "uView"), 1, GL_FALSE, glm::value_ptr(viewM));
        setFog(loc(particles, "uFogColor"), loc(particles, "uFogParams"), set);
        bindVao(dynVao);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pverts.size() * sizeof(float)), pverts.data(), GL_STREAM_DRAW);
        const GLsizei stride = 9 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pverts.size() / 9));
        ++stats.drawCalls;
        stats.triangles += static_cast<int64_t>(pverts.size() / 27);
    }

    // ---------- overlay ----------

    // A rectangle of window pixels; uvTop/uvBottom are texture coordinates of its top-left and
    // bottom-right corners (textures are stored top row first).
    void quadVerts(Vec2 mn, Vec2 mx, Vec2 uvTop, Vec2 uvBottom, Color c, float rotation) {
        Vec2 centre = (mn + mx) * 0.5f;
        float cs = std::cos(rotation * kDegToRad), sn = std::sin(rotation * kDegToRad);
        auto put = [&](Vec2 p, Vec2 uv) {
            Vec2 d = p - centre;
            // counter-clockwise on screen for positive angles (screen y points down)
            Vec2 r{centre.x + d.x * cs + d.y * sn, centre.y - d.x * sn + d.y * cs};
            verts.push_back({r.x, r.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
        };
        Vec2 a{mn.x, mn.y}, b{mx.x, mn.y}, d{mx.x, mx.y}, e{mn.x, mx.y};
        Vec2 ua{uvTop.x, uvTop.y}, ub{uvBottom.x, uvTop.y}, ud{uvBottom.x, uvBottom.y}, ue{uvTop.x, uvBottom.y};
        put(a, ua); put(b, ub); put(d, ud);
        put(a, ua); put(d, ud); put(e, ue);
    }

    // Overlay UVs have their origin at the image's bottom left; textures start at the top row.
    static Vec2 texUv(float u, float v) { return {u, 1.0f - v}; }

    // Radial fill: a fan from the centre, clockwise from twelve o'clock, clipped to the rectangle.
    void radialVerts(const OverlayItem& it) {
        Vec2 c = (it.min + it.max) * 0.5f, half = (it.max - it.min) * 0.5f;
        auto edge = [&](float a) {
            Vec2 d{std::sin(a), -std::cos(a)};
            float t = std::min(std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e9f,
                               std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e9f);
            return c + d * t;
        };
        auto uvOf = [&](Vec2 p) {
            float u = (p.x - it.min.x) / std::max(1e-6f, it.max.x - it.min.x);
            float v = 1.0f - (p.y - it.min.y) / std::max(1e-6f, it.max.y - it.min.y);
            return texUv(lerpf(it.uvMin.x, it.uvMax.x, u), lerpf(it.uvMin.y, it.uvMax.y, v));
        };
        const float total = clamp01(it.fillAmount) * 2.0f * kPi;
        const int segs = std::max(1, static_cast<int>(std::ceil(64 * clamp01(it.fillAmount))));
        const Color k = it.color;
        for (int i = 0; i < segs; ++i) {
            Vec2 p0 = edge(total * static_cast<float>(i) / static_cast<float>(segs));
            Vec2 p1 = edge(total * static_cast<float>(i + 1) / static_cast<float>(segs));
            for (Vec2 p : {c, p0, p1}) {
                Vec2 uv = uvOf(p);
                verts.push_back({p.x, p.y, uv.x, uv.y, k.r, k.g, k.b, k.a});
            }
        }
    }

    void textVerts(const OverlayItem& it) {
        std::vector<TextAtlas::Glyph> glyphs;
        font.layout(it.text, it.fontSize, it.min, it.max, it.align, glyphs);
        for (const TextAtlas::Glyph& g : glyphs) quadVerts(g.min, g.max, g.uvMin, g.uvMax, it.color, 0);
    }

    void flush(GLuint tex, bool alphaOnly, RenderStats& stats) {
        if (verts.empty()) return;
        glUniform1i(loc(overlay, "uAlphaOnly"), alphaOnly ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(OverlayVertex)), verts.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
        ++stats.drawCalls;
        stats.triangles += static_cast<int64_t>(verts.size() / 3);
        verts.clear();
    }

    void drawOverlay(const Overlay& ov, Vec2 screen, RenderStats& stats) {
        if (ov.items().empty()) return;
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(overlay);
        glUniform2f(loc(overlay, "uScreen"), screen.x, screen.y);
        glUniform1i(loc(overlay, "uTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(dynVao);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
        const GLsizei stride = sizeof(OverlayVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
        // Items keep their order; consecutive items with the same texture share one draw call.
        GLuint batchTex = 0;
        bool batchAlpha = false;
        for (const OverlayItem& it : ov.items()) {
            if (it.color.a <= 0.0f) continue;
            const bool isText = it.kind == OverlayItem::Kind::Text;
            if (isText && (!fontTex || it.text.empty())) continue;
            GLuint tex = isText ? fontTex : texture(it.texture, true);
            if (tex != batchTex || isText != batchAlpha) {
                flush(batchTex, batchAlpha, stats);
                batchTex = tex;
                batchAlpha = isText;
            }
            if (isText) textVerts(it);
            else if (it.fill == OverlayItem::Fill::Radial) radialVerts(it);
            else if (it.fill == OverlayItem::Fill::Horizontal) {
                float f = clamp01(it.fillAmount);
                Vec2 mx{it.min.x + (it.max.x - it.min.x) * f, it.max.y};
                quadVerts(it.min, mx, texUv(it.uvMin.x, it.uvMax.y), texUv(lerpf(it.uvMin.x, it.uvMax.x, f), it.uvMin.y),
                          it.color, it.rotation);
            } else {
                quadVerts(it.min, it.max, texUv(it.uvMin.x, it.uvMax.y), texUv(it.uvMax.x, it.uvMin.y), it.color,
                          it.rotation);
            }
        }
        flush(batchTex, batchAlpha, stats);
        glDisable(GL_BLEND);
    }

    void finish() override { glFinish(); }

    bool savePng(const std::string& path, Vec2 drawable) override {
        const int w = static_cast<int>(drawable.x), h = static_cast<int>(drawable.y);
        std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        if (std::string why; !writeScreenshotPng(path, w, h, px.data(), true, &why)) {
            Log::error("cannot write the screenshot " + why);
            return false;
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<RenderSystem::Backend> RenderSystem::Backend::create(const std::string& assetsDir, const std::string& cacheDir,
                                                                    std::string& error) {
    auto b = std::make_unique<GlBackend>();
    b->assets = assetsDir;
    b->cache = cacheDir;
    if (!b->init(error)) return nullptr;
    return b;
}

}  // namespace engine
