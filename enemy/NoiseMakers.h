#pragma once
// Things that fall make noise: a behaviour on the falling piece's trigger that, when the trigger
// lands on the floor, alerts her, plays the landing sound and leaves the newest noise marker
// where it landed. The members differ in the surfaces that count, the timers they reset, when
// the sound plays and what becomes of the piece afterwards. The clock is a member too: the
// player walking past it starts its chime.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "enemy/NoiseMarkers.h"

namespace engine {
class Collider;
}

namespace hexma {

class EnemyAIHexma;
class LostItemReset;

// The shared pattern. On the first frame `Hexma` becomes "HexmaParent". Each touch of a counting
// surface runs: alert her, the sound (before or after the new marker), the marker step, then the
// member's afterwards.
class NoiseMaker : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Hexma;        // her root object, carries EnemyAIHexma
    engine::Ref<engine::Template> spawnObject;     // the marker template "TempNavObjects"
    engine::Ref<engine::SceneObject> ParentObject;  // the falling piece (this sits on its trigger)
    engine::Ref<engine::AudioClip> ObjectLjud;     // the landing sound

    void fields(engine::Fields& f) override;
    void onFirstFrame() override;
    void onTriggerEnter(engine::Collider& other) override;

protected:
    enum class Sound : uint8_t { BeforeMarker, AfterMarker, None };
    struct Rules {
        bool grusCounts = false;  // gravel counts as well as the floor
        noise::Reset reset = noise::Reset::Both;
        Sound sound = Sound::BeforeMarker;
    };
    explicit NoiseMaker(Rules rules) : rules_(rules) {}

    // A touch that does not make a noise (or comes before it): members with a second duty.
    virtual void touched(engine::Collider&) {}
    // Whether this touch of a counting surface makes a noise; `landed` runs before the noise.
    virtual bool counts() { return true; }
    virtual void landed() {}
    // What follows the marker step.
    virtual engine::Sequence afterwards() { co_return; }
    // The landing sound (the paintings pick one of several).
    virtual engine::AudioClip* landingSound() { return ObjectLjud.get(); }

    void commonFields(engine::Fields& f);  // all but the sound
    // The piece's solid collider and body (on `ParentObject`), and the trigger this sits on.
    engine::Collider* pieceCollider() const;
    engine::Collider* ownTrigger() const;
    // Collider off, body kinematic, "(Clone)" appended: the piece is out of play.
    void retirePiece();

private:
    Rules rules_;
    engine::Sequence noise();
};

// A loose piece: every floor touch is a noise (a bouncing plate makes several).
class objectFallFloor final : public NoiseMaker {
    HEXMA_TYPE(objectFallFloor)
public:
    objectFallFloor() : NoiseMaker({}) {}
};

// A candlestick.
class ljusstakeFallFloar final : public NoiseMaker {
    HEXMA_TYPE(ljusstakeFallFloar)
public:
    ljusstakeFallFloar() : NoiseMaker({}) {}
};

// A painting: a random crash of its list (none for an empty list).
class objectsFallFloorTavla final : public NoiseMaker {
    HEXMA_TYPE(objectsFallFloorTavla)
public:
    objectsFallFloorTavla() : NoiseMaker({}) {}
    std::vector<engine::Ref<engine::AudioClip>> ObjectLjud;
    void fields(engine::Fields& f) override;

protected:
    engine::AudioClip* landingSound() override;
};

// An item dropped from the hand; on the catch floor below the map it goes back to a reset point.
class HandObjectFalls final : public NoiseMaker {
    HEXMA_TYPE(HandObjectFalls)
public:
    HandObjectFalls() : NoiseMaker({}) {}
    engine::Ref<LostItemReset> lostItemResetManager;  // taken from "GameController" on the first frame
    void fields(engine::Fields& f) override;
    void onFirstFrame() override;

protected:
    void touched(engine::Collider& other) override;
};

// Pieces the player may walk through once their first noise is more than 2 s old.
class WalkThroughNoiseMaker : public NoiseMaker {
public:
    bool haveMakedSound = false;
    void fields(engine::Fields& f) override;
    void onTriggerStay(engine::Collider& other) override { touched(other); }
    // After 2 s the piece lets the player through.
    engine::Sequence HaveMakedSound();

protected:
    using NoiseMaker::NoiseMaker;
    void touched(engine::Collider& other) override;
    void landed() override { startSequence(HaveMakedSound()); }
};

// A cardboard box.
class KartongMakeSound final : public WalkThroughNoiseMaker {
    HEXMA_TYPE(KartongMakeSound)
public:
    KartongMakeSound() : WalkThroughNoiseMaker(Rules{}) {}
};

// The attic planks, once freed: the crash follows the new marker.
class PlanksMakesSound final : public WalkThroughNoiseMaker {
    HEXMA_TYPE(PlanksMakesSound)
public:
    PlanksMakesSound() : WalkThroughNoiseMaker({.sound = Sound::AfterMarker}) {}
};

// A bottle: it breaks, and 10 s after its noise the piece is gone.
class objectSoundAndDestroys final : public WalkThroughNoiseMaker {
    HEXMA_TYPE(objectSoundAndDestroys)
public:
    objectSoundAndDestroys() : WalkThroughNoiseMaker(Rules{}) {}

protected:
    engine::Sequence afterwards() override;
};

// A tin: one noise per fall (its trigger goes off); 5 s later the piece is out of play.
class ObjectFallFloorMultiple final : public NoiseMaker {
    HEXMA_TYPE(ObjectFallFloorMultiple)
public:
    ObjectFallFloorMultiple() : NoiseMaker({.reset = noise::Reset::TimerSearch, .sound = Sound::AfterMarker}) {}

protected:
    void landed() override;
    engine::Sequence afterwards() override;
};

// A flowerpot: only its first touch sounds; 3 s later it is out of play, 10 s after that gone.
class ObjectFallFloorDestroys final : public NoiseMaker {
    HEXMA_TYPE(ObjectFallFloorDestroys)
public:
    ObjectFallFloorDestroys() : NoiseMaker({.reset = noise::Reset::TimerSearch}) {}
    bool touchGround = false;
    void fields(engine::Fields& f) override;

protected:
    bool counts() override { return !touchGround; }
    void landed() override;
    engine::Sequence afterwards() override;
};

// Something outside that lands on the floor or gravel without a sound of its own: it stops
// where it lies and is gone 5 s later.
class noiceObjectFalls final : public NoiseMaker {
    HEXMA_TYPE(noiceObjectFalls)
public:
    noiceObjectFalls() : NoiseMaker({.grusCounts = true, .reset = noise::Reset::TimerSearch, .sound = Sound::None}) {}

protected:
    void landed() override;
    engine::Sequence afterwards() override;
};

// The hall clock's zone: the player walking in starts the chime and calls her, leaving an old
// marker in place.
class klockaTrigger final : public engine::Behaviour {
    HEXMA_TYPE(klockaTrigger)
public:
    engine::Ref<engine::SceneObject> Hexma, ljudHolder;
    engine::Ref<engine::Template> spawnObject;
    void fields(engine::Fields& f) override;
    void onFirstFrame() override;
    void onTriggerEnter(engine::Collider& other) override;
};

// The clock: a request from its zone plays the chime and its "Klocka" clip.
class klockaRinger final : public engine::Behaviour {
    HEXMA_TYPE(klockaRinger)
public:
    bool startKlock = false;
    engine::Ref<engine::AudioClip> klockljud;
    void fields(engine::Fields& f) override;
    void onFrame() override;
};

}  // namespace hexma
