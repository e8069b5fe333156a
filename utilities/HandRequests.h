#pragma once
// The requests the pick-up on the player's hand takes from outside the items: the pick-up button's
// tap and the prison cell that has locked the player in. PickUp (the items) declares them by
// deriving from this; the senses reach them through this type, so they need not know the items.
#include "engine/core/Behaviour.h"

namespace hexma {

class HandRequests : public engine::Behaviour {
public:
    bool pickUp = false;          // the pick-up button's request
    bool playerInPrison = false;  // set by the prison camera's trap
};

}  // namespace hexma
