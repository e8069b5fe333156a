#pragma once
// The attic prison: the barred cell door held by two bolts, the camera lamp that blinks while
// the trap has sprung, and the locker that hides the player in the side house.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "house/DoorFamily.h"
#include "utilities/PrisonTrap.h"

namespace hexma {

// The cell door starts open. The camera shuts it on a player in the cell; 1 s later it locks
// and its bolts can be used; pulling both bolts makes it fall out. She opens it once per day
// at most when she comes for the player.
class prisonDoorOpenClose : public ContactDoor, public PrisonLock {
    HEXMA_TYPE(prisonDoorOpenClose)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    static constexpr float kSettle = 1, kGlintsAfter = 30, kFallAfter = 2, kGoneAfter = 15;

    bool DoorOpen = true;
    bool sprint1Bort = false, sprint2Bort = false;  // the bolts were pulled (the use action)
    bool doorFree = false;              // it fell out
    bool doorOpenAgain = false;         // she opened it
    Obj leaf;                           // "ColliderPlayerPrison": the bars the rays hit, its tag the state
    Obj sprint1, sprint2, sparcle1, sparcle2, galler, gallerColliders, camSeeTrigger, hexma;
    engine::Ref<engine::AudioClip> doorOpen, doorClose;

    void fields(engine::Fields& f) override;
    void onFrame() override;
    void contact(engine::Collider& other, bool entered) override;

private:
    engine::SequenceHandle settling_{};
    void moving(bool opening);
    engine::Sequence closed();
    engine::Sequence opened();
    engine::Sequence fallOut();
};

// The camera's alarm lamp: blinks with a looping alarm once started; `soundOff` silences it
// and leaves the lamp blinking.
class camLampBlink : public PrisonAlarm {
    HEXMA_TYPE(camLampBlink)
public:
    static constexpr float kPeriod = 0.5f;  // s on, then s off
    engine::Ref<engine::SceneObject> lamp;  // the light or glowing part that blinks
    void fields(engine::Fields& f) override;
    void onFrame() override;
    void onDisable() override;

private:
    bool blinking_ = false, sounding_ = false;
    float phase_ = 0;
};

// A locker in the side house: standing inside hides the player.
class closePrisonDoorSimple : public engine::Behaviour {
    HEXMA_TYPE(closePrisonDoorSimple)
public:
    engine::Ref<engine::SceneObject> hexma;
    void fields(engine::Fields& f) override { f("hexma", hexma); }
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

}  // namespace hexma
