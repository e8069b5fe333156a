#pragma once
// The six places the player enters with an on-screen button (three beds, two coffins, the car):
// the body is switched off, the view moves to a camera inside, the controls go, and the Hexma's
// place and kind flags say where he is. The same button brings him out at a fixed exit point.
// `bedTrigger` shows a place's button while the player stands by it.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "utilities/HidingFlags.h"

namespace hexma {

class HidingPlace : public engine::Behaviour {
public:
    using Obj = engine::Ref<engine::SceneObject>;
    enum class Kind : uint8_t { Bed, Coffin, Car };

    Obj gameController;  // carries the inventory, whose item texts close on entering
    Obj player, playerHead;
    Obj hexma;           // carries EnemyAIHexma
    Obj underBed;        // the camera rig inside, on while hiding (the coffins and the car call it inCoffin)
    Obj underBedCam;     // its camera object
    Obj coffinLock;      // coffins: the lid
    Obj playerPosition;  // the exit point (its position only)
    bool PlayerHiding = false;
    Obj joystick, crouchButton, soundHolder, dropButtonHolder, shootButtonHolder, shootGunButtonHolder,
        sprayButtonHolder, spraySoundholder, sprayButton, sprayParticle, pickupButton, openDoorButton, mittenRing;
    engine::Ref<engine::Sprite> hideTexture, UnhideTexture;
    engine::Ref<engine::Image> button;
    engine::Ref<engine::Button> btn1;
    float lockRotXNer = 0, lockRotXUpp = 0;  // coffins: the lid's closed and open angle about its x axis (degrees)
    // The car: its controls, its engine sounds and what stands in the view from inside.
    Obj startButton, reverseButton, forwardButton, engineOffSound, engineOnSound, engineStartSound, objectsHolder;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    // Enters the place, or leaves it when the player is inside.
    void TaskOnClick();

    Kind kind() const { return kind_; }
    // The place as the trace names it: "bed1" ... "bed3", "coffin", "coffinBY", "car".
    const char* place() const { return place_; }
    // The camera's local yaw inside, and the player's yaw at the exit point (degrees).
    float cameraYaw() const;
    float exitYaw() const { return exitYaw_; }
    // The Hexma's flags for this place.
    bool HexmaHidingFlags::*placeFlag() const { return placeFlag_; }
    bool HexmaHidingFlags::*kindFlag() const { return kindFlag_; }

protected:
    HidingPlace(Kind kind, const char* place, bool HexmaHidingFlags::*placeFlag, bool HexmaHidingFlags::*kindFlag,
                float exitYaw)
        : kind_(kind), place_(place), placeFlag_(placeFlag), kindFlag_(kindFlag), exitYaw_(exitYaw) {}

private:
    Kind kind_;
    const char* place_;
    bool HexmaHidingFlags::*placeFlag_;
    bool HexmaHidingFlags::*kindFlag_;
    float exitYaw_;

    void enter();
    void leave();
    void lid(float angle);
    void sound(bool in);
    void stopTheEngine();
};

class bedButton final : public HidingPlace {
    HEXMA_TYPE(bedButton)
public:
    bedButton() : HidingPlace(Kind::Bed, "bed1", &HexmaHidingFlags::hidingUnderBed1, &HexmaHidingFlags::playerHidingUnderBed, 90) {}
};
class bedButton2 final : public HidingPlace {
    HEXMA_TYPE(bedButton2)
public:
    bedButton2() : HidingPlace(Kind::Bed, "bed2", &HexmaHidingFlags::hidingUnderBed2, &HexmaHidingFlags::playerHidingUnderBed, 0) {}
};
class bedButton3 final : public HidingPlace {
    HEXMA_TYPE(bedButton3)
public:
    bedButton3() : HidingPlace(Kind::Bed, "bed3", &HexmaHidingFlags::hidingUnderBed3, &HexmaHidingFlags::playerHidingUnderBed, -90) {}
};
class coffinButton final : public HidingPlace {
    HEXMA_TYPE(coffinButton)
public:
    coffinButton() : HidingPlace(Kind::Coffin, "coffin", &HexmaHidingFlags::hidingInCoffin4, &HexmaHidingFlags::playerHidingInCoffin, 0) {}
};
class coffinButtonBackyard final : public HidingPlace {
    HEXMA_TYPE(coffinButtonBackyard)
public:
    coffinButtonBackyard()
        : HidingPlace(Kind::Coffin, "coffinBY", &HexmaHidingFlags::hidingInCoffinBY,
                      &HexmaHidingFlags::playerHidingInCoffinBackyard, 0) {}
};
class insideCarButton final : public HidingPlace {
    HEXMA_TYPE(insideCarButton)
public:
    insideCarButton() : HidingPlace(Kind::Car, "car", &HexmaHidingFlags::hidingInCar, &HexmaHidingFlags::playerHidingInCar, 0) {}
};

// A zone beside a hiding place: shows its button while the player stands in it.
class bedTrigger final : public engine::Behaviour {
    HEXMA_TYPE(bedTrigger)
public:
    engine::Ref<engine::SceneObject> button;
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

}  // namespace hexma
