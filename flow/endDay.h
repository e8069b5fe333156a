#pragma once
// The end of a day on "GameController": after a capture the screen goes black, the music stops,
// the player goes back to the bed, the house's flags are reset and the next morning starts.
// Hosted away from "Player" so switching the player off does not stop it.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace hexma {

class endDay : public engine::Behaviour {
    HEXMA_TYPE(endDay)
public:
    using Obj = engine::Ref<engine::SceneObject>;

    bool enDayStart = false;  // an end of day is running; a second start does nothing

    Obj gameController, daysCountHolder, playerBedAnim, playerInBedCam, Hexma, momSpider, boneController, Player,
        PlayerEyes, PlayerHeadSpider, PlayerStartPos, playerCam, playerHead;
    engine::Ref<engine::Graphic> blackScreenTexture;
    // On-screen controls.
    Obj joystick, crouchButton, playerHukarSigButton, optionButton, mittPrick, swipe, bedButton1, bedButton2,
        bedButton3, dropButtonHolder, shootButtonHolder, coffinButton1, coffinButton2, carButton, trapButton, trapBar,
        brunnsvevButton, sprayButton, remoteButton, remoteAndSprayButtonParent, spraySoundHolder, bastuSteamHolder;
    engine::Ref<engine::Graphic> trapButtonUI;
    Obj DoorHolder, PickUpHolder, soundHolder2, Sound1, Sound2, Sound3;
    Obj cameraSee, prisonDoor, prisonGallerColliders, camLampa;
    Obj teddyMusicHolder, hexmaHuntMusicHolder, hexmaHuntMusicHolderNightmare, hexmaHuntMusicHolderHalloween,
        hexmaHuntMusicHolderChristmas, momSpiderHuntMusic, mainMusicHolder, nightMareMusicHolder, halloweenMusicHolder,
        christmasMusicHolder, spiderCellarMusicHolder, huntMusicHolder, huntNightmareMusicHolder,
        huntHalloweenMusicHolder, huntChristmasMusicHolder;
    Obj Spider, HexmaEyeLock, HexmaBlindSensor, elevator, spiderMomScream, spiderMomGetShotScream;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;

    engine::Sequence EndDay();
    // Starts EndDay hosted here (the callers' objects may be switched off meanwhile).
    void startEndDay();
    void beartrapDestroy();

private:
    void putPlayerBack();
    void resetHexma();
    void resetMomSpider();
    void restoreThemeMusic();
    void openPrison();
    void startMorning();
};

// Closes every animated door and drawer of the house (the closing clip of each).
class resetDay : public engine::Behaviour {
    HEXMA_TYPE(resetDay)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    Obj door1, door2, door3, door4, door5, door6, door7, door8, door9, door10;
    Obj loda1, loda2, loda3, loda4, loda5, loda6, loda7, loda8, loda9, loda10, loda11, loda12;
    Obj kylDoor, kitchenDoor1, kitchenDoor2, kitchenDoor3, kitchenDoor4, kitchenDoor5, kitchenDoor6;
    Obj vitrinDoor1, vitrinDoor2, vitrinDoor3, vitrinDoor4;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void resetDays();
};

}  // namespace hexma
