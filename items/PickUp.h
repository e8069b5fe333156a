#pragma once
// The player's hand, under "Main Camera": every frame a ray from the middle of the view finds
// what the player looks at; the pick-up button and the aiming ring appear on items (and on use
// targets, which run right after), and a press takes the item — dropping the carried one first.
#include <array>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "items/ItemTable.h"
#include "utilities/HandRequests.h"

namespace hexma {

class InventoryController;
class soundEffects;

// The pick-up request and the prison flag come from HandRequests.
class PickUp : public HandRequests {
    HEXMA_TYPE(PickUp)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    using Clip = engine::Ref<engine::AudioClip>;

    engine::LayerMask layerMask;  // the scene lists the layers to ignore; inverted on creation
    Obj gameController, Hexma, HexmaStartPos, SeeRay, player;
    bool playerTaken = false;     // a sequence holds the player: the hand does nothing
    bool dropObject = false, placeObject = false;
    float rayThick = 0, rayThickDelat = 0;  // not used
    Obj pickUpButton, dropPoint, dropPointPlanka, dropObjectButton, placeObjectButton, soundHolder,
        SpraysoundHolder, mittenRing;

    // Scene objects and sounds of the use targets, which their own subsystem works with.
    Obj avklipptKabelCellar, avklipptKabelVind, KabelVind, avklipptKabel, fan, fanCollider, LampaDoor1,
        LampaDoor2, doorRayHolder, Bom, DdoorLock, topplockInPlace, carbatteryInPlace, sparkPlugInPlace,
        sparkPlugCable, spider, meatOnPlate, spiderTrigger, specialkeyLock, specialkeyDoor, specialkeyInPlace,
        wheelCrankInPlace, wheelCrankInPlaceGlow, woodenStickInPlace, oldMomRigidbody, bookInPlace, MomSound,
        StartCrawlMomTrigger, skruvPlatta, skruvPlattaOutside, kamera, kameraBroken, galler, gallerColliders;
    Obj prisonDoor, batteryOnPlace, batterySpak, playhouseDoor, giljoCutArea, melonInPlace, giljotin;
    bool kugg1OK = false, kugg2OK = false;
    Obj playHouseLucka, kugg1inPlace, kugg2inPlace, brunnsvevInPlace, brunnsvevsHolder, extremeLockOn,
        extremeLockOff, crow, CrossBowLocker, AllSyringe, luckaSpiderCellar, ironDoorsHolder, ironDoorsController,
        spiderCellarGallerHolder;
    Clip klippKabel, taBortPlanka, doorLocked, safeDoordoorLocked, safeDoorOpen, vapenDoorOpen, hitCam,
        placeBattery, placebrunnsvev, placeMelon, drarIspak, meatPlate, vind2Dooropen, vind2Lockopen, skruva,
        fillSeed, openSpiderLucka, cutChain, openSpinLock, snurraWheelCrank;
    bool playSound = false;       // a target acted this frame

    // The items' held copies and drop templates (the Christmas ball's are christmasKula/newchristmasKula).
    std::array<Obj, kItemCount> held;
    std::array<engine::Ref<engine::Template>, kItemCount> templates;
    Obj oldShotgunAnim;
    bool oldShotgunLoaded = false;  // the loaded state of the game's shotgun, kept through drops
    Obj shootButton, shootRay, ammo, arrowButton, arrowArmborst, Armborstladdad, ArmborstOladdad, shootArrowRay,
        sprayButton, sprayParticle, useRemoteButton;
    bool textBort = false;        // the item names are hidden and need no hiding again
    std::array<Obj, kNameTextCount> names;
    std::array<Obj, kHintCount> hints;
    bool haveSeenMelonText = false;
    Clip plockaUppObject, plockaUppNyckel, plockaUppCrossbow, pickUpTeddy, pickUpGascan;

    static constexpr float kRayLength = 5.0f;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void onFrame() override;

    void closeTexts();
    void closeObjTexts();
    void audio() { playSound = false; }
    // A refusal: close the other hints, show this one, and let the inventory's timer hide it.
    void showHint(Hint h);

    // What the ray hit on the last pass that ran (null while nothing was in reach).
    engine::SceneObject* looking() const { return look_.get(); }

private:
    Obj look_;

    InventoryController* inventory() const;
    soundEffects* sounds() const;  // the player's sound bank on soundHolder
    bool landedHard() const;
    void pass();
    void pickupStep(engine::SceneObject& hit);
    void targetStep(engine::SceneObject& hit);
    void standardPickup(engine::SceneObject& hit, Item item);
    void pickDart(engine::SceneObject& hit);
    void pickAmmo(engine::SceneObject& hit);
    void openPackage(engine::SceneObject& hit);
    void offer(std::optional<NameText> name);
    void showName(std::optional<NameText> name);
    void play(const Clip& clip);
    void playShotgun(const char* clip);
    void tracePickup(std::string_view item, engine::SceneObject& hit);
};

}  // namespace hexma
