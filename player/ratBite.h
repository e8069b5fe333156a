#pragma once
// A rat's bite trigger: the player is hurt and bleeds and the noise draws her; a dart or she herself
// only scares the rat. In every case the rat's rest ends and it runs off.
#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace hexma {

class ratBite final : public engine::Behaviour {
    HEXMA_TYPE(ratBite)
public:
    static constexpr const char* kAchievement = "achievement_scare_a_rat";
    static constexpr float kRunOff = 100;  // a rest timer far past any rest: the rat runs at once

    engine::Ref<engine::SceneObject> playerAnim;   // plays "playerHurt"
    engine::Ref<engine::Template> noiseobject;     // falls and makes the noise she follows
    engine::Ref<engine::SceneObject> noiseDropPoint, gameController, ratController;
    engine::Ref<engine::AudioClip> ratNoise, ratNoise2;

    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    bool ratAchievement_ = false;  // reported once per scene
    void runOff();
    void play(engine::AudioClip* clip);
};

}  // namespace hexma
