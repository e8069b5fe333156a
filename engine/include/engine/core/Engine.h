#pragma once
// The engine instance: owns the scene objects, runs the frame loop, resolves lookups.
// One Engine is current at a time; the static facades (Time, Random, find, ...) use it.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Asset;
class Template;
class SequenceRunner;

// Hash that lets maps keyed by std::string be searched with a string_view.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;
class SettingsStore;

// Points of the frame where engine systems hook in (physics, animation, navigation, audio, ...).
enum class Phase : uint8_t {
    Input,              // input and UI events, at the start of the frame
    BeforePhysicsStep,  // sync moved objects into the simulation
    PhysicsSimulate,    // simulate one fixed step
    AfterPhysicsStep,   // dispatch trigger and contact callbacks
    Animation,          // clips, animators, look-at
    Navigation,         // agents
    Audio,
    Layout,             // UI layout: builds the frame's 2D overlay
    Render,             // rendering and the GUI pass
    Count
};

class System {
public:
    virtual ~System() = default;
    virtual void run(Phase phase, float dt) = 0;
};

// A per-engine module (physics world, navigation, audio mixer, ...), made on first use and
// destroyed with its engine after every object is gone.
class EngineService {
public:
    virtual ~EngineService() = default;
};

template <class T>
struct ServiceKey {
    static inline const char id = 0;
};

struct EngineConfig {
    std::string assetsDir;   // where scenes/ and templates/ live; empty: found automatically
    uint64_t seed = 1;
    double fixedStep = 1.0 / 50.0;
    bool headless = true;    // no window, no sound device, no browser
};

class Engine {
public:
    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    static Engine& current();
    static Engine* currentOrNull();

    // --- objects ---
    // Creates an active root object. Behaviours added to it are created at once.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Creates an object that stays out of the world until activateBuilt() (used by loaders).
    SceneObject& createObjectInactiveBuild(std::string name, SceneObject* parent);
    void activateBuilt(SceneObject& root);
    // Destroyed at the end of the frame (or after delaySeconds of game time); it leaves every
    // lookup and every Ref at once.
    void destroy(SceneObject* obj, float delaySeconds = 0.0f);
    SceneObject* spawn(const Template& tmpl, Vec3 position, Quat rotation = Quat::identity());

    // --- lookups: active objects only; among several with one name, the oldest wins ---
    SceneObject* find(std::string_view name) const;
    std::vector<SceneObject*> findAll(std::string_view name) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType() const {
        for (Behaviour* b : behaviours_)
            if (b && b->isActiveAndEnabled())
                if (auto* t = componentCast<T>(b)) return t;
        return nullptr;
    }
    Component* findObjectOfType(std::string_view typeName) const;
    const std::vector<SceneObject*>& roots() const { return roots_; }

    // --- pose channels (see SceneObject::watchPose) ---
    static constexpr int kPoseChannels = 8;
    // A new channel, or -1 when all are taken.
    int addPoseChannel();
    // Moves into `out` (replacing its contents) the objects watched on `channel` whose world pose
    // or layer changed since the last call, each once, in the order they first changed.
    void takePoseChanges(int channel, std::vector<SceneObject*>& out);
    void queuePoseChange(SceneObject& o);  // SceneObject's own use
    size_t objectCount() const { return objects_.size(); }

    // --- frame loop ---
    void frame(double dt);
    // Runs whole frames of dt until `gameSeconds` more of game time have passed.
    void runFor(double gameSeconds, double dt = 1.0 / 60.0);
    void addSystem(Phase phase, System* s);
    void removeSystem(System* s);
    SequenceRunner& sequences() { return *sequences_; }

    // --- scenes ---
    // Loads the scene at the end of the frame; repeated requests in one frame coalesce.
    void loadScene(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }
    // Replaces the current scene now (used at start-up and by loadScene at the frame's end).
    bool loadSceneNow(const std::string& name);
    void unloadScene();
    const std::string& assetsDir() const { return config_.assetsDir; }
    // Where the build wrote generated content (textures/, ui/, models/): $HEXMA_CACHE, else the
    // cache of the build this engine was compiled in.
    const std::string& cacheDir() const { return cacheDir_; }
    void setCacheDir(std::string dir) { cacheDir_ = std::move(dir); }
    // The path of an asset file, `relative` to the assets folder or else to the content cache
    // (e.g. "sounds/doorWoodOpen" with extensions {".wav", ".ogg"}); empty when neither has it.
    // Names that climb out of the folders ("..", absolute paths) are never found.
    std::string findAssetFile(std::string_view relative, std::initializer_list<const char*> extensions = {""}) const;
    bool headless() const { return config_.headless; }
    // Scene loaders are provided by the io module; tests may install their own.
    using SceneLoaderFn = std::function<bool(Engine&, const std::string& name)>;
    void setSceneLoader(SceneLoaderFn fn) { sceneLoader_ = std::move(fn); }
    const SceneLoaderFn& sceneLoader() const { return sceneLoader_; }

    // --- application ---
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- time (also through the Time facade) ---
    double time() const { return time_; }
    double realTime() const { return realTime_; }
    float deltaTime() const { return delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float fixedStep() const { return static_cast<float>(config_.fixedStep); }
    uint64_t frameCount() const { return frame_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

    // Singletons kept across loads (first instance wins).
    Behaviour* singleton(std::string_view typeName) const;
    void setSingleton(std::string_view typeName, Behaviour* b);

    // --- assets, by kind ("Template", ...) and name; loaded on first use ---
    using AssetLoader = std::function<std::unique_ptr<Asset>(Engine&, const std::string& name)>;
    void setAssetLoader(std::string kind, AssetLoader loader);
    Asset* asset(std::string_view kind, std::string_view name);
    void addAsset(std::unique_ptr<Asset> a);
    template <class T>
    T* asset(std::string_view name) { return dynamic_cast<T*>(asset(T::kTypeName, name)); }

    // The engine's instance of service T (constructed as T(Engine&) on first use).
    template <class T>
    T& service() {
        const void* key = &ServiceKey<T>::id;
        for (auto& [k, svc] : services_)
            if (k == key) return static_cast<T&>(*svc);
        services_.emplace_back(key, std::make_unique<T>(*this));
        return static_cast<T&>(*services_.back().second);
    }
    template <class T>
    T* findService() const {
        const void* key = &ServiceKey<T>::id;
        for (auto& [k, svc] : services_)
            if (k == key) return static_cast<T*>(svc.get());
        return nullptr;
    }

    SettingsStore& store() { return *store_; }
    void setStore(std::unique_ptr<SettingsStore> store);

    // Internal bookkeeping used by SceneObject and Behaviour.
    void registerBehaviour(Behaviour& b);
    void indexName(SceneObject& o, const std::string& oldName, bool add);
    void indexTag(SceneObject& o, const std::string& oldTag, bool add);
    void queueComponentDestroy(Component* c);

private:
    std::string cacheDir_;
    EngineConfig config_;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
    std::vector<SceneObject*> roots_;
    std::vector<Behaviour*> behaviours_;                  // creation order; null once freed
    std::vector<Behaviour*> frameBehaviours_;             // those with onFrame, in the same order
    std::vector<Behaviour*> stepBehaviours_;              // those with onPhysicsStep
    bool behaviourHoles_ = false;                         // a list above holds a freed one
    std::vector<Behaviour*> pendingFirstFrame_;
    StringMap<std::vector<SceneObject*>> byName_;
    StringMap<std::vector<SceneObject*>> byTag_;
    StringMap<std::unique_ptr<Asset>> assets_;
    StringMap<AssetLoader> assetLoaders_;
    double nextTick_ = 1.0;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<SceneObject*> poseChanges_[kPoseChannels];
    int poseChannels_ = 0;
    std::vector<Component*> componentDestroyQueue_;
    struct TimedDestroy { Ref<SceneObject> obj; double at; };
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<System*> systems_[static_cast<int>(Phase::Count)];
    std::unique_ptr<SequenceRunner> sequences_;
    std::vector<std::pair<const void*, std::unique_ptr<EngineService>>> services_;
    StringMap<Ref<Behaviour>> singletons_;
    std::unique_ptr<SettingsStore> store_;
    SceneLoaderFn sceneLoader_;
    std::string sceneName_;
    std::string pendingScene_;
    bool quitRequested_ = false;
    double time_ = 0, realTime_ = 0, accumulator_ = 0;
    float delta_ = 0, unscaledDelta_ = 0;
    uint64_t frame_ = 0;
    uint64_t nextSerial_ = 1;
    bool inPhysicsStep_ = false;
    Engine* previous_ = nullptr;

    friend class SceneObject;
    SceneObject& newObject(std::string name, SceneObject* parent, bool live);
    void runFirstFrames();
    static bool runnable(const Behaviour& b);
    void physicsStep();
    void runPhase(Phase p, float dt);
    void flushDestroys();
    void freeObject(SceneObject* o);
    void forgetBehaviour(Behaviour* b);
    void beginDestroy(SceneObject* o);
    void compactBehaviours();
};

// Facades over the current engine.
inline SceneObject* find(std::string_view name) { return Engine::current().find(name); }
inline std::vector<SceneObject*> findAll(std::string_view name) { return Engine::current().findAll(name); }
inline SceneObject* findWithTag(std::string_view tag) { return Engine::current().findWithTag(tag); }
inline void destroy(SceneObject* o, float delay = 0.0f) { Engine::current().destroy(o, delay); }
template <class T>
T* findObjectOfType() { return Engine::current().findObjectOfType<T>(); }

}  // namespace engine
