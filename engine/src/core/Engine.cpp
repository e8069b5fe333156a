/*
 * Owns the scene objects, systems, assets and services, and drives them through one frame at a
 * time. A frame advances the clocks, runs fixed physics steps, then first-frame and frame
 * callbacks, sequences and the later phases. Destruction has two stages: beginDestroy hides an
 * object at once, and flushDestroys frees it after the loops are done, so pointers in use during
 * the frame stay valid. Freed behaviours leave null holes in the loop lists until
 * compactBehaviours closes them. A requested scene loads last, when nothing is being iterated.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Asset.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/sequence/SequenceRunner.h"
#include "engine/store/Store.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
// Shared by engines rather than held in each; constructing an engine sets it back to 1.
float g_timeScale = 1.0f;  // global: survives scene loads
}  // namespace

Engine::Engine(EngineConfig cfg) : config_(std::move(cfg)) {
    const char* env = std::getenv("HEXMA_CACHE");
#ifdef HEXMA_DEFAULT_CACHE
    // Here an empty variable counts as unset and gives the built-in default.
    cacheDir_ = env && *env ? env : HEXMA_DEFAULT_CACHE;
#else
    if (env) cacheDir_ = env;
#endif
    previous_ = g_current;
    // Set before the members below are built. The destructor puts previous_ back, so nested
    // engines must be destroyed in reverse order of creation.
    g_current = this;
    sequences_ = std::make_unique<SequenceRunner>();
    store_ = std::make_unique<SettingsStore>();
    Random::seed(config_.seed);
    g_timeScale = 1.0f;
}

Engine::~Engine() {
    // Tear everything down with callbacks, persistent objects too.
    for (SceneObject* r : std::vector<SceneObject*>(roots_)) beginDestroy(r);
    // Runs the destroy callbacks while sequences, assets and services still exist.
    flushDestroys();
    sequences_->clear();
    objects_.clear();
    assets_.clear();
    while (!services_.empty()) services_.pop_back();  // newest first
    g_current = previous_;
}

// Finds a file under the assets directory, then the cache directory, and returns an empty string
// if there is none. The directory outranks the extension: with extensions .a and .b, a .b file in
// assets wins over a .a file in the cache.
std::string Engine::findAssetFile(std::string_view relative, std::initializer_list<const char*> extensions) const {
    namespace fs = std::filesystem;
    fs::path rel(relative);
    if (relative.empty() || rel.is_absolute()) return {};
    // Absolute paths and any ".." part are rejected, so the joined path does not climb out of the
    // root by name.
    for (const auto& part : rel)
        if (part == "..") return {};
    std::error_code ec;
    for (const std::string* root : {&config_.assetsDir, &cacheDir_}) {
        if (root->empty()) continue;
        for (const char* ext : extensions) {
            fs::path p = fs::path(*root) / (std::string(relative) + ext);
            // The error_code overload reports an unreadable path as no match instead of throwing.
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    }
    return {};
}

// Needs a living engine; code that may run without one uses currentOrNull.
Engine& Engine::current() { return *g_current; }
Engine* Engine::currentOrNull() { return g_current; }

// ---------- objects ----------

SceneObject& Engine::newObject(std::string name, SceneObject* parent, bool live) {
    auto* o = new SceneObject(*this, std::move(name));
    objects_.emplace_back(o);
    // Serials only grow, which gives the name and tag lists their creation order.
    o->serial_ = nextSerial_++;
    o->parent_ = parent;
    if (parent) {
        parent->children_.push_back(o);
        o->markPoseDirty();
    } else {
        roots_.push_back(o);
    }
    if (live) {
        o->setLiveRecursive();
        o->updateActiveInHierarchy();
    }
    return *o;
}

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    // A child added under a parent still being built stays non-live as well and waits for
    // activateBuilt on the root.
    return newObject(std::move(name), parent, parent ? parent->live_ : true);
}

SceneObject& Engine::createObjectInactiveBuild(std::string name, SceneObject* parent) {
    return newObject(std::move(name), parent, false);
}

void Engine::activateBuilt(SceneObject& root) {
    if (root.live_) return;
    root.setLiveRecursive();
    root.updateActiveInHierarchy();
}

SceneObject* Engine::spawn(const Template& tmpl, Vec3 position, Quat rotation) {
    // Built non-live so that name, pose and components are in place before the object becomes
    // active.
    SceneObject& root = createObjectInactiveBuild(tmpl.name(), nullptr);
    tmpl.build(root);
    root.setName(tmpl.name() + "(Clone)");
    root.setPositionAndRotation(position, rotation);
    activateBuilt(root);  // creation callbacks run inside the spawn call
    // A creation callback may have destroyed the object already, in which case the caller gets
    // null.
    return root.dying_ ? nullptr : &root;
}

void Engine::destroy(SceneObject* obj, float delaySeconds) {
    if (!obj || obj->dying_) return;
    if (delaySeconds > 0.0f) {
        // Held through a Ref, so an object destroyed earlier by other means is simply dropped from
        // the list. The delay counts in game time and stands still at time scale 0.
        timedDestroys_.push_back({Ref<SceneObject>(obj), time_ + delaySeconds});
        return;
    }
    beginDestroy(obj);
}

// Takes the object out of every lookup and Ref now; frees it at the end of the frame.
void Engine::beginDestroy(SceneObject* o) {
    if (o->dying_) return;
    // Set before the children are visited; the last line of this method relies on it.
    o->dying_ = true;
    indexName(*o, o->name_, false);
    indexTag(*o, o->tag_, false);
    bool wasActive = o->activeInHierarchy_;
    // Cleared before updateWorldState, which then finds the component inactive and calls
    // onWorldLeave.
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) sequences_->stopHost(b);
        if (wasActive) c->updateWorldState();
    }
    // Comes after the world-leave callbacks, so Refs to this object still resolve inside them.
    o->invalidateRefs();
    for (auto& c : o->components_) c->invalidateRefs();
    for (SceneObject* ch : o->children_) beginDestroy(ch);
    // Only the top of a dying subtree is queued, since freeObject descends into the children.
    // Queueing a child too would free it twice.
    if (!o->parent_ || !o->parent_->dying_) destroyQueue_.push_back(o);
}

void Engine::queueComponentDestroy(Component* c) { componentDestroyQueue_.push_back(c); }

// Hands out channel numbers from 0 and gives -1 once they are used up.
int Engine::addPoseChannel() { return poseChannels_ < kPoseChannels ? poseChannels_++ : -1; }

void Engine::queuePoseChange(SceneObject& o) {
    for (int ch = 0; ch < poseChannels_; ++ch) {
        // Each channel owns one bit in poseWatch_ and poseQueued_; channel 2 uses bit value 4. An
        // object is listed at most once per channel until that channel is taken.
        const auto bit = static_cast<uint8_t>(1u << ch);
        if ((o.poseWatch_ & bit) == 0 || (o.poseQueued_ & bit) != 0) continue;
        o.poseQueued_ = static_cast<uint8_t>(o.poseQueued_ | bit);
        poseChanges_[ch].push_back(&o);
    }
}

void Engine::takePoseChanges(int channel, std::vector<SceneObject*>& out) {
    out.clear();
    if (channel < 0 || channel >= poseChannels_) return;
    // Swapping hands over the list and leaves the channel with the caller's emptied vector, so its
    // storage is reused.
    out.swap(poseChanges_[channel]);
    // Clears just this channel's bit, so other channels still hold their own entry. For channel 2
    // the mask is 0xFB.
    const auto keep = static_cast<uint8_t>(~(1u << channel));
    for (SceneObject* o : out) o->poseQueued_ = static_cast<uint8_t>(o->poseQueued_ & keep);
}

void Engine::freeObject(SceneObject* o) {
    // Works on a copy because each nested call erases the child from o->children_.
    for (SceneObject* ch : std::vector<SceneObject*>(o->children_)) freeObject(ch);
    for (auto& c : o->components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            // A behaviour that was never created gets neither callback; a created one sees
            // onDisable, if it was enabled, before onDestroy.
            if (b->created_) {
                b->notifyActive(false);
                b->onDestroy();
            }
            forgetBehaviour(b);
        }
        c->onDetached();
    }
    if (o->parent_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
    }
    o->children_.clear();
    o->parent_ = nullptr;
    o->components_.clear();
    // A set bit means a pose list still holds this pointer; with no bits set the search is
    // skipped.
    if (o->poseQueued_)
        for (auto& list : poseChanges_) list.erase(std::remove(list.begin(), list.end(), o), list.end());
    o->poseQueued_ = 0;
    o->engine_ = nullptr;  // marks the owning unique_ptr for removal
}

// Drops every pointer the frame loop keeps to a behaviour that is about to be freed.
void Engine::forgetBehaviour(Behaviour* b) {
    // Nulls the slot instead of erasing it, so the indexes stored in other behaviours stay right.
    // The equality test covers behaviours that are not in the given list.
    auto drop = [&](std::vector<Behaviour*>& list, size_t i) {
        if (i < list.size() && list[i] == b) {
            list[i] = nullptr;
            behaviourHoles_ = true;
        }
    };
    drop(behaviours_, b->listIndex_);
    drop(frameBehaviours_, b->frameIndex_);
    drop(stepBehaviours_, b->stepIndex_);
    std::replace(pendingFirstFrame_.begin(), pendingFirstFrame_.end(), b, static_cast<Behaviour*>(nullptr));
    for (auto it = singletons_.begin(); it != singletons_.end();)
        it = (it->second.get() == b) ? singletons_.erase(it) : std::next(it);
}

void Engine::flushDestroys() {
    bool freed = false;
    // Repeats because onDestroy and onDetached may queue more work. Each queue is moved out first,
    // so new requests land in an empty one and are handled in the next round.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        // Components go before objects: one whose object is also queued is removed from it here,
        // so freeObject does not meet it again.
        for (Component* c : comps) {
            SceneObject* o = c->object_;
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                if (b->created_) b->onDestroy();
                forgetBehaviour(b);
            }
            c->onDetached();
            auto& list = o->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (SceneObject* o : queue) freeObject(o);
        freed = freed || !queue.empty();
    }
    // Most frames free nothing: the object list is swept only when something went.
    if (!freed) return;
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& p) { return p->engine_ == nullptr; }),
                   objects_.end());
}

// ---------- lookups ----------

namespace {
// Keeps `o` in the list of `key`, ordered by creation, after dropping it from `oldKey`'s list.
void reindex(StringMap<std::vector<SceneObject*>>& map, SceneObject& o, const std::string& oldKey,
             const std::string& key, bool add) {
    // Passing the current key as oldKey with add false is how beginDestroy removes an object.
    // Emptied lists are erased from the map.
    if (auto it = map.find(oldKey); it != map.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), &o), v.end());
        if (v.empty()) map.erase(it);
    }
    if (!add) return;
    auto& v = map[key];
    if (std::find(v.begin(), v.end(), &o) != v.end()) return;
    // Keeps serials ascending: adding 5 to 3 and 9 puts it before 9. An object renamed later
    // therefore still takes its place by age, and firstActive returns the oldest active match.
    auto pos = std::upper_bound(v.begin(), v.end(), o.serial(),
                                [](uint64_t s, const SceneObject* x) { return s < x->serial(); });
    v.insert(pos, &o);
}

SceneObject* firstActive(const StringMap<std::vector<SceneObject*>>& map, std::string_view key) {
    auto it = map.find(key);
    if (it == map.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> allActive(const StringMap<std::vector<SceneObject*>>& map, std::string_view key) {
    std::vector<SceneObject*> out;
    if (auto it = map.find(key); it != map.end())
        for (SceneObject* o : it->second)
            if (o->activeInHierarchy()) out.push_back(o);
    return out;
}
}  // namespace

void Engine::indexName(SceneObject& o, const std::string& oldName, bool add) {
    reindex(byName_, o, oldName, o.name_, add);
}

void Engine::indexTag(SceneObject& o, const std::string& oldTag, bool add) { reindex(byTag_, o, oldTag, o.tag_, add); }

SceneObject* Engine::find(std::string_view name) const { return firstActive(byName_, name); }

std::vector<SceneObject*> Engine::findAll(std::string_view name) const { return allActive(byName_, name); }

SceneObject* Engine::findWithTag(std::string_view tag) const { return firstActive(byTag_, tag); }

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const { return allActive(byTag_, tag); }

Component* Engine::findObjectOfType(std::string_view typeName) const {
    // Searches behaviours only, in registration order, and compares the exact type name, so a
    // derived type does not match its base.
    for (Behaviour* b : behaviours_)
        if (b && b->isActiveAndEnabled() && typeName == b->typeName()) return b;
    return nullptr;
}

// ---------- behaviours and the frame loop ----------

// Started, enabled, and on an active object that is not being destroyed (isActiveAndEnabled,
// inlined for the per-frame loops).
inline bool Engine::runnable(const Behaviour& b) {
    return b.started_ && b.enabled_ && b.alive() && b.object_ && b.object_->activeInHierarchy_ && !b.object_->dying_;
}

void Engine::registerBehaviour(Behaviour& b) {
    b.serial_ = nextSerial_++;
    // The stored positions let forgetBehaviour clear the slots without a search; compactBehaviours
    // rewrites them when entries move.
    b.listIndex_ = behaviours_.size();
    behaviours_.push_back(&b);
    if (b.callbacks_ & kCbFrame) {
        b.frameIndex_ = frameBehaviours_.size();
        frameBehaviours_.push_back(&b);
    }
    if (b.callbacks_ & kCbPhysicsStep) {
        b.stepIndex_ = stepBehaviours_.size();
        stepBehaviours_.push_back(&b);
    }
    // onFirstFrame waits here until the behaviour is active and enabled, which may be many frames
    // later.
    pendingFirstFrame_.push_back(&b);
}

void Engine::runFirstFrames() {
    bool removed = false;
    // The size is read again each time, so behaviours registered by an onFirstFrame call are
    // handled in the same pass.
    for (size_t i = 0; i < pendingFirstFrame_.size(); ++i) {
        Behaviour* b = pendingFirstFrame_[i];
        if (!b) continue;
        if (b->started_) {
            pendingFirstFrame_[i] = nullptr;
            removed = true;
            continue;
        }
        // Stays in the list and is tried again on the next pass.
        if (!b->isActiveAndEnabled()) continue;
        // Set before the callback, so a nested pass cannot call onFirstFrame twice.
        b->started_ = true;
        pendingFirstFrame_[i] = nullptr;
        removed = true;
        if (b->callbacks_ & kCbFirstFrame) b->onFirstFrame();
    }
    if (removed)
        pendingFirstFrame_.erase(std::remove(pendingFirstFrame_.begin(), pendingFirstFrame_.end(), nullptr),
                                 pendingFirstFrame_.end());
}

void Engine::physicsStep() {
    // While this is set, Time::deltaTime returns the fixed step instead of the frame's delta.
    inPhysicsStep_ = true;
    // Runs before the step so that new behaviours are started in time to take part in it.
    runFirstFrames();
    runPhase(Phase::BeforePhysicsStep, fixedStep());
    // The count is fixed up front; behaviours registered during the loop wait for the next step.
    size_t n = stepBehaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = stepBehaviours_[i];
        if (b && runnable(*b)) b->onPhysicsStep();
    }
    runPhase(Phase::PhysicsSimulate, fixedStep());
    runPhase(Phase::AfterPhysicsStep, fixedStep());
    inPhysicsStep_ = false;
}

void Engine::runPhase(Phase p, float dt) {
    auto& list = systems_[static_cast<int>(p)];
    // Indexing with a fresh size lets a system add another to the same phase while it runs.
    for (size_t i = 0; i < list.size(); ++i) list[i]->run(p, dt);
}

void Engine::addSystem(Phase phase, System* s) { systems_[static_cast<int>(phase)].push_back(s); }

void Engine::removeSystem(System* s) {
    for (auto& list : systems_) list.erase(std::remove(list.begin(), list.end(), s), list.end());
}

void Engine::compactBehaviours() {
    if (!behaviourHoles_) return;
    behaviourHoles_ = false;
    auto compact = [](std::vector<Behaviour*>& list, size_t Behaviour::*index) {
        // Closes the gaps in place and keeps the order: A, null, B becomes A at 0 and B at 1, and
        // the list shrinks to two.
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[w] = list[r];
            list[w]->*index = w;
            ++w;
        }
        list.resize(w);
    };
    compact(behaviours_, &Behaviour::listIndex_);
    compact(frameBehaviours_, &Behaviour::frameIndex_);
    compact(stepBehaviours_, &Behaviour::stepIndex_);
}

void Engine::frame(double dt) {
    ++frame_;
    unscaledDelta_ = static_cast<float>(dt);
    realTime_ += dt;
    // Scaled time drives the game clock, while realTime_ and unscaledDelta_ ignore the time scale.
    delta_ = static_cast<float>(dt * g_timeScale);
    time_ += dt * g_timeScale;
    if (auto* in = findService<InputState>()) in->beginFrame();
    runPhase(Phase::Input, unscaledDelta_);

    // Fixed physics steps of game time (none at time scale 0).
    accumulator_ += dt * g_timeScale;
    int steps = 0;
    // The small tolerance keeps rounding from delaying a step that is due. At most eight steps run
    // per frame, so a long frame cannot make the next ones ever longer.
    while (accumulator_ + 1e-9 >= config_.fixedStep && steps < 8) {
        accumulator_ -= config_.fixedStep;
        physicsStep();
        ++steps;
    }
    // After eight steps the whole steps still owed are dropped and only the remainder is kept.
    // With a step of 0.02 and 0.35 gathered, eight steps use 0.16 and leave 0.19, of which 0.01
    // remains.
    if (steps == 8) accumulator_ = std::fmod(accumulator_, config_.fixedStep);

    // Needed even after physics steps: a frame may have run none, or the last step may have
    // created behaviours.
    runFirstFrames();
    size_t n = frameBehaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = frameBehaviours_[i];
        if (b && runnable(*b)) b->onFrame();
    }
    sequences_->resumeFrame(frame_);
    // Animation and navigation get the scaled delta, which is 0 while paused; the phases after
    // them get real time.
    runPhase(Phase::Animation, delta_);
    runPhase(Phase::Navigation, delta_);
    runPhase(Phase::Audio, unscaledDelta_);
    runPhase(Phase::Layout, unscaledDelta_);
    runPhase(Phase::Render, unscaledDelta_);
    sequences_->resumeEndOfFrame();

    // Timed destroys whose time has come, then everything destroyed this frame.
    if (!timedDestroys_.empty()) {
        // Keeps the entries still waiting at the front. Those that are due, or whose object is
        // already gone, move to the back and leave the list.
        auto due = std::partition(timedDestroys_.begin(), timedDestroys_.end(),
                                  [&](const TimedDestroy& t) { return t.at > time_ + 1e-9 && t.obj; });
        // Moved to a separate list first, because callbacks in beginDestroy may add timed
        // destroys.
        std::vector<TimedDestroy> fire(due, timedDestroys_.end());
        timedDestroys_.erase(due, timedDestroys_.end());
        for (auto& t : fire)
            if (SceneObject* o = t.obj.get()) beginDestroy(o);
    }
    flushDestroys();
    // Must come after the flush, which makes the holes, and outside the loops that walk these
    // lists by index.
    compactBehaviours();

    // One tick is written per second of game time; a frame that crosses several seconds writes
    // several.
    while (time_ + 1e-6 >= nextTick_) {
        Trace::writeTick(sceneName_);
        nextTick_ += 1.0;
    }
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        // Cleared before loading, so the loader can itself request a further scene, which loads at
        // the end of the next frame.
        pendingScene_.clear();
        loadSceneNow(name);
    }
}

void Engine::runFor(double gameSeconds, double dt) {
    // The tolerance avoids an extra frame from rounding: ten additions of 0.1 end just below 1.0,
    // which would otherwise ask for an eleventh.
    double end = time_ + gameSeconds;
    while (time_ + 1e-9 < end && !quitRequested_) frame(dt);
}

// ---------- scenes ----------

void Engine::loadScene(std::string_view name) {
    // The first request stands; later ones are ignored until it has been taken up.
    if (pendingScene_.empty()) pendingScene_ = std::string(name);
}

void Engine::unloadScene() {
    for (SceneObject* r : std::vector<SceneObject*>(roots_))
        if (!r->persistent_) beginDestroy(r);
    // Frees the old scene at once, so its onDestroy callbacks finish before the new scene starts
    // loading.
    flushDestroys();
    compactBehaviours();
}

bool Engine::loadSceneNow(const std::string& name) {
    unloadScene();
    sceneName_ = name;
    // Without a loader the scene counts as loaded and is just an empty one with that name.
    bool ok = sceneLoader_ ? sceneLoader_(*this, name) : true;
    if (ok) Trace::line("scene_loaded").field("scene", name).end();
    return ok;
}

Behaviour* Engine::singleton(std::string_view typeName) const {
    auto it = singletons_.find(typeName);
    // The map holds Refs, so the result is null once the behaviour's Refs have been invalidated.
    return it == singletons_.end() ? nullptr : it->second.get();
}

void Engine::setSingleton(std::string_view typeName, Behaviour* b) {
    singletons_.insert_or_assign(std::string(typeName), Ref<Behaviour>(b));
}

void Engine::setStore(std::unique_ptr<SettingsStore> store) { store_ = std::move(store); }

// ---------- assets ----------

void Engine::setAssetLoader(std::string kind, AssetLoader loader) {
    assetLoaders_.insert_or_assign(std::move(kind), std::move(loader));
}

Asset* Engine::asset(std::string_view kind, std::string_view name) {
    // Kind and name share one key, so "a" and "b" are cached as "a/b" and equal names of different
    // kinds do not collide.
    std::string key = std::string(kind) + "/" + std::string(name);
    if (auto it = assets_.find(key); it != assets_.end()) return it->second.get();
    auto lit = assetLoaders_.find(kind);
    if (lit == assetLoaders_.end()) return nullptr;
    std::unique_ptr<Asset> a = lit->second(*this, std::string(name));
    // A failed load is not cached, so the next request calls the loader again.
    if (!a) return nullptr;
    Asset* raw = a.get();
    assets_.emplace(std::move(key), std::move(a));
    return raw;
}

void Engine::addAsset(std::unique_ptr<Asset> a) {
    std::string key = std::string(a->kind()) + "/" + a->name();
    // Replaces an asset with the same key and frees the old one, so pointers to it must not be
    // kept.
    assets_.insert_or_assign(std::move(key), std::move(a));
}

// ---------- Time facade ----------

float Time::deltaTime() {
    Engine& e = Engine::current();
    return e.inPhysicsStep() ? e.fixedStep() : e.deltaTime();
}
float Time::fixedDeltaTime() { return Engine::current().fixedStep(); }
float Time::unscaledDeltaTime() { return Engine::current().unscaledDeltaTime(); }
float Time::timeScale() { return g_timeScale; }
void Time::setTimeScale(float s) {
    // Negative scales become 0. The settings are flushed only on the change from running to
    // paused, not when 0 is set again.
    float next = s < 0 ? 0 : s;
    // Pausing is one of the moments the player's settings are made durable.
    if (next == 0.0f && g_timeScale != 0.0f)
        if (Engine* e = Engine::currentOrNull()) e->store().flushIfDirty();
    g_timeScale = next;
}
double Time::time() { return Engine::current().time(); }
double Time::realtimeSinceStartup() { return Engine::current().realTime(); }
uint64_t Time::frameCount() { return Engine::current().frameCount(); }
bool Time::inPhysicsStep() { return Engine::current().inPhysicsStep(); }

}  // namespace engine
