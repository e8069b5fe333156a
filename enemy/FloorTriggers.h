#pragma once
// Floor triggers that call nobody: the attic floor that gives way under the player, the drop
// below it that starts his fall, the teddy that fell out of the world, and a crate that thuds on
// the ground.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Collider;
}

namespace hexma {

class LostItemReset;

// The player stepping on the weak attic floor: its pieces fall, the hole opens for a plank, the
// crack sounds and this trigger is gone.
class triggerFallFloor final : public engine::Behaviour {
    HEXMA_TYPE(triggerFallFloor)
public:
    engine::Ref<engine::SceneObject> bit1, bit2, bit3, bit4;
    engine::Ref<engine::SceneObject> placePlankTrigger;  // carries placePlanka
    engine::Ref<engine::SceneObject> soundHolder;        // carries the player's sound bank
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
};

// In the drop below the hole: the player's fall is timed and the ambience changes.
class stratFallTimer final : public engine::Behaviour {
    HEXMA_TYPE(stratFallTimer)
public:
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> Sound1, Sound2;  // the ambience faded down and the one faded up
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
};

// The teddy's trigger: landing on the catch floor below the map puts it back.
class teddyFalls final : public engine::Behaviour {
    HEXMA_TYPE(teddyFalls)
public:
    engine::Ref<engine::SceneObject> ParentObject;
    engine::Ref<LostItemReset> lostItemResetManager;  // taken from "GameController" on the first frame
    void fields(engine::Fields& f) override;
    void onFirstFrame() override;
    void onTriggerEnter(engine::Collider& other) override;
};

// A crate's trigger: each touch of the terrain thuds.
class boxFall final : public engine::Behaviour {
    HEXMA_TYPE(boxFall)
public:
    engine::Ref<engine::AudioClip> boxLjud;
    void fields(engine::Fields& f) override { f("boxLjud", boxLjud); }
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace hexma
