#pragma once
// The capture under a bed, on "GameController": its own shorter end of day, which restarts the
// morning by itself and leaves the Hexma switched off.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace hexma {

class CameraFollowExample;

class playerCaughtUnderBed : public engine::Behaviour {
    HEXMA_TYPE(playerCaughtUnderBed)
public:
    using Obj = engine::Ref<engine::SceneObject>;

    Obj mittPrick, teddyMusicHolder, hexmaHuntMusicHolder, hexmaHuntMusicHolderNightmare,
        hexmaHuntMusicHolderHalloween, hexmaHuntMusicHolderChristmas, soundHolder2;
    engine::Ref<engine::Graphic> blackScreenTexture;
    Obj allBedButtons, Player, gameController, DoorHolder, PickUpHolder, playerCam, dropButtonHolder,
        shootButtonHolder, dropButton, playerInBedCam, PlayerStartPos, joystick, crouchButton, optionButton,
        spraySoundholder, remoteAndSprayButtonParent, bastuSteamHolder, Hexma, boneController, playerBedAnim,
        daysCountHolder;
    Obj bedCam1Holder, bedCam2Holder, bedCam3Holder, bedCam1, bedCam2, bedCam3, bedButton1, bedButton2, bedButton3;
    Obj playerStop;
    engine::Ref<CameraFollowExample> playerStopscript;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;

    engine::Sequence EndDayUnderBed();
    void startEndDayUnderBed() { startSequence(EndDayUnderBed()); }

private:
    void bedCameraCleanUp();
};

}  // namespace hexma
