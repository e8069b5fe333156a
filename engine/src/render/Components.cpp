// Scene-facing render components: fields, registration with the render system, materials.
#include <algorithm>

#include "GlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
// Uses service, which makes the render system on first use, so a component entering the world can
// bring it into being. The static lookups below use findService instead and accept that there may
// be none.
RenderSystem& renderer(const Component& c) { return c.object().engine().service<RenderSystem>(); }
}  // namespace

// ---------- Camera ----------

void Camera::fields(Fields& f) {
    f("fieldOfView", fieldOfView);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("depth", depth);
    f("clearToColor", clearToColor);
    f("backgroundColor", backgroundColor);
}

void Camera::onWorldEnter() {
    RenderSystem& r = renderer(*this);
    r.add(this);
}
void Camera::onWorldLeave() { renderer(*this).remove(this); }

// Picks the camera with the greatest depth; among equal depths the one added last wins. With
// depth/activation pairs 0/3, 1/1 and 1/2 the result is the camera 1/2. Returns nullptr without a
// current engine, a render system or any camera, and never creates a render system just to answer.
Camera* Camera::main() {
    Engine* e = Engine::currentOrNull();
    RenderSystem* r = e ? e->findService<RenderSystem>() : nullptr;
    if (!r) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : r->cameras())
        if (!best || c->depth > best->depth || (c->depth == best->depth && c->activation_ > best->activation_))
            best = c;
    return best;
}

void RenderSystem::add(Camera* c) {
    // The stamp grows on each add, so a camera that leaves the world and enters again counts as
    // the newest and wins ties of depth in Camera::main.
    c->activation_ = ++activations_;
    cameras_.push_back(c);
}

// ---------- materials and mesh renderers ----------

bool primitiveFromName(std::string_view n, Primitive& out) {
    // Names match exactly, case included. On a miss out is left unwritten, so callers must set
    // their own fallback, as MeshRenderer::onWorldEnter does.
    struct Entry { const char* name; Primitive p; };
    static constexpr Entry kNames[] = {{"box", Primitive::Box},         {"cube", Primitive::Box},
                                       {"sphere", Primitive::Sphere},   {"capsule", Primitive::Capsule},
                                       {"cylinder", Primitive::Cylinder}, {"plane", Primitive::Plane},
                                       {"quad", Primitive::Quad}};
    for (const Entry& e : kNames)
        if (n == e.name) { out = e.p; return true; }
    return false;
}

// Maps a shader name to one of our four, or to an empty view when nothing fits. One of our own
// names comes back as the view passed in, so the result must not outlive the caller's string. The
// order of the tests matters: a name holding both "Transparent" and "VertexLit" must become
// transparent, not lit.
std::string_view Material::shaderFor(std::string_view name) {
    if (name == "lit" || name == "unlit" || name == "transparent" || name == "glow") return name;
    // Shader names quoted by the game's behaviours: the mobile vertex-colour and legacy
    // vertex-lit transparent shaders both become our alpha-blended lit shader.
    if (name.find("Transparent") != std::string_view::npos) return "transparent";
    if (name.find("Unlit") != std::string_view::npos) return "unlit";
    if (name == "Standard" || name.find("Diffuse") != std::string_view::npos ||
        name.find("VertexLit") != std::string_view::npos)
        return "lit";
    return {};
}

bool Material::setShader(std::string_view name) {
    std::string_view s = shaderFor(name);
    // An unknown name leaves the present shader in place.
    if (s.empty()) return false;
    shader = s;
    return true;
}

bool Material::setColor(std::string_view property, Color c) {
    if (property != "_Color") return false;
    color = c;
    return true;
}

Color Material::getColor(std::string_view property) const { return property == "_Color" ? color : Color{}; }

void MeshRenderer::fields(Fields& f) {
    f("mesh", mesh);
    f("color", material.color);
    f("texture", material.texture);
    f("shader", material.shader);
    f("secondMaterial", hasSecondMaterial);
    f("secondColor", secondMaterial.color);
    f("secondTexture", secondMaterial.texture);
    f("lightmapIndex", lightmapIndex);
    f("tiling", material.tiling);
    f("static", isStatic);
}

void MeshRenderer::validate(std::vector<std::string>& problems) const {
    const Engine& e = object().engine();
    Primitive p;
    // findModel is asked only when the name is no primitive; p itself is not used.
    if (!primitiveFromName(mesh, p) && findModel(e.cacheDir(), mesh).empty())
        problems.push_back("mesh: '" + mesh + "' is neither a primitive nor a model of the mesh cache (models.json)");
    // An empty texture name is valid and means no image to look for. The address of the string
    // tells which of the two fields the message names.
    for (const std::string* t : {&material.texture, &secondMaterial.texture})
        if (!t->empty() && findImage(e.assetsDir(), *t, e.cacheDir()).empty())
            problems.push_back(std::string(t == &material.texture ? "texture" : "secondTexture") + ": no image '" + *t +
                               "' in the assets or the generated textures");
    if (material.tiling < 0) problems.push_back("tiling: must not be negative");
}

void MeshRenderer::onAttached() {}

// Settles the mesh kind, shader and lightmap tint from the text fields, then registers last, so
// that the renderer is handed a mesh with these already resolved.
void MeshRenderer::onWorldEnter() {
    isModel_ = !primitiveFromName(mesh, primitive_);
    if (isModel_) primitive_ = Primitive::Box;  // what is drawn if the model cannot be read
    if (std::string_view s = Material::shaderFor(material.shader); s.empty()) {
        Log::warn(object().path() + ": MeshRenderer: unknown shader '" + material.shader + "', drawn lit");
        material.shader = "lit";
    } else {
        material.shader = s;
    }
    // Without settings, or with an index outside the table, the tint stays as it was; a later
    // installLightmaps sets it for meshes already registered.
    if (auto* rs = RenderSettings::current(); rs && lightmapIndex >= 0 && lightmapIndex < int(rs->lightmaps.size()))
        lightmapTint = rs->lightmaps[static_cast<size_t>(lightmapIndex)];
    renderer(*this).add(this);
}

void MeshRenderer::onWorldLeave() { renderer(*this).remove(this); }

// ---------- lights and scene settings ----------

void Light::fields(Fields& f) {
    f("kind", kind);
    f("color", color);
    f("intensity", intensity);
    f("range", range);
    f("spotAngle", spotAngle);
}

void Light::onWorldEnter() {
    // The match is exact, so "Spot" also ends up as "point". After this check kind is one of the
    // three names.
    if (kind != "directional" && kind != "point" && kind != "spot") {
        Log::warn(object().path() + ": Light: unknown kind '" + kind + "', used as a point light");
        kind = "point";
    }
    renderer(*this).add(this);
}
void Light::onWorldLeave() { renderer(*this).remove(this); }

void RenderSettings::fields(Fields& f) {
    f("ambientColor", ambientColor);
    f("fog", fog);
    f("fogMode", fogMode);
    f("fogColor", fogColor);
    f("fogStart", fogStart);
    f("fogEnd", fogEnd);
    f("fogDensity", fogDensity);
    f("skyTop", skyTop);
    f("skyHorizon", skyHorizon);
    f("skyBottom", skyBottom);
}

void RenderSettings::onWorldEnter() { renderer(*this).add(this); }
void RenderSettings::onWorldLeave() { renderer(*this).remove(this); }

RenderSettings* RenderSettings::current() {
    Engine* e = Engine::currentOrNull();
    RenderSystem* r = e ? e->findService<RenderSystem>() : nullptr;
    return r ? r->settings() : nullptr;
}

// Replaces the table and retints the registered meshes. The count returned includes meshes whose
// index lies past the table, which get the default Color: with two tints and indices -1, 0 and 5
// the result is 2.
int RenderSettings::installLightmaps(const std::vector<Color>& tints) {
    lightmaps = tints;
    int n = 0;
    for (MeshRenderer* m : renderer(*this).meshes()) {
        // Negative means no lightmap. It must be skipped before the cast, which would turn -1 into
        // a huge index.
        if (m->lightmapIndex < 0) continue;
        size_t i = static_cast<size_t>(m->lightmapIndex);
        m->lightmapTint = i < lightmaps.size() ? lightmaps[i] : Color{};
        ++n;
    }
    return n;
}

void RenderSettings::refreshAmbientFromSky() {
    // The light a room gets from the sky: mostly horizon, some zenith, a little ground bounce.
    auto mix = [](float t, float h, float b) { return 0.3f * t + 0.5f * h + 0.2f * b; };
    // The weights add up to 1, so a sky of one colour gives that same colour. A channel with top
    // 1, horizon 0.6 and bottom 0.2 gives 0.3 + 0.3 + 0.04 = 0.64. This overwrites ambientColor
    // once; later changes to the sky need another call.
    ambientColor = {mix(skyTop.r, skyHorizon.r, skyBottom.r), mix(skyTop.g, skyHorizon.g, skyBottom.g),
                    mix(skyTop.b, skyHorizon.b, skyBottom.b), 1};
}

// ---------- registry ----------

template <class T>
static void eraseOne(std::vector<T*>& v, T* p) {
    // Removes the first match and keeps the order of the rest; a pointer that is not in the list
    // is ignored.
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}
void RenderSystem::remove(MeshRenderer* m) {
    eraseOne(meshes_, m);
    // Counts up even if the mesh was not in the list.
    ++meshGeneration_;
}
void RenderSystem::remove(Light* l) { eraseOne(lights_, l); }
void RenderSystem::remove(ParticleSystem* p) { eraseOne(particles_, p); }
void RenderSystem::remove(Camera* c) { eraseOne(cameras_, c); }
void RenderSystem::remove(RenderSettings* s) { eraseOne(settings_, s); }

void registerRenderComponents() {
    ComponentRegistry::add<Camera>();
    ComponentRegistry::add<MeshRenderer>();
    ComponentRegistry::add<Light>();
    ComponentRegistry::add<RenderSettings>();
    ComponentRegistry::add<ParticleSystem>();
}

}  // namespace engine
