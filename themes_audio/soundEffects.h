#pragma once
// The player's sound bank: one operation per sound, each a positional one-shot at this object,
// called by name from the captures, the controller, the hiding places, the items and the car.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace hexma {

class soundEffects : public engine::Behaviour {
    HEXMA_TYPE(soundEffects)
public:
    using Clip = engine::Ref<engine::AudioClip>;
    Clip PCaught, PCaughtNightmare, exitDoorOpen, playerHit, hukaSig, stand, bedNer, bedUpp, manakin, crossbowShoot,
        crossbowLoad, inCoffin, OutCoffin, landSound, landBRSound, fallFloor, placeTavelbit, gunShot, inCar, outCar,
        shotgunLoad, shotgunEmpty, pickUpLoaded, remoteSound, landJumpSound;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;

    void playerCaught() { play(PCaught); }
    void playerCaughtNightmare() {  // both start together
        play(PCaught);
        play(PCaughtNightmare);
    }
    void openExitDoor() { play(exitDoorOpen); }
    void playerGetHit() { play(playerHit); }
    void hukarSig() { play(hukaSig); }
    void standUp() { play(stand); }
    void underBed() { play(bedNer); }
    void fromBed() { play(bedUpp); }
    void manakinLook() { play(manakin); }
    void CrossbowShoot() { play(crossbowShoot); }
    void CrossbowLoad() { play(crossbowLoad); }
    void CoffinIn() { play(inCoffin); }
    void CoffinUt() { play(OutCoffin); }
    void playerLandSound() { play(landSound); }
    void playerLandBRSound() { play(landBRSound); }
    void playerFallFloor() { play(fallFloor); }
    void tavelbitPlace() { play(placeTavelbit); }
    void GunShoot() { play(gunShot); }
    void CarIn() { play(inCar); }
    void CarOut() { play(outCar); }
    void loadShotgun() { play(shotgunLoad); }
    void emptyShotgun() { play(shotgunEmpty); }
    void loadedPickup() { play(pickUpLoaded); }
    void clickRemote() { play(remoteSound); }
    void playerLandJumpSound() { play(landJumpSound); }

private:
    void play(const Clip& c);
};

// The day title's sting, on the day controller's sound object.
class SoundEffectsPlayerInBed : public engine::Behaviour {
    HEXMA_TYPE(SoundEffectsPlayerInBed)
public:
    engine::Ref<engine::AudioClip> startText;
    void fields(engine::Fields& f) override { f("startText", startText); }
    void methods(engine::Methods& m) override;
    // Sets this object's source to the sting and plays it.
    void startTextSound();
};

}  // namespace hexma
