/*
 * Runs each frame's animation as ordered passes over raw component pointers, and serves clips and
 * controllers from a single folder scan. Components join through add and leave through remove,
 * which only blanks their slot; the next run squeezes the blanks out before iterating. Whichever
 * asset kind is requested first triggers the scan for both loaders.
 */
#include "AnimSystem.h"

#include <algorithm>

#include "engine/anim/Anim.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/HeadLookAt.h"
#include "engine/anim/StateAnimator.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/io/SceneFile.h"

namespace engine {

AnimSystem::AnimSystem(Engine& e) : engine_(e) {
    e.addSystem(Phase::Animation, this);
    e.setAssetLoader(AnimationClip::kTypeName, [this](Engine&, const std::string& name) {
        loadLibrary();
        return take(clips_, name);
    });
    e.setAssetLoader(AnimatorController::kTypeName, [this](Engine&, const std::string& name) {
        loadLibrary();
        return take(animatorDefs_, name);
    });
}

AnimSystem::~AnimSystem() { engine_.removeSystem(this); }

void AnimSystem::loadLibrary() {
    if (libraryLoaded_) return;
    // Set before loading, so a folder that yields nothing is not scanned again on every request.
    libraryLoaded_ = true;
    std::string dir = engine_.assetsDir().empty() ? io::findAssetsDir(nullptr) : engine_.assetsDir();
    ClipFileContent all = loadClipDirectory(dir);
    for (auto& p : all.problems) Log::warn(p);
    clips_ = std::move(all.clips);
    animatorDefs_ = std::move(all.animators);
}

template <class T>
std::unique_ptr<Asset> AnimSystem::take(std::vector<std::unique_ptr<T>>& from, const std::string& name) {
    // Moving an asset out leaves a null in the list, hence the check on p; asking again for the
    // same name gives nullptr unless the folder held a duplicate.
    for (auto& p : from)
        if (p && p->name() == name) return std::move(p);
    return nullptr;
}

void AnimSystem::compact() {
    if (!dirty_) return;
    dirty_ = false;
    auto squeeze = [](auto& v) { v.erase(std::remove(v.begin(), v.end(), nullptr), v.end()); };
    squeeze(players_);
    squeeze(animators_);
    squeeze(lookAts_);
}

void AnimSystem::run(Phase, float dt) {
    // Entries are erased only here: a removal during the passes just nulls its slot, so the sizes
    // and indexes below stay valid.
    compact();
    // Index loops with sizes taken now: event handlers may add players, which start next frame.
    size_t nl = lookAts_.size(), na = animators_.size(), np = players_.size();
    // Unlike the later passes this skips the enabled check, so a component disabled since last
    // frame still gets its pose restored.
    for (size_t i = 0; i < nl; ++i)
        if (HeadLookAt* h = lookAts_[i]) h->restorePose();
    for (size_t i = 0; i < na; ++i)
        if (StateAnimator* a = animators_[i]) a->restorePose();
    for (size_t i = 0; i < np; ++i)
        if (ClipPlayer* p = players_[i]; p && p->isActiveAndEnabled()) p->advance(dt);
    for (size_t i = 0; i < na; ++i)
        if (StateAnimator* a = animators_[i]; a && a->isActiveAndEnabled()) a->advance(dt);
    // A separate loop, so every animator has advanced before the first look-at is applied.
    for (size_t i = 0; i < na; ++i)
        if (StateAnimator* a = animators_[i]; a && a->isActiveAndEnabled()) a->applyLookAt();
    for (size_t i = 0; i < nl; ++i)
        if (HeadLookAt* h = lookAts_[i]; h && h->isActiveAndEnabled()) h->apply();
}

void registerAnimComponents() {
    ComponentRegistry::add<ClipPlayer>();
    ComponentRegistry::add<StateAnimator>();
    ComponentRegistry::add<HeadLookAt>();
}

void installAnimLoaders(Engine& e) { e.service<AnimSystem>(); }

std::string checkClips(const std::string& assetsDir) {
    std::string out;
    for (auto& p : loadClipDirectory(assetsDir).problems) out += p + "\n";
    return out;
}

}  // namespace engine
