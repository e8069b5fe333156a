#pragma once
// The iron double doors of the spider cellar: three locks hold them. Once all three are off the
// leaves are offered to the open-door ray and the escape trigger beyond them wakes.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace hexma {

class checkIronDoors : public engine::Behaviour {
    HEXMA_TYPE(checkIronDoors)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    bool spinnLockOK = false, padlockOK = false, chainsOK = false;  // set by the use action, one per lock
    Obj ironDoorL, ironDoorR, escapeTrigger;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    // Called after each lock comes off: with all three off the leaves become openable.
    void checkIrondoors();
    // The ray opened them.
    void IrondoorsIsOpen();
};

}  // namespace hexma
