#pragma once
// Trigger volumes about where the player is: which floor he is on (her restart keeps away from
// it), the catch volume under the house that puts a fallen player back in the hall, the one-shot
// that lets the bats out, and the mouths of the hiding holes where hiding ends.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace hexma {

class hexmaRestart;

// The floors her restart knows; each floor trigger sets exactly one.
enum class PlayerFloor { F1, F2, Cellar, SideHouse };
// "1", "2", "Cellar", "SideHouse": the floor as the trace names it.
const char* floorName(PlayerFloor f);
// Sets the flag of `f` on the restart and clears the other three.
void setPlayerFloor(hexmaRestart& restart, PlayerFloor f);
// The floor whose flag is set, or nullptr when none or several are.
const char* currentFloor(const hexmaRestart& restart);

// The four floor triggers differ only in the floor they set.
class CheckPlayerFloor : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> gameController;  // carries hexmaRestart
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;

protected:
    explicit CheckPlayerFloor(PlayerFloor floor) : floor_(floor) {}

private:
    PlayerFloor floor_;
};

class CheckPlayerFloor_1 final : public CheckPlayerFloor {
    HEXMA_TYPE(CheckPlayerFloor_1)
public:
    CheckPlayerFloor_1() : CheckPlayerFloor(PlayerFloor::F1) {}
};
class CheckPlayerFloor_2 final : public CheckPlayerFloor {
    HEXMA_TYPE(CheckPlayerFloor_2)
public:
    CheckPlayerFloor_2() : CheckPlayerFloor(PlayerFloor::F2) {}
};
class CheckPlayerFloor_Cellar final : public CheckPlayerFloor {
    HEXMA_TYPE(CheckPlayerFloor_Cellar)
public:
    CheckPlayerFloor_Cellar() : CheckPlayerFloor(PlayerFloor::Cellar) {}
};
class CheckPlayerFloor_SideHouse final : public CheckPlayerFloor {
    HEXMA_TYPE(CheckPlayerFloor_SideHouse)
public:
    CheckPlayerFloor_SideHouse() : CheckPlayerFloor(PlayerFloor::SideHouse) {}
};

// On "CheckResetFloor" (a trigger that moves with the player): the catch volume under the house
// puts him back at `playerResetPos` with his fall forgotten, and the ambience changes back.
class playerResetFloor final : public engine::Behaviour {
    HEXMA_TYPE(playerResetFloor)
public:
    engine::Ref<engine::SceneObject> player, playerResetPos;
    engine::Ref<engine::SceneObject> Sound1, Sound2;  // ambience players: outside, the house
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
};

// The first time the player passes: the bats come out, and the trigger is gone.
class resetFloorTrigger final : public engine::Behaviour {
    HEXMA_TYPE(resetFloorTrigger)
public:
    engine::Ref<engine::SceneObject> bats, triggerHolder;
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
};

// Just outside a crawl hole, vent or nook: the player has left his hiding place.
class resetPlayerInHole final : public engine::Behaviour {
    HEXMA_TYPE(resetPlayerInHole)
public:
    engine::Ref<engine::SceneObject> hexma;  // carries EnemyAIHexma, whose hiding flags it clears
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace hexma
