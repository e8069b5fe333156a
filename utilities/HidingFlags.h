#pragma once
// The Hexma's flags that the player's hiding places write: which place holds the player, whether a
// zone hides him, and the sight, touch and car flags that hiding clears. EnemyAIHexma (the enemy)
// declares them by deriving from this; the hiding places reach them through this type, as the
// player's folder sits below the enemy's.
#include "engine/core/Behaviour.h"

namespace hexma {

class HexmaHidingFlags : public engine::Behaviour {
public:
    bool seePlayer = false;       // she sees the player this step
    bool playerStartCar = false;  // the player started the car's engine
    bool playerHiding = false;    // a hiding zone holds the player
    bool playerInHole = false;    // a crawl hole or the duct holds him: she cannot catch him
    bool playerNearHexma = false; // he has touched her; she keeps turning to him
    // Where he hides: the place flag of each of the six places and the kind flag of each kind.
    bool hidingUnderBed1 = false, hidingUnderBed2 = false, hidingUnderBed3 = false, playerHidingUnderBed = false;
    bool hidingInCoffin4 = false, playerHidingInCoffin = false, hidingInCoffinBY = false,
         playerHidingInCoffinBackyard = false;
    bool hidingInCar = false, playerHidingInCar = false;

    // Every flag that says where the player hides (a player in sight hides nowhere).
    void clearHidingFlags() {
        playerHidingUnderBed = playerHidingInCoffin = playerHidingInCoffinBackyard = playerHidingInCar = false;
        hidingUnderBed1 = hidingUnderBed2 = hidingUnderBed3 = hidingInCoffin4 = hidingInCoffinBY = hidingInCar = false;
    }
    // The player is under a bed, in a coffin or in the car.
    bool hidingInAPlace() const {
        return playerHidingUnderBed || playerHidingInCoffin || playerHidingInCoffinBackyard || playerHidingInCar;
    }
};

}  // namespace hexma
