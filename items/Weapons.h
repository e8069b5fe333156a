#pragma once
// The player's weapons: the shotgun (one shot per load), the crossbow and its flying dart, the
// dropped dart, the pepper spray with its five bursts, and the fire buttons of the HUD.
#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Controls.h"
#include "utilities/WeaponStates.h"

namespace engine {
class ClipPlayer;
}

namespace hexma {

class EnemyAIHexma;
class PickUp;
class soundEffects;

// On "shootGunHolder" under the camera: a press fires one shot along the view.
class shootGun final : public engine::Behaviour {
    HEXMA_TYPE(shootGun)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    static constexpr float kRange = 100;

    engine::LayerMask layerMask;  // the scene lists the layers to ignore; inverted on creation
    Obj SeeRay1, Hexma, momSpider;
    Obj playerShootAnim;          // plays "shootGun"
    bool shooting = false;        // a shot is requested
    Obj shootButton;
    int power = 500;              // the push given to a body that is hit
    Obj ammoCheckHolder;          // carries PickUp
    Obj shotgunAnim;              // plays "Shoot"
    Obj soundHolder;              // carries soundEffects
    engine::Ref<engine::Template> hexmaHearSound;  // dropped where the shot is heard
    Obj noiceDP;
    float velocity = 0;           // not used
    Obj Spider;
    bool shootingOnGascan = false;
    Obj rat1, rat2, crow, crowBurDead, crowEatDead, Skjutplatta, littleSanta;

    void fields(engine::Fields& f) override;
    void onCreate() override;
    void onFrame() override;
    // One shot: the effects, then the ray and what it hit.
    void shoot();

private:
    bool momShotReported_ = false, gascanReported_ = false, headShotReported_ = false;
    void hitByTag(engine::SceneObject& hit);
};

// On "crossbowHolder": a press fires the dart in the first frame the aim ray hits something.
class ShootArrow final : public engine::Behaviour {
    HEXMA_TYPE(ShootArrow)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    static constexpr float kRange = 100, kDartSpeed = 30;

    Obj SeeRay;
    engine::Ref<engine::Template> arrow;  // the flying dart
    Obj bulletSpawn;
    bool shooting = false;
    Obj shootButton, gameController, laddad, Oladdad, Arrow, soundHolder;
    float velocity = 0;  // not used

    void fields(engine::Fields& f) override;
    void onFrame() override;
};

// The two fire buttons: a click (or the fire key) asks their holder to fire.
template <class Holder>
class FireButton : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> shootHolder;  // carries the holder's weapon
    engine::Ref<engine::Button> btn1;
    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void onFrame() override;
    void TaskOnClick();
};
class shootGunButton final : public FireButton<shootGun> {
    HEXMA_TYPE(shootGunButton)
};
class shootArrowButton final : public FireButton<ShootArrow> {
    HEXMA_TYPE(shootArrowButton)
};

// A flying dart: for 2 s it hits what it touches; in her it sticks and falls off 2 s later as a
// dart to pick up again.
class arrowHit final : public engine::Behaviour {
    HEXMA_TYPE(arrowHit)
public:
    static constexpr float kFlightSeconds = 2;
    bool timer = false;      // spent: it has flown for 2 s
    bool noMoreHit = false;
    float depth = 0.3f;      // how far it sinks into her
    engine::Ref<engine::SceneObject> Hexma;  // "HexmaParent", every frame
    engine::Ref<engine::Template> arrow;     // the dart left behind
    engine::Ref<engine::SceneObject> littleSanta;

    void fields(engine::Fields& f) override;
    void onCreate() override;
    void onFrame() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    engine::Sequence spent();
    engine::Sequence fallOff();
};

// A dropped dart: landing on the floor makes a noise; falling out of the house puts it back.
class arrowFalls final : public engine::Behaviour {
    HEXMA_TYPE(arrowFalls)
public:
    engine::Ref<engine::SceneObject> Hexma;
    engine::Ref<engine::Template> spawnObject;  // the noise marker
    engine::Ref<engine::SceneObject> ParentObject;
    engine::Ref<engine::AudioClip> ObjectLjud;
    engine::Ref<engine::SceneObject> lostItemResetManager;
    bool audioPlayed = false;

    void fields(engine::Fields& f) override;
    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;
};

// The spray's counter and its empty text, on "checkSpray".
class checkSprayCounter final : public engine::Behaviour {
    HEXMA_TYPE(checkSprayCounter)
public:
    static constexpr float kTextSeconds = 3;
    engine::Ref<engine::SceneObject> sprayEmptyText;
    float sprayCounter = 5;  // bursts left this game
    bool textTimerOnOff = false;
    float textTimer = 0;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onFrame() override;
    void checkingSpray();
};

// The spray button: one one-second burst per press while bursts are left.
class sprayPepper final : public SprayBurst {
    HEXMA_TYPE(sprayPepper)
public:
    static constexpr float kBurstSeconds = 1;
    engine::Ref<engine::SceneObject> spray, soundHolder;
    engine::Ref<engine::Button> btn1;
    engine::Ref<engine::SceneObject> checkSpray;  // carries checkSprayCounter

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void onFrame() override;
    void TaskOnClick();

private:
    engine::Sequence time();
};

}  // namespace hexma
