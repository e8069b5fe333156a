/*
 * Makes the house behaviours known to the engine by adding each type listed here to the component
 * registry, all from one function.
 */
#include "house/Registry.h"

#include "engine/core/Registry.h"
#include "house/DoorFamily.h"
#include "house/PrisonDoor.h"
#include "house/SlidingDoor.h"
#include "house/checkIronDoors.h"
#include "house/openDoors.h"

namespace hexma {

void registerHouseBehaviours() {
    using engine::ComponentRegistry;
    // Only the type is passed, as a template argument; nothing here discovers types by itself, so
    // a new house behaviour needs its own line as well as its header above.
    ComponentRegistry::add<openDoors>();
    ComponentRegistry::add<pressOpenDoor>();
    ComponentRegistry::add<OpenCloseDoors>();
    ComponentRegistry::add<OpenCloseDoorVind>();
    ComponentRegistry::add<OpenCloseBackdoor>();
    ComponentRegistry::add<OpenCloseSmallDoors>();
    ComponentRegistry::add<OpenCloseKyl>();
    ComponentRegistry::add<OpenCloseKitchenDoor1>();
    ComponentRegistry::add<OpenCloseKitchenDoor2>();
    ComponentRegistry::add<OpenCloseGarde1>();
    ComponentRegistry::add<openCloseVitrindoorR>();
    ComponentRegistry::add<openCloseVitrindoorL>();
    ComponentRegistry::add<openCloseVitrindoorVRL>();
    ComponentRegistry::add<openCloseVitrindoorVRR>();
    ComponentRegistry::add<OpenCloseLoda1>();
    ComponentRegistry::add<OpenCloseLoda2>();
    ComponentRegistry::add<openCloseMotorhuv>();
    ComponentRegistry::add<openCloseBaklucka>();
    ComponentRegistry::add<doorContactTrigger>();
    // PrisonDoor.h supplies three separate components, so the door, its lamp and the locker each
    // need an entry.
    ComponentRegistry::add<prisonDoorOpenClose>();
    ComponentRegistry::add<camLampBlink>();
    ComponentRegistry::add<closePrisonDoorSimple>();
    ComponentRegistry::add<doorSlide>();
    ComponentRegistry::add<tryckplatta>();
    ComponentRegistry::add<checkIronDoors>();
}

}  // namespace hexma
