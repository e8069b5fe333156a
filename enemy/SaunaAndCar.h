#pragma once
// The zones of the house that her search and the sauna trap read: the sauna room and the two
// steam zones by its door, the spot beside the car where she can pull a player out, and the
// catch sound of each bed.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace hexma {

class EnemyAIHexma;

// The sauna room: the player inside hides; she inside is in the trap. Her leaving resets both
// sauna timers, and frees her from the trap unless the bar holds the door (once the door has
// been unlocked for her, walking out frees her even with the bar down).
class BastuTrigger final : public engine::Behaviour {
    HEXMA_TYPE(BastuTrigger)
public:
    engine::Ref<engine::SceneObject> hexma;  // carries EnemyAIHexma
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    EnemyAIHexma* her() const;
};

// By the sauna door: the player walking in starts the steam (inside) or stops it (outside).
class SteamZone : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> bastuSteam;
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;

protected:
    explicit SteamZone(bool on) : on_(on) {}

private:
    bool on_;
};
class TriggerBastuOn final : public SteamZone {
    HEXMA_TYPE(TriggerBastuOn)
public:
    TriggerBastuOn() : SteamZone(true) {}
};
class TriggerBastuOff final : public SteamZone {
    HEXMA_TYPE(TriggerBastuOff)
public:
    TriggerBastuOff() : SteamZone(false) {}
};

// Beside the car's driver door: while she stands here she can pull a player out of the car.
class hexmaStandCarTrigger final : public engine::Behaviour {
    HEXMA_TYPE(hexmaStandCarTrigger)
public:
    engine::Ref<engine::SceneObject> hexma;  // carries EnemyAIHexma
    void fields(engine::Fields& f) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

// A bed's catch sound, played where the bed stands.
class soundEffectsBeds final : public engine::Behaviour {
    HEXMA_TYPE(soundEffectsBeds)
public:
    engine::Ref<engine::AudioClip> PCaught;
    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void playerCaught();
};

}  // namespace hexma
