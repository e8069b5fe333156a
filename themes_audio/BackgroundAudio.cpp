/*
 * Plays a track on an audio source and moves its volume up or down while a flag asks for it. The
 * shared base does the fade steps and the track switches through source() and houseClip(), so a
 * player only has to say which source and which house track to use. The ambience player picks and
 * starts its track when created; the calm music player finds its source then, and sets the mute
 * before the fades on each frame.
 */
#include "themes_audio/BackgroundAudio.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "utilities/SettingsKeys.h"

namespace hexma {

void FadingTrackPlayer::fields(engine::Fields& f) {
    f("fadeUp", fadeUp);
    f("fadeDown", fadeDown);
    f("knappLjud", knappLjud);
    f("HouseNoice", HouseNoice);
    f("SpiderNoice", SpiderNoice);
    f("topVol", topVol);
    f("fadeSpeed", fadeSpeed);
}

void FadingTrackPlayer::methods(engine::Methods& m) {
    m("changeBackgroundSpider", &FadingTrackPlayer::changeBackgroundSpider);
    m("changeBackgroundHouse", &FadingTrackPlayer::changeBackgroundHouse);
    m("buttonClick", &FadingTrackPlayer::buttonClick);
}

void FadingTrackPlayer::stepFades(float dt) {
    engine::AudioSource* src = source();
    if (!src) return;
    if (fadeUp) {
        src->setVolume(src->volume() + dt * fadeSpeed);
        // The test is strict: a volume exactly at topVol waits for another frame, and an overshoot
        // such as 0.52 with topVol 0.5 is set back to 0.5.
        if (src->volume() > topVol) {
            fadeUp = false;
            src->setVolume(topVol);
        }
    }
    if (fadeDown) {
        src->setVolume(src->volume() - dt * fadeSpeed);
        if (src->volume() == 0) fadeDown = false;  // the clamp makes the fall end exactly at 0
    }
}

void FadingTrackPlayer::restart(engine::AudioClip* clip) {
    engine::AudioSource* src = source();
    if (!src || !clip) return;
    src->setClip(clip);
    src->play();
}

void FadingTrackPlayer::buttonClick() {
    if (auto* src = source(); src && knappLjud) src->playOneShot(knappLjud.get());
}

void backgroundSound::fields(engine::Fields& f) {
    // The shared fields are listed by the base and would be missing here without this call.
    FadingTrackPlayer::fields(f);
    f("audio", audio);
    f("HalloweenNoice", HalloweenNoice);
    f("ChristmasNoice", ChristmasNoice);
}

engine::AudioClip* backgroundSound::houseClip() const {
    if (engine::Store::read(keys::HalloweenOnOff) == 1) return HalloweenNoice.get();
    if (engine::Store::read(keys::ChristmasOnOff) == 1) return ChristmasNoice.get();
    return HouseNoice.get();
}

void backgroundSound::onCreate() {
    if (auto* own = object().getComponent<engine::AudioSource>(); own && houseClip()) {
        own->setClip(houseClip());
        own->play();
    }
}

void backgroundSound::onFrame() { stepFades(engine::Time::deltaTime()); }

void backgroundMusic::onCreate() { audio_ = object().getComponent<engine::AudioSource>(); }

void backgroundMusic::onFrame() {
    if (!audio_) return;
    audio_->setMute(engine::Store::read(keys::musikOnOff) != 0);
    stepFades(engine::Time::deltaTime());
}

}  // namespace hexma
