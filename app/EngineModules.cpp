/*
 * Connects the engine modules compiled into this build to the game: component types, asset
 * loaders, the settings store, scene statistics and a check of animation clips. The HEXMA_WITH_
 * macros decide which modules take part. Order matters for an engine: the store must be open
 * before settings are written, and traceSceneStats wraps the scene loader present when it is
 * called, so the loaders must be installed first.
 */
#include "app/EngineModules.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/store/Store.h"
#include "engine/io/SceneFile.h"
#ifdef HEXMA_WITH_CONTENT
#include "engine/content/FloorPlan.h"
#endif
#ifdef HEXMA_WITH_ANIM
#include "engine/anim/Anim.h"
#include "engine/anim/ClipPlayer.h"
#endif
#ifdef HEXMA_WITH_AUDIO
#include "engine/audio/AudioSystem.h"
#endif
#ifdef HEXMA_WITH_UI
#include "engine/ui/UiSystem.h"
#endif
#ifdef HEXMA_WITH_PHYSICS
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#endif
#ifdef HEXMA_WITH_NAV
#include "engine/nav/Navigation.h"
#endif
#ifdef HEXMA_WITH_RENDER
#include "engine/render/RenderSystem.h"
#endif

namespace hexma {

void registerEngineComponents() {
#ifdef HEXMA_WITH_CONTENT
    engine::content::registerFloorPlanGenerator();
#endif
#ifdef HEXMA_WITH_ANIM
    engine::registerAnimComponents();
#endif
#ifdef HEXMA_WITH_AUDIO
    engine::registerAudioComponents();
#endif
#ifdef HEXMA_WITH_UI
    engine::registerUiComponents();
#endif
#ifdef HEXMA_WITH_PHYSICS
    engine::registerPhysicsComponents();
#endif
#ifdef HEXMA_WITH_NAV
    engine::registerNavComponents();
#endif
#ifdef HEXMA_WITH_RENDER
    engine::registerRenderComponents();
#endif
}

// The scene file loaders go in unconditionally; the others depend on the build.
void installEngineLoaders(engine::Engine& e) {
    engine::io::installLoaders(e);
#ifdef HEXMA_WITH_ANIM
    engine::installAnimLoaders(e);
#endif
#ifdef HEXMA_WITH_AUDIO
    engine::installAudioAssets(e);
#endif
#ifdef HEXMA_WITH_UI
    engine::installUiAssets(e);
#endif
}

// On failure the engine is left without this store, so callers must stop there; both run functions
// return 2. On success the engine owns the store.
bool openSettings(engine::Engine& e, const std::string& path) {
    std::string error;
    auto store = engine::SettingsStore::open(path, error);
    if (!store) {
        engine::Log::error(error);
        return false;
    }
    e.setStore(std::move(store));
    return true;
}

void traceSceneStats(engine::Engine& e) {
    // The current loader is captured by value, so the wrapper keeps it after replacing it on the
    // engine. Calling this twice would nest the wrappers and trace two lines for each load.
    e.setSceneLoader([load = e.sceneLoader()](engine::Engine& eng, const std::string& name) {
        // A failed load, or an engine that had no loader, returns false and traces nothing.
        if (!load || !load(eng, name)) return false;
        // Both stay 0 in a build without physics, so the trace line keeps the same fields.
        int colliders = 0, triggers = 0;
#ifdef HEXMA_WITH_PHYSICS
        std::vector<engine::Collider*> found;
        for (auto* r : eng.roots())
            if (!r->destroyed()) r->getComponentsInChildren(found);
        colliders = static_cast<int>(found.size());
        // Triggers are counted among the colliders too: five colliders of which two are triggers
        // trace as 5 and 2.
        for (auto* c : found) triggers += c->isTrigger() ? 1 : 0;
#endif
        engine::TraceLine line = engine::Trace::line("scene_stats");
        line.field("scene", name)
            .field("objects", static_cast<int64_t>(eng.objectCount()))
            .field("colliders", colliders)
            .field("triggers", triggers);
#ifdef HEXMA_WITH_NAV
        // The service exists once a scene has navigation geometry; baking now makes the count known.
        if (auto* nav = eng.findService<engine::Navigation>(); nav && nav->ready()) {
            const engine::NavBakeInfo& bake = nav->lastBake();
            // The other branch writes the same two fields, so in a build with navigation they are
            // present even for a scene without a mesh.
            line.field("nav_polygons", bake.polygons)
                .field("nav_from_cache", bake.fromCache);
        } else line.field("nav_polygons", 0).field("nav_from_cache", false);
#endif
        line.end();
        return true;
    });
}

// Works on the scene the engine holds now and only adds to the report. The first pass checks the
// clips required at given paths, the second the default clip of each ClipPlayer found in the tree.
// Without the animation module it does nothing.
void checkSceneContent(engine::Engine& e, const engine::io::SceneRequirements& req, const std::string& label,
                       engine::io::LoadReport& report) {
#ifdef HEXMA_WITH_ANIM
    // Resolves a path such as "House/Door": "House" is matched against the live roots, where the
    // first of that name wins, then "Door" is looked up with findChild. Gives null as soon as a
    // part is missing.
    auto at = [&](const std::string& path) -> engine::SceneObject* {
        engine::SceneObject* cur = nullptr;
        size_t start = 0;
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (!cur) {
                for (auto* r : e.roots())
                    if (r->name() == part && !r->destroyed()) { cur = r; break; }
            } else cur = cur->findChild(part);
            if (!cur || slash == std::string::npos) break;
            start = slash + 1;
        }
        return cur;
    };
    for (auto& [path, names] : req.clips) {
        engine::SceneObject* o = at(path);
        auto* player = o ? o->getComponent<engine::ClipPlayer>() : nullptr;
        // A missing object and an object without a player get the same single finding; its clips
        // are then skipped rather than reported one by one.
        if (!player) {
            report.add(label, path, "clips", "no ClipPlayer here to play the clips the code names");
            continue;
        }
        for (auto& n : names)
            if (!player->has(n)) report.add(label, path, "clips", "the ClipPlayer does not know the clip '" + n + "'");
    }
    // A std::function because the lambda calls itself. p grows by one name per level, so a finding
    // shows the full path of its object.
    std::function<void(engine::SceneObject&, const std::string&)> walk = [&](engine::SceneObject& o, const std::string& p) {
        // An empty defaultClip means none is set and is not reported.
        for (auto* player : o.getComponents<engine::ClipPlayer>())
            if (!player->defaultClip.empty() && !player->has(player->defaultClip))
                report.add(label, p, "ClipPlayer.defaultClip", "'" + player->defaultClip + "' is not one of its clips");
        for (auto* c : o.children()) walk(*c, p + "/" + c->name());
    };
    for (auto* r : e.roots())
        if (!r->destroyed()) walk(*r, r->name());
#else
    (void)e, (void)req, (void)label, (void)report;
#endif
}

}  // namespace hexma
