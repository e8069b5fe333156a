#include "house/HouseShared.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "flow/BehaviourSeams.h"

namespace hexma {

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

bool havecarKey(engine::SceneObject* gameController) {
    return readBoolField(gameController, "InventoryController", "havecarKey").value_or(false);
}
void garagedoorOpen(engine::SceneObject* carSensorFront) {
    writeField(carSensorFront, "carFrontSensor", "garagedoorOpen", true);
}
void destroyBrokenCardorr(engine::SceneObject* brokenCarDoor) {
    writeField(brokenCarDoor, "destroyCarDoor", "destroyBrokenCardorr", true);
}
void playerStuck(engine::SceneObject* bloodScreenHolder) {
    callMethod(bloodScreenHolder, "playerInBeartrap", "playerStuck");
}
void jumpOut(engine::SceneObject* winController) { callMethod(winController, "PlayerWindowController", "jumpOut"); }
void jumpIn(engine::SceneObject* winController) { callMethod(winController, "PlayerWindowController", "jumpIn"); }
void elevatorDoorsCloseOpen(engine::SceneObject* elevatorController) {
    callMethod(elevatorController, "elevatorController", "DoorsCloseOpen");
}
void elevatorGo(engine::SceneObject* elevatorController) {
    callMethod(elevatorController, "elevatorController", "ElevatorGo");
}
void callElevatorDown(engine::SceneObject* elevatorController) {
    callMethod(elevatorController, "elevatorController", "CallElevatorDown");
}
bool bombCoff(engine::SceneObject* gameController, int coffin) {
    return readBoolField(gameController, "CoffinsController", coffin == 1 ? "BombCoff1" : "BombCoff2").value_or(false);
}
void crowPlayerSteal(engine::SceneObject* crow) { writeField(crow, "CrowControl", "playerSteal", true); }
void crowBurdoorIsOpen(engine::SceneObject* crow) { writeField(crow, "CrowControl", "burdoorIsOpen", true); }

}  // namespace later

}  // namespace hexma
