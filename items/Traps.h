#pragma once
// The traps: the freeze trap the player lays, the bear traps she drops (and the menu's), freeing
// oneself from a bear trap with the hold button, and the cellar workbench where the shotgun's
// three parts come together.
#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Pointer.h"
#include "utilities/WeaponStates.h"

namespace hexma {

// A laid freeze trap: armed once it lands on a floor, it freezes her, the player or the spider.
class freezeTrap final : public FreezeTrapState {
    HEXMA_TYPE(freezeTrap)
public:
    static constexpr float kSteamSeconds = 3.5f;
    engine::Ref<engine::Template> spawnObject;  // the noise marker
    engine::Ref<engine::SceneObject> Hexma, gameController;  // found by name on creation
    engine::Ref<engine::SceneObject> HexmaFreeze;  // not used
    engine::Ref<engine::SceneObject> steam;        // carries the steam's ParticleSystem
    engine::Color red{0.8f, 0.1f, 0.1f, 1}, green{0.1f, 0.8f, 0.2f, 1};  // the light: disarmed, armed
    engine::Ref<engine::SceneObject> rend;         // carries the light's renderer
    engine::Ref<engine::AudioClip> freezeSound;

    void fields(engine::Fields& f) override;
    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void showLight(engine::Color c);
    void spring(const char* by);
    engine::Sequence timer();
};

// A bear trap she dropped: it snaps on the player (who stays until he frees himself), on an item
// thrown in, on the visitor or when shot, and goes when its time runs out.
class BearTrap final : public engine::Behaviour {
    HEXMA_TYPE(BearTrap)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    bool beartrapOn = false;     // snapped shut
    bool beartrapShot = false;   // a shot hit it
    Obj Hexma;
    engine::Ref<engine::Template> spawnObject;
    Obj joystick;
    engine::Ref<engine::AudioClip> ObjectLjud, BeartrapOnFloor;
    Obj footstepScriptHolder, player, playerHead, HexmaEye, optionButton, crawlButton, allBedButtons;
    float timer = 120;           // seconds until it goes
    bool timerStart = false;     // it can catch the player only while set
    bool playerStuck = false;
    Obj gameController, littleSanta;

    void fields(engine::Fields& f) override;
    void onCreate() override;
    void onFrame() override;
    void onTriggerEnter(engine::Collider& other) override;
    void beartrapDestroyed();
    // The tags of the items that spring it.
    static bool itemSpringsIt(std::string_view tag);

private:
    void refreshReferences();
    bool snap(float lifetime);  // shuts it on something other than the player; false if already shut
    void alertHer();
    void traceLine(const char* event, const char* by = nullptr);
    bool tracedLaid_ = false;
};

// On "Player": the view ray finds a trap that holds him; holding the remove button fills the bar
// and after 2 s frees him.
class seeBearTrap final : public engine::Behaviour {
    HEXMA_TYPE(seeBearTrap)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    static constexpr float kRange = 5, kFillPerSecond = 0.5f;
    engine::LayerMask layerMask;  // inverted on creation
    engine::Ref<engine::Image> button, removeBar;
    Obj SeeRay;
    bool destroyTrap = false;     // the remove button is held
    bool playerTaken = false;
    Obj player, joystick, joystickReset, crawlButton, allBedButtons, optionButton;
    engine::Ref<engine::AudioClip> removeBeartrapSound, removeBeartrapOrganicSound;
    Obj trapButton;               // carries removeBeartrap

    void fields(engine::Fields& f) override;
    void onCreate() override;
    void onFrame() override;

private:
    void hideButton();
    void free(engine::SceneObject& trap);
};

// The remove button's presses.
class removeBeartrap final : public engine::Behaviour, public engine::PointerHandler {
    HEXMA_TYPE(removeBeartrap)
public:
    engine::LayerMask layerMask;  // not used
    engine::Ref<engine::Image> removeBar;
    bool PressButton = false;
    engine::Ref<engine::SceneObject> rayHolder;  // carries seeBearTrap
    bool seeTrap = false;         // a caught trap is in view
    bool playerTaken = false;

    void fields(engine::Fields& f) override;
    void onCreate() override;
    void onFrame() override;
    void onPointerDown(const engine::PointerData& p) override;
    void onPointerUp(const engine::PointerData& p) override;
};

// The Nightmare's living trap breathes until it snaps.
class organicBeartrap final : public engine::Behaviour {
    HEXMA_TYPE(organicBeartrap)
public:
    engine::Ref<engine::SceneObject> clips;  // plays "BeartrapLive"
    void fields(engine::Fields& f) override;
    void onCreate() override;
    void onFrame() override;

private:
    bool live_ = false, stopped_ = false;
    engine::Sequence wake();
};

// The menu's bear trap: a tap snaps it, the reset opens it again.
class clickBeartrapMenu final : public engine::Behaviour {
    HEXMA_TYPE(clickBeartrapMenu)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    Obj beartrapOpen, beartrapOpen_Nightmare, beartrapClosed, beartrapClosed_Nightmare;
    Obj ljudHolder;  // carries ButtonClicks
    bool beartrapOK = false;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void clickBeartrap();
    void resetBeartrap();

private:
    void show(bool closed);
};

// The cellar workbench: the player standing at it lays the shotgun parts he carries.
class DeliverShotgunParts final : public engine::Behaviour {
    HEXMA_TYPE(DeliverShotgunParts)
public:
    using Obj = engine::Ref<engine::SceneObject>;
    Obj gameController;  // carries InventoryController
    bool shotgunPart1 = false, shotgunPart2 = false, shotgunPart3 = false;  // delivered
    Obj shotgunPart1Table, shotgunPart2Table, shotgunPart3Table;
    Obj shotgunPart1Hand, shotgunPart2Hand, shotgunPart3Hand;
    Obj dropObjectButton, Shotgun, moreAmmo;
    engine::Ref<engine::AudioClip> placeObjectSound;

    void fields(engine::Fields& f) override;
    void onTriggerStay(engine::Collider& other) override;

private:
    bool assembled_ = false;
};

}  // namespace hexma
