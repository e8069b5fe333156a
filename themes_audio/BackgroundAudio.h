#pragma once
// The ambience player (backgroundSound) and the calm music player (backgroundMusic): each loops
// a track on an audio source and fades it up or down on request.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace hexma {

// What both players share: the fade requests, the two tracks they switch between, the click.
class FadingTrackPlayer : public engine::Behaviour {
public:
    bool fadeUp = false, fadeDown = false;
    engine::Ref<engine::AudioClip> knappLjud, HouseNoice, SpiderNoice;
    float topVol = 1, fadeSpeed = 0.2f;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    // One frame of the fades: up to topVol, then down to 0; each flag clears itself when its fade
    // ends (both set: they cancel and neither ends).
    void stepFades(float dt);
    void changeBackgroundSpider() { restart(SpiderNoice.get()); }
    void changeBackgroundHouse() { restart(houseClip()); }
    void buttonClick();

protected:
    virtual engine::AudioSource* source() const = 0;
    virtual engine::AudioClip* houseClip() const { return HouseNoice.get(); }
    void restart(engine::AudioClip* clip);
};

class backgroundSound : public FadingTrackPlayer {
    HEXMA_TYPE(backgroundSound)
public:
    engine::Ref<engine::AudioSource> audio;  // the source the switches use (its own)
    engine::Ref<engine::AudioClip> HalloweenNoice, ChristmasNoice;

    void fields(engine::Fields& f) override;
    // Plays the theme's ambience on its own source.
    void onCreate() override;
    void onFrame() override;

protected:
    engine::AudioSource* source() const override { return audio.get(); }
    // Halloween, else Christmas, else the plain house (Nightmare has no ambience of its own).
    engine::AudioClip* houseClip() const override;
};

class backgroundMusic : public FadingTrackPlayer {
    HEXMA_TYPE(backgroundMusic)
public:
    void onCreate() override;
    // Muted while the music switch is off, read every frame; then the fades.
    void onFrame() override;

protected:
    engine::AudioSource* source() const override { return audio_; }

private:
    engine::AudioSource* audio_ = nullptr;
};

}  // namespace hexma
