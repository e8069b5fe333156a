/*
 * Gathers three lock flags and, once all are set, tags both door leaves as openable and wakes the
 * escape trigger; opening them swaps the tag again.
 */
#include "house/checkIronDoors.h"

#include "engine/core/Trace.h"

namespace hexma {

void checkIronDoors::fields(engine::Fields& f) {
    f("spinnLockOK", spinnLockOK);
    f("padlockOK", padlockOK);
    f("chainsOK", chainsOK);
    f("ironDoorL", ironDoorL);
    f("ironDoorR", ironDoorR);
    f("escapeTrigger", escapeTrigger);
}

void checkIronDoors::methods(engine::Methods& m) {
    m("checkIrondoors", &checkIronDoors::checkIrondoors);
    m("IrondoorsIsOpen", &checkIronDoors::IrondoorsIsOpen);
}

void checkIronDoors::checkIrondoors() {
    // Called early it changes nothing; only a call with all three flags set gets past.
    if (!spinnLockOK || !padlockOK || !chainsOK) return;
    for (const Obj* leaf : {&ironDoorL, &ironDoorR})
        if (auto* o = leaf->get()) o->setTag("irondoors");
    if (escapeTrigger) escapeTrigger->setActive(true);
    engine::Trace::line("irondoors").field("phase", "openable");
}

void checkIronDoors::IrondoorsIsOpen() {
    // openDoors has no row for the new tag, so opened leaves are not offered again.
    for (const Obj* leaf : {&ironDoorL, &ironDoorR})
        if (auto* o = leaf->get()) o->setTag("irondoorsOpen");
    engine::Trace::line("irondoors").field("phase", "open");
}

}  // namespace hexma
