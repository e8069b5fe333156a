#pragma once
// Small pieces the house mechanisms share: the clip player a ray target answers to, showing
// and hiding, clips and sounds on an object, and the mechanisms of later parts of the game that
// are reached by name until their behaviours exist.
#include <string_view>

#include "engine/core/SceneObject.h"

namespace engine {
class AudioClip;
class ClipPlayer;
}  // namespace engine

namespace hexma {

// The clip player on the object or its nearest ancestor: a door's state tag sits on its leaf,
// its clips on the named object above it.
engine::ClipPlayer* nearestClipPlayer(engine::SceneObject* obj);
// Plays a clip on the nearest clip player of the object; false if there is none or it lacks the clip.
bool playClip(engine::SceneObject* obj, std::string_view clip);
void show(engine::SceneObject* obj, bool on);
// A one-shot on the object's own audio source (nothing for a missing clip or source).
void playSound(engine::SceneObject* obj, engine::AudioClip* clip);

// Mechanisms of later parts of the game, reached by type and member name while their behaviours
// do not exist yet. Every one is declared once (HouseShared.cpp), so the lint checks it; until the
// behaviour is placed in the house each call does nothing and reads false.
namespace later {
void garagedoorOpen(engine::SceneObject* carSensorFront);             // carFrontSensor
void destroyBrokenCardorr(engine::SceneObject* brokenCarDoor);        // destroyCarDoor
void jumpOut(engine::SceneObject* winController);                     // PlayerWindowController
void jumpIn(engine::SceneObject* winController);
void elevatorDoorsCloseOpen(engine::SceneObject* elevatorController); // elevatorController
void elevatorGo(engine::SceneObject* elevatorController);
void callElevatorDown(engine::SceneObject* elevatorController);
bool bombCoff(engine::SceneObject* gameController, int coffin);       // CoffinsController.BombCoff1/2
void crowPlayerSteal(engine::SceneObject* crow);                      // CrowControl
void crowBurdoorIsOpen(engine::SceneObject* crow);
}  // namespace later

}  // namespace hexma
