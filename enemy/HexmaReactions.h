#pragma once
// What her knock-outs leave in the house: the text that says she is gone, the limp bodies that
// fade and hand her return to the countdowns, the frozen statue that breaks, and the triggers that
// set her hit flags (the freeze trap's frost, the car's front, the spray's particles, the planks).
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace hexma {

// A text telling the player she is gone: shown for 5 s from the frame textOnOff is set.
class HexmaGoneText final : public engine::Behaviour {
    HEXMA_TYPE(HexmaGoneText)
public:
    static constexpr float kShowSeconds = 5;
    bool textOnOff = false;
    float timer = 0;
    engine::Ref<engine::Graphic> text;  // the words: an image or a text label

    void fields(engine::Fields& f) override;
    void onFrame() override;

private:
    bool shown_ = false;  // traced on, not yet traced off
};

// The limp body after a knock-out: it lies, then fades out and tells the countdowns to start.
// The two templates differ only in which countdown they start.
class RagdollFadeBase : public engine::Behaviour {
public:
    using Obj = engine::Ref<engine::SceneObject>;
    Obj gameController;                 // found as "GameController" on the first frame
    bool ragdollFade = true;            // the fade runs (the templates start with it off)
    std::string shader1, shader2;       // shader2 is found by name on the first frame
    engine::Ref<engine::MeshRenderer> rend, ragdollTexture, Hair;
    Obj leg1Texture, leg2Texture, Eyes, Tand, Bat, ChristmasHat;
    float fadeStartTime = 10;           // seconds before the fade (15 on Extreme)
    float timerCount = 5;               // the fade's length

    void fields(engine::Fields& f) override;
    void onFirstFrame() override;
    void onFrame() override;

protected:
    explicit RagdollFadeBase(bool shot) : shot_(shot) {}

private:
    bool shot_;
    bool done_ = false;
    engine::Sequence waitThenFade();
};

class RagdollFade final : public RagdollFadeBase {
    HEXMA_TYPE(RagdollFade)
public:
    RagdollFade() : RagdollFadeBase(false) {}
};

class RagdollShotFade final : public RagdollFadeBase {
    HEXMA_TYPE(RagdollShotFade)
public:
    RagdollShotFade() : RagdollFadeBase(true) {}
};

// The frozen statue: after its wait (or at once when it topples onto a floor) it breaks apart,
// and 5 s after the wait its pieces go and her return countdown starts.
class HexmaBreak final : public engine::Behaviour {
    HEXMA_TYPE(HexmaBreak)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    Obj parent, gameController, top, head, leftArm, RightArm, ChristmasHat;
    engine::Ref<engine::AudioClip> crashLjud;
    bool haveBreaked = false;
    float fadeStartTime = 10;
    Obj WitchHat, WitchBroom, WitchNose, HexmaBat, SantaMask;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onFirstFrame() override;
    void onTriggerEnter(engine::Collider& other) override;

    void startBrake();

private:
    void breakApart(const char* by);  // `by` names the cause for the trace
    bool frozenUnlocked_ = false;
    engine::Sequence waitThenBreak();
    engine::Sequence Destroytimer();
};

// Swaps itself for a limp body 5 s after it appears.
class spawnRagdoll final : public engine::Behaviour {
    HEXMA_TYPE(spawnRagdoll)
public:
    engine::Ref<engine::Template> hexmaRagdoll;
    void fields(engine::Fields& f) override;
    void onFirstFrame() override;

private:
    engine::Sequence later();
};

// A piece of a limp body: the sound of what it falls on; the player walks through it.
class RagdollTrigger final : public engine::Behaviour {
    HEXMA_TYPE(RagdollTrigger)
public:
    engine::Ref<engine::AudioClip> bodyFall, bodyFallGrus, waterSplash;
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
};

// The shot body splashes blood over the view, which then fades.
class BloodFaceRagdoll final : public engine::Behaviour {
    HEXMA_TYPE(BloodFaceRagdoll)
public:
    engine::Ref<engine::Image> bloodScreenHit;
    engine::Ref<engine::SceneObject> bloodScreenHitTexture;
    bool bloodHitON = false;
    void fields(engine::Fields& f) override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    engine::Sequence show();
};

// Her walking into it knocks the attic planks down.
class stopHexma final : public engine::Behaviour {
    HEXMA_TYPE(stopHexma)
public:
    engine::Ref<engine::SceneObject> planka1, planka2, planka3;
    engine::Ref<engine::AudioClip> taBortPlanka;
    void fields(engine::Fields& f) override;
    void onTriggerEnter(engine::Collider& other) override;
};

// The freeze trap's frost: she steps in while the trap is armed and freezes.
class HexmaFreeze final : public engine::Behaviour {
    HEXMA_TYPE(HexmaFreeze)
public:
    engine::Ref<engine::SceneObject> Hexma;  // "HexmaParent", found on the first frame
    engine::Ref<engine::AudioClip> freezeSound;
    void fields(engine::Fields& f) override;
    void onFirstFrame() override;
    void onTriggerEnter(engine::Collider& other) override;
};

// The car's front while it drives: it knocks her down once per scene.
class carHitHexma final : public engine::Behaviour {
    HEXMA_TYPE(carHitHexma)
public:
    bool noMoreHit = false;
    engine::Ref<engine::SceneObject> Hexma;  // "HexmaParent", looked up every frame
    void fields(engine::Fields& f) override;
    void onFrame() override;
    void onTriggerEnter(engine::Collider& other) override;
};

// On the spray's particles: a particle that reaches her blinds her.
class PepperSprayHit final : public engine::Behaviour {
    HEXMA_TYPE(PepperSprayHit)
public:
    engine::Ref<engine::SceneObject> hexma, HexmaClosetrigger;
    void fields(engine::Fields& f) override;
    void onFrame() override;
    // A particle touched `other` (the particle system reports its collisions each frame).
    void particleHit(engine::SceneObject& other);
};

}  // namespace hexma
