/*
 * Trigger contacts, frame updates and button presses drive two kinds of trap, the player's
 * release, a menu prop and a workbench. A bear trap that closes on the player stops him, hides his
 * controls and takes a special tag. The view ray in seeBearTrap looks for that tag, while
 * removeBeartrap tells it whether the button is held. When the bar is full, seeBearTrap destroys
 * the trap and gives the controls back, so catching and freeing must stay mirror images of each
 * other.
 */
#include "items/Traps.h"

#include <string>

#include "enemy/EnemyAIHexma.h"
#include "enemy/NoiseMarkers.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneNames.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/Store.h"
#include "items/InventoryController.h"
#include "items/ItemSeams.h"
#include "player/BloodOverlays.h"
#include "player/FPSControllerNEW.h"
#include "player/Footsteps.h"
#include "player/NewJoystickScript.h"
#include "player/PlayerFreeze.h"
#include "player/playerCrawl.h"
#include "utilities/Fades.h"
#include "utilities/FieldRules.h"
#include "utilities/HouseNames.h"
#include "utilities/SettingsKeys.h"

namespace hexma {

using engine::SceneObject;
using engine::Vec3;

namespace {
using Expect = engine::SceneName::Expect;
const engine::SceneTag kSpiderTag{"Scene", "Spider", "freezeTrap", Expect::Later};
// Must stay equal to the tag BearTrap::onTriggerEnter sets on a trap that holds the player;
// seeBearTrap recognises such a trap by nothing else.
const engine::SceneTag kTrapSprung{"Scene", "BearTrapActivated", "BearTrap, seeBearTrap", Expect::Later};
// What the bear trap refreshes by name every frame.
const engine::SceneName kHexmaEyes{"Scene", "HexmaEyes", "BearTrap"};
const engine::SceneName kAllBedButtons{"Scene", "AllBedButtons", "BearTrap"};
const engine::SceneName kOptionButtonParent{"Scene", "OptionButtonParent", "BearTrap"};
const engine::SceneName kCrouchButton{"Scene", "PlayerHukarSigButton", "BearTrap"};
const engine::SceneName kJoystickParent{"Scene", "JoystickParent", "BearTrap"};

void playAt(const engine::Ref<engine::AudioClip>& clip, SceneObject& where) { noise::playOnce(where, clip.get()); }

// A noise at the trap: she walks to the new marker; the old one goes at once.
void noiseAt(const engine::Ref<engine::Template>& marker, Vec3 at, const char* source, const SceneObject* what) {
    noise::swapMarker(marker, at, engine::Quat::identity());
    if (SceneObject* old = names::kOldMarker.find()) engine::destroy(old);
    noise::trace(source, what, at);
}

// Zeros hold the player in place and other values release him. A null player, or one without the
// controller, is left alone.
void playerSpeeds(SceneObject* player, float forward, float backward, float side) {
    if (auto* body = player ? player->getComponent<FPSControllerNEW>() : nullptr) {
        body->forwardSpeed = forward;
        body->backwardSpeed = backward;
        body->sidestepSpeed = side;
    }
}
}  // namespace

// ---------------------------------------------------------------- the freeze trap

void freezeTrap::fields(engine::Fields& f) {
    f("spawnObject", spawnObject);
    f("Hexma", Hexma, engine::optional("found as HexmaParent on creation"));
    f("gameController", gameController, engine::optional("found as GameController on creation"));
    f("trapActivated", trapActivated);
    f("HexmaFreeze", HexmaFreeze, engine::optional("not used"));
    f("steam", steam, engine::carrying("ParticleSystem"));
    f("red", red);
    f("green", green);
    f("rend", rend, engine::carrying("MeshRenderer"));
    f("freezeSound", freezeSound);
}

void freezeTrap::onCreate() {
    // Both lookups replace whatever reference the fields held.
    Hexma = names::kHexmaParent.find();
    gameController = names::kGameController.find();
    showLight(red);
}

void freezeTrap::showLight(engine::Color c) {
    if (auto* r = carried<engine::MeshRenderer>(rend)) r->material.color = c;
}

// Touching a floor arms the trap, and the same call then goes on to the victim checks. Springing
// clears trapActivated, so the trap needs a new floor contact before it can catch again.
void freezeTrap::onTriggerEnter(engine::Collider& other) {
    SceneObject& o = other.object();
    if ((names::kGolv.on(o) || names::kGrus.on(o)) && !trapActivated) {
        trapActivated = true;
        showLight(green);
        const Vec3 p = object().position();
        engine::Trace::line("freeze_trap_armed").point("pos", p.x, p.y, p.z);
    }
    auto* her = carried<EnemyAIHexma>(Hexma);
    // With no reference to her only the armed state counts. While playerGetCaught is set, victims
    // have no effect, though a floor contact above can still arm the trap.
    if ((her && her->playerGetCaught) || !trapActivated) return;
    if (names::kHexmaTag.on(o)) {
        // Returning before spring() leaves the trap armed for the next contact.
        if (her && her->hexmaLookUnderBed) return;
        spring("hexma");
        if (her) her->freeze = true;
    } else if (names::kPlayerTag.on(o)) {
        spring("Player");
        if (auto* ice = carried<PlayerFreeze>(gameController)) ice->playerFreezeStuck();
        noiseAt(spawnObject, object().position(), "freezeTrap", &object());
    } else if (kSpiderTag.on(o)) {
        spring("Spider");
        // A kinematic body no longer answers to forces or gravity, so the spider stays where it
        // was caught.
        if (auto* body = o.getComponent<engine::Rigidbody>()) body->setKinematic(true);
        noiseAt(spawnObject, object().position(), "freezeTrap", &object());
    }
}

// Disarms first, so a second victim during the steam finds the trap inactive. The tag is taken
// away for the same time: BearTrap::itemSpringsIt lists "freezetrap", so a steaming trap does not
// set off a bear trap, and timer() puts the tag back.
void freezeTrap::spring(const char* by) {
    object().setTag("Untagged");
    trapActivated = false;
    if (auto* s = carried<engine::ParticleSystem>(steam)) s->play();
    setActive(steam.get(), true);
    showLight(red);
    playAt(freezeSound, object());
    engine::Trace::line("freeze_trap_sprung").field("by", by);
    startSequence(timer());
}

// Ends the steam after 3.5 s and restores the tag. It does not arm the trap; that is left to
// onTriggerEnter.
engine::Sequence freezeTrap::timer() {
    co_await wait(kSteamSeconds);
    if (auto* s = carried<engine::ParticleSystem>(steam)) s->stop();
    object().setTag("freezetrap");
    engine::Trace::line("freeze_trap_ready");
}

// ---------------------------------------------------------------- the bear trap

void BearTrap::fields(engine::Fields& f) {
    // Shared by the references that may be empty at loading, because onCreate or refreshReferences
    // fills them.
    constexpr auto kFound = engine::optional("found by name on creation or every frame");
    f("beartrapOn", beartrapOn);
    f("beartrapShot", beartrapShot);
    f("Hexma", Hexma, kFound);
    f("spawnObject", spawnObject);
    f("joystick", joystick, kFound);
    f("ObjectLjud", ObjectLjud);
    f("BeartrapOnFloor", BeartrapOnFloor);
    f("footstepScriptHolder", footstepScriptHolder, kFound);
    f("player", player, kFound);
    f("playerHead", playerHead, kFound);
    f("HexmaEye", HexmaEye, kFound);
    f("optionButton", optionButton, kFound);
    f("crawlButton", crawlButton, kFound);
    f("allBedButtons", allBedButtons, kFound);
    f("timer", timer);
    f("timerStart", timerStart);
    f("playerStuck", playerStuck);
    f("gameController", gameController, kFound);
    f("littleSanta", littleSanta, kFound);
}

void BearTrap::onCreate() {
    Hexma = names::kHexmaParent.find();
    gameController = names::kGameController.find();
    littleSanta = seam::kLittleSanta.find();
    // Done here as well as in onFrame, so that a contact before the first frame already finds the
    // player and his controls.
    refreshReferences();
}

void BearTrap::refreshReferences() {
    // Only what is there now: a control hidden while the player hides keeps the reference it had.
    auto refresh = [](Obj& field, const engine::SceneName& name) {
        if (name.present()) field = name.find();
    };
    refresh(HexmaEye, kHexmaEyes);
    refresh(allBedButtons, kAllBedButtons);
    refresh(optionButton, kOptionButtonParent);
    refresh(crawlButton, kCrouchButton);
    refresh(joystick, kJoystickParent);
    // The player has to be refreshed before the footstep holder, which is read from his controller
    // below.
    refresh(player, names::kPlayer);
    refresh(playerHead, names::kMainCamera);
    // The head-bob holder with the footsteps is the one the player's controller uses.
    if (auto* body = carried<FPSControllerNEW>(player)) footstepScriptHolder = body->footstepScriptHolder;
}

void BearTrap::traceLine(const char* event, const char* by) {
    auto line = engine::Trace::line(event);
    line.field("name", object().name());
    if (by) line.field("by", by);
}

// Counts down the trap's life, then handles a shot. A trap that expires returns at once, so a shot
// flagged for that same frame is dropped.
void BearTrap::onFrame() {
    if (!tracedLaid_) {
        tracedLaid_ = true;
        const Vec3 p = object().position();
        engine::Trace::line("beartrap_laid").field("name", object().name()).point("pos", p.x, p.y, p.z);
    }
    refreshReferences();
    // The countdown stands still while the trap holds the player; otherwise the trap could vanish
    // and leave him with zero speeds and hidden controls, which seeBearTrap::free restores.
    if (!playerStuck) {
        timer -= engine::Time::deltaTime();
        if (timer < 0) {
            traceLine("beartrap_gone");
            engine::destroy(&object());
            return;
        }
    }
    // The flag is a request: it is cleared before acting, so one shot is handled once, even when
    // the trap is already shut and ignores it.
    if (beartrapShot) {
        beartrapShot = false;
        beartrapDestroyed();
    }
}

// The match is exact and case counts: "dpadlockCode" springs the trap, "dpadlockcode" does not. An
// item with a new tag passes through without effect until the tag is added here.
bool BearTrap::itemSpringsIt(std::string_view tag) {
    static constexpr std::string_view kTags[] = {
        "vas", "vas2", "hammer", "hanglockkey", "exitkey", "avbitare", "safekey", "weaponkey", "armborst", "arrow",
        "screwdriver", "plankawalk", "battery", "kugg1", "kugg2", "melon", "playhousekey", "shotgun", "book",
        "specialkey", "meat", "wrench", "gascan", "carbattery", "topplock", "sparkplug", "freezetrap", "chaincutter",
        "rustypadlockkey", "spiderkey", "woodenstick", "birdseed", "brunnsvevpickup", "carkey", "dpadlockCode",
        "pepperspray", "remotecontrol", "shotgunp1", "shotgunp2", "shotgunp3", "tb1", "tb2", "tb3", "tb4", "teddy",
        "message", "wheelcrank"};
    for (std::string_view t : kTags)
        if (t == tag) return true;
    return false;
}

// Sets the hearing flag and clears both search flags together. Her timerSearch is not touched
// here; only the branch that catches the player resets it.
void BearTrap::alertHer() {
    auto* her = carried<EnemyAIHexma>(Hexma);
    if (!her) return;
    her->hexmaHearObject = true;
    her->startTimerSearch = false;
    her->HexmaSearching = false;
}

// beartrapOn works as a latch: the first cause shuts the trap, and later calls return false before
// they reach the timer, so a closed trap's remaining time cannot be changed by a further hit.
bool BearTrap::snap(float lifetime) {
    if (beartrapOn) return false;
    beartrapOn = true;
    // Replaces the remaining time instead of adding to it. With 90 s left, a shot cuts the trap's
    // life to 10 s; with 5 s left, an item thrown in extends it to 20 s.
    timer = lifetime;
    if (auto* body = object().getComponent<engine::Rigidbody>()) body->setKinematic(true);
    if (auto* clips = object().getComponentInChildren<engine::ClipPlayer>()) clips->play("Beartrap");
    playAt(ObjectLjud, object());
    alertHer();
    return true;
}

// Three causes can shut the trap, and each requires that it is still open. The player also needs
// timerStart. The floor sound at the end is tested apart from them, so it plays for a closed trap
// too.
void BearTrap::onTriggerEnter(engine::Collider& other) {
    SceneObject& o = other.object();
    if (names::kPlayerTag.on(o) && timerStart && !beartrapOn) {
        // The player's case does not go through snap(), because the lifetime must stay as it is:
        // playerStuck stops the countdown, and the trap remains until it is removed.
        beartrapOn = playerStuck = true;
        if (auto* body = object().getComponent<engine::Rigidbody>()) body->setKinematic(true);
        if (auto* clips = object().getComponentInChildren<engine::ClipPlayer>()) clips->play("Beartrap");
        playAt(ObjectLjud, object());
        if (auto* her = carried<EnemyAIHexma>(Hexma)) her->timerSearch = 0;
        if (auto* steps = carried<Footsteps>(footstepScriptHolder)) steps->stopwalk();
        // The controller is taken from the refreshed player reference, not from the object that
        // touched the trigger.
        auto* body = carried<FPSControllerNEW>(player);
        playerSpeeds(player.get(), 0, 0, 0);
        if (body) body->resetPlayerMovement();
        // The joystick, the option buttons and the bed buttons hidden in this branch are shown
        // again by seeBearTrap::free. A control added here has to be added there too.
        setActive(joystick.get(), false);
        setActive(optionButton.get(), false);
        // The stuck flag is set unless the controller reports NotStand; with no controller it is
        // set as well. Freeing clears it in either case.
        if (!(body && body->NotStand))
            if (auto* crawl = carried<playerCrawl>(crawlButton)) crawl->playerIsStuck = true;
        alertHer();
        setActive(allBedButtons.get(), false);
        noiseAt(spawnObject, object().position(), "BearTrap", &object());
        if (auto* blood = carried<playerInBeartrap>(gameController)) blood->playerStuck();
        // This makes the trap removable. One that snapped on an item, the visitor or a shot keeps
        // its old tag, so the remove button does not appear for it.
        object().setTag("BearTrapActivated");
        traceLine("beartrap_caught");
    } else if (seam::kSantaTag.on(o) && !beartrapOn) {
        // The visitor and thrown items leave the closed trap lying for 20 s, a shot for 10 s.
        snap(20);
        seam::kSantaGetHit.call(littleSanta.get());
        noiseAt(spawnObject, object().position(), "BearTrap", &object());
        traceLine("beartrap_snapped", "Santa");
    } else if (itemSpringsIt(o.tag()) && !beartrapOn) {
        snap(20);
        noiseAt(spawnObject, object().position(), "BearTrap", &object());
        traceLine("beartrap_snapped", o.tag().c_str());
    }
    if (names::kGolv.on(o)) playAt(BeartrapOnFloor, object());
}

// Shuts the trap rather than removing it at once; onFrame destroys it when the 10 s are over. The
// noise and the trace line follow only if this call did the shutting.
void BearTrap::beartrapDestroyed() {
    if (!snap(10)) return;
    noiseAt(spawnObject, object().position(), "BearTrap", &object());
    traceLine("beartrap_snapped", "shot");
}

// ---------------------------------------------------------------- freeing oneself

void seeBearTrap::fields(engine::Fields& f) {
    f("layerMask", layerMask);
    f("button", button);
    f("removeBar", removeBar);
    f("SeeRay", SeeRay);
    f("destroyTrap", destroyTrap);
    f("playerTaken", playerTaken);
    f("player", player, engine::carrying<FPSControllerNEW>());
    f("joystick", joystick);
    f("joystickReset", joystickReset, engine::carrying<NewJoystickScript>());
    f("crawlButton", crawlButton, engine::carrying<playerCrawl>());
    f("allBedButtons", allBedButtons);
    f("optionButton", optionButton);
    f("removeBeartrapSound", removeBeartrapSound);
    f("removeBeartrapOrganicSound", removeBeartrapOrganicSound);
    f("trapButton", trapButton, engine::carrying<removeBeartrap>());
}

// The field names the layers the ray should pass through, and inverting it gives the layers it can
// hit: a mask with only bit 8 set becomes every layer except 8. A second inversion would undo
// this, so it must run once.
void seeBearTrap::onCreate() { layerMask = ~layerMask; }

// Clearing destroyTrap ends a hold, so the player must press again after looking away. Clearing
// seeTrap makes removeBeartrap::onFrame empty the bar.
void seeBearTrap::hideButton() {
    if (auto* press = carried<removeBeartrap>(trapButton)) press->seeTrap = false;
    if (auto* img = button.get()) img->setEnabled(false);
    destroyTrap = false;
}

// The ray has three outcomes. A miss or a floor hides the button, a trap holding the player shows
// it and may fill the bar, and any other object leaves the button as it was without filling the
// bar.
void seeBearTrap::onFrame() {
    if (playerTaken) return;
    SceneObject* ray = SeeRay.get();
    engine::RaycastHit hit;
    const bool got = ray && engine::Physics::raycast(ray->position(), ray->forward(), hit, kRange, layerMask) && hit.object;
    if (!got || names::kGolv.on(*hit.object)) return hideButton();
    SceneObject* trap = nullptr;
    // The ray may hit a child of the trap while the tag sits on the trap itself, so the search
    // climbs the parents until it finds the tag or runs out of them.
    for (SceneObject* o = hit.object; o && !trap; o = o->parent())
        if (kTrapSprung.on(*o)) trap = o;
    if (!trap) return;  // anything else changes nothing
    if (auto* img = button.get()) img->setEnabled(true);
    if (auto* press = carried<removeBeartrap>(trapButton)) press->seeTrap = true;
    auto* bar = removeBar.get();
    if (!destroyTrap || !bar) return;
    // Scaling by the frame time makes the hold independent of the frame rate: at 0.02 s a frame
    // adds 0.01, so 100 frames, or 2 s, fill the bar.
    bar->setFillAmount(bar->fillAmount + kFillPerSecond * engine::Time::deltaTime());
    if (bar->fillAmount >= 1.0f) free(*trap);
}

// Undoes what BearTrap::onTriggerEnter did to the player, then plays the sound. The trap's name is
// traced before the trap is destroyed.
void seeBearTrap::free(SceneObject& trap) {
    if (auto* bar = removeBar.get()) bar->setFillAmount(0);
    engine::Trace::line("beartrap_freed").field("name", trap.name());
    engine::destroy(&trap);
    auto* crawl = carried<playerCrawl>(crawlButton);
    // BearTrap overwrites the speeds without saving them, so the values are written out here: 2.5
    // in each direction with PlayerHukarSig set, otherwise 6 forward, 5 backward and 6 sideways.
    if (crawl && crawl->PlayerHukarSig) playerSpeeds(player.get(), 2.5f, 2.5f, 2.5f);
    else playerSpeeds(player.get(), 6, 5, 6);
    for (const Obj* o : {&joystick, &allBedButtons, &optionButton}) setActive(o->get(), true);
    // The reset comes after the joystick has been made active again.
    if (auto* stick = carried<NewJoystickScript>(joystickReset)) stick->resetJoystick();
    // Hides the button now instead of waiting for the next ray, and drops the hold so it does not
    // carry over to another trap.
    hideButton();
    if (crawl) crawl->playerIsStuck = false;
    // The setting is read at each release, so a change is picked up without recreating the object.
    // The sound plays at this object's position, since the trap is already being destroyed.
    const bool nightmare = engine::Store::read(keys::NightMareOnOff) == 1;
    if (auto* clip = (nightmare ? removeBeartrapOrganicSound : removeBeartrapSound).get())
        engine::playClipAtPoint(clip, object().position(), 1.0f, &object());
}

void removeBeartrap::fields(engine::Fields& f) {
    f("layerMask", layerMask);
    f("removeBar", removeBar);
    f("PressButton", PressButton);
    f("rayHolder", rayHolder, engine::carrying<seeBearTrap>());
    f("seeTrap", seeTrap);
    f("playerTaken", playerTaken);
}

void removeBeartrap::onCreate() {
    if (auto* bar = removeBar.get()) bar->setFillAmount(0);
}

// A press counts only while seeBearTrap reports a trap in view; then the hold is passed to it
// through destroyTrap. Pressing with none in view empties the bar and cancels the hold.
void removeBeartrap::onPointerDown(const engine::PointerData&) {
    if (playerTaken) return;
    auto* ray = carried<seeBearTrap>(rayHolder);
    if (seeTrap) {
        PressButton = true;
        if (ray) ray->destroyTrap = true;
    } else {
        if (auto* bar = removeBar.get()) bar->setFillAmount(0);
        if (ray) ray->destroyTrap = false;
    }
}

// Unlike a press, a release is handled even when playerTaken is set, so a hold cannot remain after
// the finger is lifted.
void removeBeartrap::onPointerUp(const engine::PointerData&) {
    PressButton = false;
    if (auto* ray = carried<seeBearTrap>(rayHolder)) ray->destroyTrap = false;
}

void removeBeartrap::onFrame() {
    auto* bar = removeBar.get();
    if (!bar) return;
    // Letting go drains the bar at 1 per second, twice the filling rate: 0.6 takes 1.2 s to fill
    // and 0.6 s to lose.
    if (!PressButton) bar->setFillAmount(bar->fillAmount - engine::Time::deltaTime());
    // With no trap in view the bar drops to empty at once, even while the button is held.
    if (!seeTrap) bar->setFillAmount(0);
}

// ---------------------------------------------------------------- the living trap

void organicBeartrap::fields(engine::Fields& f) { f("clips", clips, engine::playing("BeartrapLive")); }

void organicBeartrap::onCreate() { startSequence(wake()); }

engine::Sequence organicBeartrap::wake() {
    co_await wait(2.0f);
    if (auto* c = carried<engine::ClipPlayer>(clips)) c->play("BeartrapLive");
    live_ = true;
}

// Watches the BearTrap on this same object and stops the breathing clip when it shuts. stopped_
// limits this to one call; without a BearTrap nothing happens.
void organicBeartrap::onFrame() {
    auto* trap = object().getComponent<BearTrap>();
    if (stopped_ || !trap || !trap->beartrapOn) return;
    stopped_ = true;
    if (auto* c = carried<engine::ClipPlayer>(clips)) c->stop("BeartrapLive");
}

// ---------------------------------------------------------------- the menu's trap

void clickBeartrapMenu::fields(engine::Fields& f) {
    f("beartrapOpen", beartrapOpen);
    f("beartrapOpen_Nightmare", beartrapOpen_Nightmare);
    f("beartrapClosed", beartrapClosed);
    f("beartrapClosed_Nightmare", beartrapClosed_Nightmare);
    f("ljudHolder", ljudHolder, engine::optional("the menu's click sounds come with the menu"));
    f("beartrapOK", beartrapOK);
}

void clickBeartrapMenu::methods(engine::Methods& m) {
    m("clickBeartrap", &clickBeartrapMenu::clickBeartrap);
    m("resetBeartrap", &clickBeartrapMenu::resetBeartrap);
}

// The two conditions leave exactly one of the four models active. Closed with the Nightmare
// setting at 1, for example, shows only beartrapClosed_Nightmare. A changed setting becomes
// visible at the next call.
void clickBeartrapMenu::show(bool closed) {
    const bool nightmare = engine::Store::read(keys::NightMareOnOff) == 1;
    setActive(beartrapOpen.get(), !closed && !nightmare);
    setActive(beartrapOpen_Nightmare.get(), !closed && nightmare);
    setActive(beartrapClosed.get(), closed && !nightmare);
    setActive(beartrapClosed_Nightmare.get(), closed && nightmare);
}

void clickBeartrapMenu::onCreate() { show(false); }

void clickBeartrapMenu::clickBeartrap() {
    // Further taps are ignored, with no second sound, until resetBeartrap clears the flag.
    if (beartrapOK) return;
    beartrapOK = true;
    show(true);
    const bool nightmare = engine::Store::read(keys::NightMareOnOff) == 1;
    (nightmare ? seam::kClickTrapNightmare : seam::kClickTrap).call(ljudHolder.get());
}

// Has no such guard: it plays its sound and shows the open model even if the trap was not shut.
void clickBeartrapMenu::resetBeartrap() {
    seam::kClickTrapReset.call(ljudHolder.get());
    show(false);
    beartrapOK = false;
}

// ---------------------------------------------------------------- the workbench

void DeliverShotgunParts::fields(engine::Fields& f) {
    f("gameController", gameController, engine::carrying<InventoryController>());
    f("shotgunPart1", shotgunPart1);
    f("shotgunPart2", shotgunPart2);
    f("shotgunPart3", shotgunPart3);
    f("shotgunPart1Table", shotgunPart1Table);
    f("shotgunPart2Table", shotgunPart2Table);
    f("shotgunPart3Table", shotgunPart3Table);
    f("shotgunPart1Hand", shotgunPart1Hand);
    f("shotgunPart2Hand", shotgunPart2Hand);
    f("shotgunPart3Hand", shotgunPart3Hand);
    f("dropObjectButton", dropObjectButton);
    f("Shotgun", Shotgun);
    f("moreAmmo", moreAmmo);
    f("placeObjectSound", placeObjectSound);
}

// Runs while the player stays in the trigger, so all the parts he carries are laid in one call,
// and one he receives while standing there follows at the next.
void DeliverShotgunParts::onTriggerStay(engine::Collider& other) {
    if (!names::kPlayerTag.on(other.object())) return;
    auto* inv = carried<InventoryController>(gameController);
    if (!inv) return;
    // Pointers are kept so that the loop can write the delivered flags of this object and use its
    // references without copying them.
    struct Part { Item item; bool* delivered; const Obj* table; const Obj* hand; };
    const Part parts[] = {{Item::gunDel1, &shotgunPart1, &shotgunPart1Table, &shotgunPart1Hand},
                          {Item::gunDel2, &shotgunPart2, &shotgunPart2Table, &shotgunPart2Hand},
                          {Item::gunDel3, &shotgunPart3, &shotgunPart3Table, &shotgunPart3Hand}};
    for (int n = 0; n < 3; ++n) {
        const Part& p = parts[n];
        if (inv->has(p.item)) {
            setActive(p.table->get(), true);
            setActive(p.hand->get(), false);
            setActive(dropObjectButton.get(), false);
            // Taking the part out of the inventory keeps the next stay call from laying it and
            // playing the sound again.
            inv->setHave(p.item, false);
            *p.delivered = true;
            noise::playOnce(object(), placeObjectSound.get());
            engine::Trace::line("shotgun_part").field("n", n + 1).field("name", "shotgunPart" + std::to_string(n + 1));
            // Checked after each part, so the order does not matter: with parts 1 and 3 already
            // delivered, laying part 2 completes the set at n = 1. assembled_ limits the assembly
            // to one time.
            if (shotgunPart1 && shotgunPart2 && shotgunPart3 && !assembled_) {
                assembled_ = true;
                setActive(Shotgun.get(), true);
                setActive(moreAmmo.get(), true);
                // The loose parts go as the whole shotgun appears, including the one made visible
                // earlier in this same pass.
                for (const Part& q : parts) setActive(q.table->get(), false);
                engine::Trace::line("shotgun_assembled");
            }
        }
    }
}

}  // namespace hexma
