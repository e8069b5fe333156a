#pragma once
// The parts of the weapons that folders below the items read or write: the spray's running burst
// (the hand and the hiding places cut it off) and whether a laid freeze trap is armed (her frost
// trigger on the same trap acts only then).
#include "engine/core/Behaviour.h"

namespace hexma {

class SprayBurst : public engine::Behaviour {
public:
    bool sprayTime = false;  // a one-second burst is running
};

class FreezeTrapState : public engine::Behaviour {
public:
    bool trapActivated = false;  // armed: it has landed on a floor since it was last sprung or dropped
};

}  // namespace hexma
