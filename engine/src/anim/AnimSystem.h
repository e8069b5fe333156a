#pragma once
// The animation pass of each frame and the clip asset loader, one per engine.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Clip.h"
#include "engine/core/Engine.h"

namespace engine {

class ClipPlayer;
class StateAnimator;
class HeadLookAt;

class AnimSystem final : public EngineService, public System {
public:
    explicit AnimSystem(Engine& e);
    ~AnimSystem() override;

    void add(ClipPlayer* p) { players_.push_back(p); }
    void add(StateAnimator* a) { animators_.push_back(a); }
    void add(HeadLookAt* h) { lookAts_.push_back(h); }
    void remove(ClipPlayer* p) { drop(players_, p); }
    void remove(StateAnimator* a) { drop(animators_, a); }
    void remove(HeadLookAt* h) { drop(lookAts_, h); }

    // In creation order: undo last frame's look-at turns, clip players, animators, look-at.
    void run(Phase phase, float dt) override;

private:
    Engine& engine_;
    std::vector<ClipPlayer*> players_;
    std::vector<StateAnimator*> animators_;
    std::vector<HeadLookAt*> lookAts_;
    bool dirty_ = false;
    // Clip files are read once, on the first request; each asset is handed to the engine once.
    bool libraryLoaded_ = false;
    std::vector<std::unique_ptr<AnimationClip>> clips_;
    std::vector<std::unique_ptr<AnimatorController>> animatorDefs_;

    template <class T>
    void drop(std::vector<T*>& v, T* p) {
        for (auto& x : v)
            if (x == p) { x = nullptr; dirty_ = true; }
    }
    void compact();
    void loadLibrary();
    template <class T>
    std::unique_ptr<Asset> take(std::vector<std::unique_ptr<T>>& from, const std::string& name);
};

}  // namespace engine
