/*
 * Plays the player's sounds when asked by name, and the day title's sting. In the bank an
 * operation hands its clip, or two of them, to play(), which starts it at the object's position;
 * the bank keeps no playing state. The sting works differently: it takes over the object's own
 * audio source and so replaces the clip set there.
 */
#include "themes_audio/soundEffects.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"

namespace hexma {

void soundEffects::fields(engine::Fields& f) {
    f("PCaught", PCaught);
    f("PCaughtNightmare", PCaughtNightmare);
    f("exitDoorOpen", exitDoorOpen);
    f("playerHit", playerHit);
    f("hukaSig", hukaSig);
    f("stand", stand);
    f("bedNer", bedNer);
    f("bedUpp", bedUpp);
    f("manakin", manakin);
    f("crossbowShoot", crossbowShoot);
    f("crossbowLoad", crossbowLoad);
    f("inCoffin", inCoffin);
    f("OutCoffin", OutCoffin);
    f("landSound", landSound);
    f("landBRSound", landBRSound);
    f("fallFloor", fallFloor);
    f("placeTavelbit", placeTavelbit);
    f("gunShot", gunShot);
    f("inCar", inCar);
    f("outCar", outCar);
    f("shotgunLoad", shotgunLoad);
    f("shotgunEmpty", shotgunEmpty);
    f("pickUpLoaded", pickUpLoaded);
    f("remoteSound", remoteSound);
    f("landJumpSound", landJumpSound);
}

// The string is the name sendMessage is given, so it must stay as the callers write it. Several
// differ from the clip behind them, such as hukarSig, which plays hukaSig.
void soundEffects::methods(engine::Methods& m) {
    m("playerCaught", &soundEffects::playerCaught);
    m("playerCaughtNightmare", &soundEffects::playerCaughtNightmare);
    m("openExitDoor", &soundEffects::openExitDoor);
    m("playerGetHit", &soundEffects::playerGetHit);
    m("hukarSig", &soundEffects::hukarSig);
    m("standUp", &soundEffects::standUp);
    m("underBed", &soundEffects::underBed);
    m("fromBed", &soundEffects::fromBed);
    m("manakinLook", &soundEffects::manakinLook);
    m("CrossbowShoot", &soundEffects::CrossbowShoot);
    m("CrossbowLoad", &soundEffects::CrossbowLoad);
    m("CoffinIn", &soundEffects::CoffinIn);
    m("CoffinUt", &soundEffects::CoffinUt);
    m("playerLandSound", &soundEffects::playerLandSound);
    m("playerLandBRSound", &soundEffects::playerLandBRSound);
    m("playerFallFloor", &soundEffects::playerFallFloor);
    m("tavelbitPlace", &soundEffects::tavelbitPlace);
    m("GunShoot", &soundEffects::GunShoot);
    m("CarIn", &soundEffects::CarIn);
    m("CarOut", &soundEffects::CarOut);
    m("loadShotgun", &soundEffects::loadShotgun);
    m("emptyShotgun", &soundEffects::emptyShotgun);
    m("loadedPickup", &soundEffects::loadedPickup);
    m("clickRemote", &soundEffects::clickRemote);
    m("playerLandJumpSound", &soundEffects::playerLandJumpSound);
}

void soundEffects::play(const Clip& c) {
    // An unset clip is passed over in silence, so a bank may be filled in part, and
    // playerCaughtNightmare still plays whichever of its two clips is set.
    if (c) engine::playClipAtPoint(c.get(), object().position(), 1.0f, &object());
}

void SoundEffectsPlayerInBed::methods(engine::Methods& m) {
    m("startTextSound", &SoundEffectsPlayerInBed::startTextSound);
}

void SoundEffectsPlayerInBed::startTextSound() {
    auto* src = object().getComponent<engine::AudioSource>();
    // Both are checked before the source is changed, so a missing sting leaves the current clip in
    // place.
    if (!src || !startText) return;
    src->setClip(startText.get());
    src->play();
}

}  // namespace hexma
