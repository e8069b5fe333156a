#pragma once
// The hole the collapsing attic floor leaves: `placePlanka` (the items) lets a plank be laid over
// it once it is open; the floor that gives way opens it through this type.
#include "engine/core/Behaviour.h"

namespace hexma {

class PlankHoleState : public engine::Behaviour {
public:
    bool holeOpen = false;  // the floor has given way
};

}  // namespace hexma
