/*
 * Gives the house mechanisms small helpers for clips, sounds and visibility that accept a null
 * object, and reaches further behaviours by name. The clip helpers search upward through the
 * parents, while the sound helper looks at the given object alone. The functions in later hand
 * their object to a constant holding a type name and a member name, so this code needs no header
 * of those behaviours.
 */
#include "house/HouseShared.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ByName.h"

namespace hexma {

// The object itself is tried before its parents, so the closest player wins. A null object skips
// the loop and yields nullptr.
engine::ClipPlayer* nearestClipPlayer(engine::SceneObject* obj) {
    for (engine::SceneObject* o = obj; o; o = o->parent())
        if (auto* p = o->getComponent<engine::ClipPlayer>()) return p;
    return nullptr;
}

bool playClip(engine::SceneObject* obj, std::string_view clip) {
    auto* p = nearestClipPlayer(obj);
    return p && p->play(clip);
}

void show(engine::SceneObject* obj, bool on) {
    if (obj) obj->setActive(on);
}

void playSound(engine::SceneObject* obj, engine::AudioClip* clip) {
    if (!obj || !clip) return;
    if (auto* src = obj->getComponent<engine::AudioSource>()) src->playOneShot(clip);
}

namespace later {

namespace {
using engine::FieldByName;
using engine::LaterType;
using engine::MethodByName;
constexpr const char* kFrom = "openDoors";

const LaterType kCarSensor{"carFrontSensor", kFrom};
const LaterType kCarDoor{"destroyCarDoor", kFrom};
const LaterType kWindow{"PlayerWindowController", kFrom};
const LaterType kCoffins{"CoffinsController", kFrom};
const LaterType kCrow{"CrowControl", kFrom};

const FieldByName<bool> kGarageDoorOpen{"carFrontSensor", "garagedoorOpen", kFrom};
// The strings are the only link to the other behaviour, so odd spellings like this one must match
// it exactly; the compiler cannot notice a mismatch.
const FieldByName<bool> kDestroyBrokenCarDoor{"destroyCarDoor", "destroyBrokenCardorr", kFrom};
const MethodByName kJumpOut{"PlayerWindowController", "jumpOut", kFrom};
const MethodByName kJumpIn{"PlayerWindowController", "jumpIn", kFrom};
const MethodByName kDoorsCloseOpen{"elevatorController", "DoorsCloseOpen", kFrom};
const MethodByName kElevatorGo{"elevatorController", "ElevatorGo", kFrom};
const MethodByName kCallElevatorDown{"elevatorController", "CallElevatorDown", kFrom};
const FieldByName<bool> kBombCoff1{"CoffinsController", "BombCoff1", kFrom};
const FieldByName<bool> kBombCoff2{"CoffinsController", "BombCoff2", kFrom};
const FieldByName<bool> kPlayerSteal{"CrowControl", "playerSteal", kFrom};
const FieldByName<bool> kBurdoorIsOpen{"CrowControl", "burdoorIsOpen", kFrom};
}  // namespace

// The flag writers here only set true; nothing in this namespace puts a flag back.
void garagedoorOpen(engine::SceneObject* carSensorFront) { kGarageDoorOpen.write(carSensorFront, true); }
void destroyBrokenCardorr(engine::SceneObject* brokenCarDoor) { kDestroyBrokenCarDoor.write(brokenCarDoor, true); }
void jumpOut(engine::SceneObject* winController) { kJumpOut.call(winController); }
void jumpIn(engine::SceneObject* winController) { kJumpIn.call(winController); }
void elevatorDoorsCloseOpen(engine::SceneObject* elevatorController) { kDoorsCloseOpen.call(elevatorController); }
void elevatorGo(engine::SceneObject* elevatorController) { kElevatorGo.call(elevatorController); }
void callElevatorDown(engine::SceneObject* elevatorController) { kCallElevatorDown.call(elevatorController); }
bool bombCoff(engine::SceneObject* gameController, int coffin) {
    // Only 1 selects BombCoff1; 2, but also 0 or 3, reads BombCoff2.
    return (coffin == 1 ? kBombCoff1 : kBombCoff2).read(gameController, false);
}
void crowPlayerSteal(engine::SceneObject* crow) { kPlayerSteal.write(crow, true); }
void crowBurdoorIsOpen(engine::SceneObject* crow) { kBurdoorIsOpen.write(crow, true); }

}  // namespace later

}  // namespace hexma
