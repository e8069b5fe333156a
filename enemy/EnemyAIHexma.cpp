/*
 * Runs an enemy that patrols between markers, goes after noises, chases the player, searches his
 * hiding places, and can be shot, frozen, blinded or trapped. onFirstFrame gathers the agent, the
 * player and the markers; after that onPhysicsStep calls the stages in a fixed order. The stages
 * pass each other no arguments but talk through shared flags and timers, above all seePlayer,
 * hexmaIsFollow and hexmaLookUnderBed. Patrol, noise, chase and search each write target, which
 * destinationAndArrival hands to the nav agent. What takes time, such as a catch or the delay
 * before a body replaces her, runs as a sequence beside the step.
 */
#include "enemy/EnemyAIHexma.h"

#include <cmath>
#include <tuple>
#include <utility>

#include "enemy/EnemyEye.h"
#include "enemy/HexmaFootstep.h"
#include "enemy/HexmaReactions.h"
#include "enemy/BedEyes.h"
#include "enemy/NoiseMarkers.h"
#include "enemy/SaunaAndCar.h"
#include "flow/Achievements.h"
#include "flow/playerCaughtUnderBed.h"
#include "flow/playerDead.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/HeadLookAt.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Store.h"
#include "player/BloodOverlays.h"
#include "player/FPSControllerNEW.h"
#include "player/HidingSeams.h"
#include "player/playerCrawl.h"
#include "themes_audio/HuntMusic.h"
#include "themes_audio/soundEffects.h"
#include "utilities/CaptureRequests.h"
#include "utilities/Fades.h"
#include "utilities/FieldRules.h"
#include "utilities/HouseNames.h"
#include "utilities/LaterSeams.h"
#include "utilities/SettingsKeys.h"

namespace hexma {

using engine::SceneObject;
using engine::Vec3;

namespace {
using names::kMarker;
using names::kOldMarker;
// The markers count from 1, so find takes 1 to 16 and not an array index.
const engine::SceneNames kNavs{"Scene", "Nav", 1, 16, "EnemyAIHexma"};
constexpr engine::Color kEyeRed{0.2264151f, 0, 0, 1};
constexpr engine::Color kEyeGrey{0.5882353f, 0.5882353f, 0.5882353f, 1};

// Declared ahead because the physics step calls it too, not just saunaTrap.
void countRelease(EnemyAIHexma& h, float step);  // the sauna door's release, below

void traceVec(engine::TraceLine& l, std::string_view key, Vec3 p) {
    // Positions as an object of three numbers keeps the trace writer free of arrays.
    l.point(key, p.x, p.y, p.z);
}
}  // namespace

// Binds each member to a name for the engine. The extra argument says what the referenced object
// is expected to carry, mostly the very component that carried<> asks it for later, such as
// EnemyEye on hexmaEye.
void EnemyAIHexma::fields(engine::Fields& f) {
    f("hexmasFollowSpeed", hexmasFollowSpeed);
    f("hexmasAnimFollowSpeed", hexmasAnimFollowSpeed);
    f("howLongFollow", howLongFollow);
    f("walkSpeed", walkSpeed);
    f("walkAnimSpeed", walkAnimSpeed);
    f("speed", speed);

    f("boneController", boneController, engine::carrying("HeadLookAt"));
    f("hexmaEye", hexmaEye, engine::carrying<EnemyEye>());
    f("hexmaLock", hexmaLock);
    f("animationHolder", animationHolder, engine::carrying<HexmaFootstep>().playing("idle|Walk|Look|Hit|arrowHit|freezeTrap|pepperHit"));
    f("doorRay", doorRay);
    f("checkGround", checkGround);
    f("gameController", gameController, engine::carrying("playerDead"));
    f("playerHukaKnapp", playerHukaKnapp, engine::carrying<playerCrawl>());
    f("playerHukaKnappParent", playerHukaKnappParent);
    f("optionButton", optionButton);
    f("allBedButtons", allBedButtons);
    f("bedtargetTemp1", bedtargetTemp1);
    f("bedtargetTemp2", bedtargetTemp2);
    f("bedtargetTemp3", bedtargetTemp3);
    f("coffintargetTemp4", coffintargetTemp4);
    f("coffintargetTempBY", coffintargetTempBY);
    f("cartargetTemp", cartargetTemp);
    f("bedCam1", bedCam1, engine::carrying("bedEyes"));
    f("bedCam2", bedCam2, engine::carrying("bedEyes2"));
    f("bedCam3", bedCam3, engine::carrying("bedEyes3"));
    f("soundHolder1", soundHolder1, engine::carrying<soundEffectsBeds>());
    f("soundHolder2", soundHolder2, engine::carrying<soundEffectsBeds>());
    f("soundHolder3", soundHolder3, engine::carrying<soundEffectsBeds>());
    f("coffinHead1", coffinHead1);
    f("coffinHead2", coffinHead2);
    f("carHead", carHead);
    f("PlayerCoffinPos", PlayerCoffinPos);
    f("PlayerCoffinBYPos", PlayerCoffinBYPos);
    f("PlayerCarPos", PlayerCarPos);
    f("coffinLock", coffinLock);
    f("coffinLockBY", coffinLockBY);
    f("startCarButton", startCarButton);
    f("forwardButton", forwardButton);
    f("reverseButton", reverseButton);
    f("engineOnSound", engineOnSound, engine::carrying("AudioSource"));
    f("engineOffSound", engineOffSound, engine::carrying("AudioSource"));
    f("engineStartSound", engineStartSound, engine::carrying("AudioSource"));
    f("ObjectHolder", ObjectHolder);
    f("Spider", Spider, kLater);
    f("playerSounds", playerSounds, engine::carrying<soundEffects>());
    f("bastuDoor", bastuDoor);
    f("bastuDoorCarv", bastuDoorCarv);
    f("bearTrap", bearTrap);
    f("bearTrapOrganic", bearTrapOrganic);
    f("bearTrapSP", bearTrapSP);
    f("hexmaSounds", hexmaSounds, engine::carrying<HexmaSounds>());
    f("hexmaEyeColor", hexmaEyeColor, engine::carrying("MeshRenderer"));
    f("teddyMusicHolder", teddyMusicHolder, kLater);
    f("HexmaHuntMusicHolder", HexmaHuntMusicHolder, engine::carrying<fadeUpDownHexmaHunt>());
    f("HexmaHuntMusicHolderNightmare", HexmaHuntMusicHolderNightmare, engine::carrying<fadeUpDownHexmaHunt>());
    f("HexmaHuntMusicHolderHalloween", HexmaHuntMusicHolderHalloween, engine::carrying<fadeUpDownHexmaHunt>());
    f("HexmaHuntMusicHolderChristmas", HexmaHuntMusicHolderChristmas, engine::carrying<fadeUpDownHexmaHunt>());
    f("momSpiderHead", momSpiderHead, kLater);
    f("hexmaCloseTrigger", hexmaCloseTrigger, engine::carrying("HexmaCloseSensor"));
    f("hexmaRagdoll", hexmaRagdoll);
    f("hexmaForceRagdoll", hexmaForceRagdoll);
    f("hexmaFreezedoll", hexmaFreezedoll);
    f("hexmaDisaper", hexmaDisaper);
    constexpr auto kText = engine::carrying<HexmaGoneText>();
    f("hexmaGoneNormalText1", hexmaGoneNormalText1, kText);
    f("hexmaGoneEasyText1", hexmaGoneEasyText1, kText);
    f("hexmaGoneHardText1", hexmaGoneHardText1, kText);
    f("hexmaGoneExtremeText1", hexmaGoneExtremeText1, kText);
    f("hexmaGoneEasyShotText", hexmaGoneEasyShotText, kText);
    f("hexmaGoneNormalShotText", hexmaGoneNormalShotText, kText);
    f("hexmaGoneHardShotText", hexmaGoneHardShotText, kText);
    f("hexmaGoneExtremeShotText", hexmaGoneExtremeShotText, kText);

    f("target", target, engine::optional("where she is sent: her own choice, every step"));
    f("number", number);
    f("distanceWaypoint", distanceWaypoint);
    f("distance", distance);
    f("attackDistance", attackDistance);
    f("waypointStop", waypointStop);
    f("waypointStart", waypointStart);
    f("timer", timer);
    f("safeTimer", safeTimer);
    f("safeTimerStandStill", safeTimerStandStill);
    f("resetSafeTimer", resetSafeTimer);
    f("HexmaMoving", HexmaMoving);
    f("stopWalk", stopWalk);
    f("droppingBeartrap", droppingBeartrap);

    f("huntPlayer", huntPlayer);
    f("hexmaIsFollow", hexmaIsFollow);
    f("seePlayerTimer", seePlayerTimer);
    f("timerSee", timerSee);
    f("startTimerSearch", startTimerSearch);
    f("HexmaSearching", HexmaSearching);
    f("timerSearch", timerSearch);
    f("beforeHitTimer", beforeHitTimer);
    f("attackingPlayer", attackingPlayer);
    f("seeClosedDoorTimer", seeClosedDoorTimer);
    f("hexmaSeeDoor", hexmaSeeDoor);
    f("hexmaSeeLockedDoor", hexmaSeeLockedDoor);
    f("stopSeeLockedDoor", stopSeeLockedDoor);
    f("hexmaNOTSeeDoor", hexmaNOTSeeDoor);
    f("hexmaSkrattarPlayed", hexmaSkrattarPlayed);
    f("hexmaEyeColorTimerOn", hexmaEyeColorTimerOn);
    f("hexmaEyeColorTimer", hexmaEyeColorTimer);
    f("blindTimer", blindTimer);
    f("soundPlaying", soundPlaying);

    f("seePlayer", seePlayer);
    f("playerHaveTeddy", playerHaveTeddy);
    f("playerStartCar", playerStartCar);
    f("hexmaHearObject", hexmaHearObject);
    f("playerHiding", playerHiding);
    f("playerInHole", playerInHole);
    f("hidingUnderBed1", hidingUnderBed1);
    f("hidingUnderBed2", hidingUnderBed2);
    f("hidingUnderBed3", hidingUnderBed3);
    f("playerHidingUnderBed", playerHidingUnderBed);
    f("hidingInCoffin4", hidingInCoffin4);
    f("playerHidingInCoffin", playerHidingInCoffin);
    f("hidingInCoffinBY", hidingInCoffinBY);
    f("playerHidingInCoffinBackyard", playerHidingInCoffinBackyard);
    f("hidingInCar", hidingInCar);
    f("playerHidingInCar", playerHidingInCar);
    f("hexmaStandBesideCar", hexmaStandBesideCar);
    f("hexmaLookUnderBed", hexmaLookUnderBed);
    f("playerGetCaught", playerGetCaught);
    f("PlayerEscaped", PlayerEscaped);
    f("PlayerDead", PlayerDead);
    f("playerFallDeath", playerFallDeath);
    f("dontHitPlayer", dontHitPlayer);
    f("HexmaGonnaSmack", HexmaGonnaSmack);
    f("playerNearHexma", playerNearHexma);
    f("playerInPrison", playerInPrison);
    f("hexmaInBastu", hexmaInBastu);
    f("bastuswitchOn", bastuswitchOn);
    f("bastuBomNere", bastuBomNere);
    f("bastuTimeOff", bastuTimeOff);
    f("bastuTimer", bastuTimer);
    f("bastuDoorTimer", bastuDoorTimer);
    f("bastuSafeTimer", bastuSafeTimer);
    f("StartbastuSafeTimer", StartbastuSafeTimer);
    f("hitByArrow", hitByArrow);
    f("hitByGun", hitByGun);
    f("hitByCar", hitByCar);
    f("hitByPepper", hitByPepper);
    f("hitByPepperStart", hitByPepperStart);
    f("freeze", freeze);
    f("bastuKilled", bastuKilled);
    f("ragdollSpawn", ragdollSpawn);
    f("hexmaPepperReact", hexmaPepperReact);
    f("spiderIsDead", spiderIsDead);
    f("timerBed", timerBed);
    f("playerCaughtLastTime", playerCaughtLastTime);
    f("playerStandBed", playerStandBed);
    f("prisondoorClosed", prisondoorClosed);
}

void EnemyAIHexma::methods(engine::Methods& m) {
    m("dropBearTrap", &EnemyAIHexma::dropBearTrap);
    m("HexmaDecisions", &EnemyAIHexma::HexmaDecisions);
    m("facePlayer", &EnemyAIHexma::facePlayer);
    m("followPlayer", &EnemyAIHexma::followPlayer);
    m("newNav", &EnemyAIHexma::newNav);
    m("resetLockedDoorSee", &EnemyAIHexma::resetLockedDoorSee);
    m("cleaning", &EnemyAIHexma::cleaning);
    m("Playercaught", &EnemyAIHexma::Playercaught);
    m("disableHeadFollow", &EnemyAIHexma::disableHeadFollow);
    m("disableOnlyHeadFollow", &EnemyAIHexma::disableOnlyHeadFollow);
    m("facePlayerBed", &EnemyAIHexma::facePlayerBed);
}

// ---------------------------------------------------------------- lifecycle

void EnemyAIHexma::onCreate() {
    // The writer captures this and so must not outlive the object; its id is kept so that
    // onDestroy can remove it.
    tickWriter_ = engine::Trace::addTickWriter([this](engine::TraceLine& l) {
        l.object("hexma");
        traceVec(l, "pos", object().position());
        l.field("target", target ? std::string_view(target->name()) : std::string_view(""))
            .field("state", situation())
            .field("seePlayer", seePlayer)
            .field("huntPlayer", huntPlayer)
            .field("hexmaIsFollow", hexmaIsFollow)
            .field("speed", navComponent ? navComponent->speed : 0.0f);
        // Without a hit the key is still written, as null, so that the record keeps its shape.
        if (const char* hit = dispatchedHit()) l.field("hit", hit);
        else l.null("hit");
        l.field("hitByPepper", hitByPepper)
            .field("blindTimer", blindTimer)
            .field("ragdollSpawn", ragdollSpawn)
            .field("tag", object().tag());
        l.object("hiding")
            .field("playerHiding", playerHiding)
            .field("playerInHole", playerInHole)
            .field("playerHidingUnderBed", playerHidingUnderBed)
            .field("playerHidingInCoffin", playerHidingInCoffin)
            .field("playerHidingInCoffinBackyard", playerHidingInCoffinBackyard)
            .field("playerHidingInCar", playerHidingInCar)
            .field("timerBed", timerBed)
            .field("hexmaLookUnderBed", hexmaLookUnderBed)
            .field("hexmaStandBesideCar", hexmaStandBesideCar)
            .close();
        l.object("sauna")
            .field("hexmaInBastu", hexmaInBastu)
            .field("bastuswitchOn", bastuswitchOn)
            .field("bastuBomNere", bastuBomNere)
            .field("bastuTimeOff", bastuTimeOff)
            .field("bastuTimer", bastuTimer)
            .field("bastuDoorTimer", bastuDoorTimer)
            .field("bastuSafeTimer", bastuSafeTimer)
            .close();
        if (const auto* eye = carried<EnemyEye>(hexmaEye)) l.field("seeRange", eye->seeRange);  // squared units
        l.close();
        noise::traceMarkers(l);
    });
}

void EnemyAIHexma::onDestroy() {
    // Setting -1 afterwards makes a second call do nothing.
    if (tickWriter_ >= 0) engine::Trace::removeTickWriter(tickWriter_);
    tickWriter_ = -1;
}

// Clears what a loaded scene may have left in the hit flags, then looks up the objects the stages
// use. The agent has to be found before the speeds are set, because walkAnimSpeed is taken from
// the agent's own speed.
void EnemyAIHexma::onFirstFrame() {
    if (auto* look = carried<engine::HeadLookAt>(boneController)) {
        look->target = names::kMainCamera.find();
    }
    lookAt(false);

    hitByPepperStart = freeze = hitByArrow = hitByGun = hitByCar = hitByPepper = false;
    if (hexmaLock) hexmaLock->setActive(false);
    hexmaPepperReact = HexmaGonnaSmack = bastuKilled = hexmaStandBesideCar = playerInPrison = false;

    drawNumber();
    // Two numbers share one marker: 1 and 2 give marker 1, 7 gives ceil(3.5) = 4. waypointFor
    // cannot be used yet, as nav1 to nav16 are filled further down.
    target = kNavs.find(static_cast<int>(std::ceil(number / 2.0f)));

    navComponent = object().getComponent<engine::NavAgent>();
    player = names::kPlayer.find();
    playerPos = names::kMainCamera.find();
    Obj* navs[] = {&nav1, &nav2, &nav3,  &nav4,  &nav5,  &nav6,  &nav7,  &nav8,
                   &nav9, &nav10, &nav11, &nav12, &nav13, &nav14, &nav15, &nav16};
    for (int i = 0; i < 16; ++i) *navs[i] = kNavs.find(i + 1);

    setAgentSpeed(walkSpeed);
    // The Walk clip runs at half the ground speed, so a speed of 2 plays it at rate 1. The rows in
    // applyDifficulty keep the same ratio, for example 3.8 and 1.9.
    walkAnimSpeed = (navComponent ? navComponent->speed : walkSpeed) * 0.5f;
    applyDifficulty(engine::Store::read(keys::DiffData));
}

// diff is an index and not a scale: row 1 is the slowest, with speed 2.5 and 6 s of pursuit out of
// sight, and row 3 the fastest, with 8.5 and 12 s. A value outside 0 to 4 leaves the three fields
// as they were loaded.
void EnemyAIHexma::applyDifficulty(int diff) {
    struct Row { float follow, anim, howLong; };
    static constexpr Row kRows[] = {{3.8f, 1.9f, 8}, {2.5f, 1.25f, 6}, {5.0f, 2.5f, 10}, {8.5f, 4.25f, 12}, {3.8f, 1.9f, 8}};
    if (diff < 0 || diff > 4) return;
    hexmasFollowSpeed = kRows[diff].follow;
    hexmasAnimFollowSpeed = kRows[diff].anim;
    howLongFollow = kRows[diff].howLong;
}

// ---------------------------------------------------------------- helpers

float EnemyAIHexma::dt() const { return engine::Time::deltaTime(); }

// Without an agent she counts as standing. The limit is on the squared speed, so 1e-10 means a
// speed of 0.00001.
bool EnemyAIHexma::zeroVelocity() const {
    return !navComponent || navComponent->velocity().sqrLength() < 1e-10f;
}

void EnemyAIHexma::setAgentSpeed(float v) {
    if (navComponent) navComponent->speed = v;
}

void EnemyAIHexma::crossFade(const char* clip) {
    if (auto* p = carried<engine::ClipPlayer>(animationHolder)) p->crossFade(clip);
}

// The clip follows the agent's velocity, not the speed just assigned: an agent that still stands
// gets idle even after being given a speed. movementAndStandStill can put on Walk once she moves.
void EnemyAIHexma::crossFadeIdleOrWalk() { crossFade(zeroVelocity() ? "idle" : "Walk"); }

void EnemyAIHexma::setWalkRate(float r) {
    if (auto* p = carried<engine::ClipPlayer>(animationHolder)) p->setSpeed("Walk", r);
}

void EnemyAIHexma::lookAt(bool on) {
    if (auto* look = carried<engine::HeadLookAt>(boneController)) look->lookAtActive = on;
}

// She turns about the vertical only: a point above or below her (the player's head, the top of a
// stair) never tips her figure and her eye over.
void EnemyAIHexma::turnTowards(Vec3 point) {
    SceneObject& me = object();
    const Vec3 to{point.x - me.position().x, 0.0f, point.z - me.position().z};
    // A point straight above or below her leaves no level direction to turn to.
    if (to.sqrLength() < 1e-12f) return;
    // speed is her turning speed in radians per second, not her pace. At speed 2 and a step of
    // 0.02 s she turns by 0.04 radians at most, about 2.3 degrees.
    const Vec3 turned = engine::rotateTowards(me.forward(), to, speed * dt(), 0.0f);
    if (turned.sqrLength() < 1e-12f) return;
    me.setRotation(engine::Quat::lookRotation(turned));
}

// This only draws the number. It becomes a destination when newNav runs, so a call of newNav
// without a draw before it sends her to the same marker again.
void EnemyAIHexma::drawNumber() { number = static_cast<float>(engine::Random::range(1, 32)); }

// Turns a number from 1 to 32 into one of the 16 markers. The test is written as a negation so
// that NaN is refused as well. The result is null for a number out of range or a marker that no
// longer exists, and newNav then keeps the target it has.
engine::SceneObject* EnemyAIHexma::waypointFor(float n) const {
    if (!(n >= 1.0f && n <= 32.0f)) return nullptr;
    const Obj* navs[] = {&nav1, &nav2, &nav3,  &nav4,  &nav5,  &nav6,  &nav7,  &nav8,
                         &nav9, &nav10, &nav11, &nav12, &nav13, &nav14, &nav15, &nav16};
    const int k = static_cast<int>(std::ceil(n / 2.0f));
    return navs[k - 1]->get();
}

// Gives her back her pace after a halt at a door, that of the chase or of the patrol by
// hexmaIsFollow. The Walk clip's rate is set even when idle is chosen, so it is right once she
// walks.
void EnemyAIHexma::resume() {
    setAgentSpeed(hexmaIsFollow ? hexmasFollowSpeed : walkSpeed);
    crossFadeIdleOrWalk();
    setWalkRate(hexmaIsFollow ? hexmasAnimFollowSpeed : walkAnimSpeed);
}

// The settings are read at each call and tested in this order, so with two of them on the first
// one decides which fader is used.
fadeUpDownHexmaHunt* EnemyAIHexma::huntFader() const {
    if (engine::Store::read(keys::NightMareOnOff) == 1) return carried<fadeUpDownHexmaHunt>(HexmaHuntMusicHolderNightmare);
    if (engine::Store::read(keys::HalloweenOnOff) == 1) return carried<fadeUpDownHexmaHunt>(HexmaHuntMusicHolderHalloween);
    if (engine::Store::read(keys::ChristmasOnOff) == 1) return carried<fadeUpDownHexmaHunt>(HexmaHuntMusicHolderChristmas);
    return carried<fadeUpDownHexmaHunt>(HexmaHuntMusicHolder);
}

void EnemyAIHexma::setHuntMusic(bool on) {
    if (auto* hunt = huntFader()) hunt->startFade = on;
}

void EnemyAIHexma::laugh(Laugh which) {
    auto* voice = carried<HexmaSounds>(hexmaSounds);
    if (!voice) return;
    if (which == Laugh::AtPrisoner) voice->hexmaSkrattar();
    else voice->startHexmaSound();
}

bool EnemyAIHexma::playerCrouched() const {
    auto* crawl = carried<playerCrawl>(playerHukaKnapp);
    return crawl && crawl->PlayerHukarSig;
}

void EnemyAIHexma::standPlayerUp() {
    if (auto* crawl = carried<playerCrawl>(playerHukaKnapp)) crawl->standUp();
}

// This only raises two flags on the player's CaptureRequests; carrying out the capture is that
// component's work.
void EnemyAIHexma::requestCatch() {
    if (auto* captures = carried<CaptureRequests>(player)) {
        captures->startFOV = true;
        captures->hexmaTakePlayer = true;
    }
}

void EnemyAIHexma::setEyeColour(engine::Color c) {
    if (auto* eye = carried<engine::MeshRenderer>(hexmaEyeColor)) eye->material.color = c;
}

// Names her state for the trace. The order is a ranking, as several states can hold at once:
// halted at a door during a chase she is reported as "hunting", not "door". The test for a current
// engine has to come before the store is read.
const char* EnemyAIHexma::situation() const {
    if (engine::Engine::currentOrNull() && engine::Store::read(keys::DiffData) == 4) return "stopped";
    if (PlayerEscaped || PlayerDead) return "stopped";
    if (hitFlagSet()) return "disabled";
    if (playerGetCaught) return "catching";
    if (searching()) return "searching";
    if (huntPlayer && hexmaIsFollow) return "hunting";
    if (startTimerSearch && HexmaSearching) return "lookingAround";
    if (hexmaSeeDoor || hexmaSeeLockedDoor) return "door";
    if (hexmaHearObject) return "noise";
    if (waypointStop) return "waiting";
    return "patrol";
}

// ---------------------------------------------------------------- the physics step

void EnemyAIHexma::onPhysicsStep() {
    // With difficulty 4 nothing below runs, so the door, sauna and pepper timers stand still too.
    if (engine::Store::read(keys::DiffData) == 4) return;

    // While a catch runs she keeps turning to her target. Under a bed she does not, since there
    // facePlayerBed has already turned her to the bed's point.
    if (playerGetCaught && !hexmaLookUnderBed && target) turnTowards(target->position());
    teddyAndEyeColour();
    // Both distances are measured before any stage reads them. distanceWaypoint runs from her own
    // position to the target, distance from her eye to the player's camera. After a hit they keep
    // their last values.
    if (!hitFlagSet()) {
        if (target) distanceWaypoint = engine::distance(target->position(), object().position());
        if (playerPos && hexmaEye) distance = engine::distance(playerPos->position(), hexmaEye->position());
    }
    // A Hit clip that is under way may play to its end; anything else gives way to idle.
    if (gameOverForHer() && playerFallDeath) {
        setAgentSpeed(0);
        auto* p = carried<engine::ClipPlayer>(animationHolder);
        if (!p || !p->isPlaying("Hit")) crossFade("idle");
    }
    if (!gameOverForHer()) {
        if (!hitFlagSet() && !target) target = nav1;  // a removed marker
        // The order matters. hitDispatch comes early, so the stages after it find her already
        // stopped. chaseBookkeeping starts the timer that losingSight then counts. A target chosen
        // after destinationAndArrival reaches the agent with the next step.
        wanderingGuard();
        hitDispatch();
        movementAndStandStill();
        destinationAndArrival();
        waitAtWaypoint();
        huntStart();
        chaseBookkeeping();
        losingSight();
        lookingAround();
        doors();
        groundSurface();
    }
    catchTrigger();
    if (!gameOverForHer() && !hitFlagSet()) {
        // The hiding-spot check runs before the noise response, the hiding-place redirect after it.
        hidingSpotCheck();
        noiseResponse();
        // distanceWaypoint still belongs to the target from the start of the step. If this came
        // before hidingSpotCheck, a chase 2 m behind the player would count as having reached a
        // bed that may be far away.
        redirectToHidingPlace();
        HexmaDecisions();
    }
    if (playerNearHexma && !gameOverForHer() && !playerHiding && playerPos) turnTowards(playerPos->position());
    // saunaTrap counts the release itself while she is inside; the else keeps the same step from
    // being counted twice.
    if (hexmaInBastu) saunaTrap();
    else if (StartbastuSafeTimer && !freeze) countRelease(*this, dt());  // she walked out of the opened door
    // Not tied to the game still running, because a catch or an escape must give her colliders and
    // her eye back.
    pepperBlindness();

    // Traced when sight begins, not on each step it lasts; sawPlayer_ holds the value of the step
    // before.
    if (seePlayer && !sawPlayer_) engine::Trace::line("hexma_sees").field("target", target ? target->name() : "");
    sawPlayer_ = seePlayer;
}

// Keeps her eyes red while the player has the teddy and for 7 s after. The timer is held at 0
// until he lets go, so the 7 s start there. With freeze set the time runs out even if he still
// holds it.
void EnemyAIHexma::teddyAndEyeColour() {
    if (playerHaveTeddy && !freeze) {
        setEyeColour(kEyeRed);
        hexmaEyeColorTimerOn = true;
        hexmaEyeColorTimer = 0;
        later::kTeddyStartFade.write(teddyMusicHolder.get(), true);
        later::kMomRedEye.write(momSpiderHead.get(), true);
    } else if (hexmaEyeColorTimerOn) {
        hexmaEyeColorTimer += dt();
        if (hexmaEyeColorTimer > 7.0f) {
            hexmaEyeColorTimerOn = false;
            hexmaEyeColorTimer = 0;
            setEyeColour(kEyeGrey);
            later::kTeddyStartFade.write(teddyMusicHolder.get(), false);
            later::kMomRedEye.write(momSpiderHead.get(), false);
        }
    }
}

// Frees her when a patrol gets nowhere: after 80 s on the move, or 40 s if she is not moving, she
// gets a new marker. safeTimer is set back by newNav, by a hunt and when she looks into a hiding
// place, so it runs out when none of these happens in time.
void EnemyAIHexma::wanderingGuard() {
    if (hexmaIsFollow || hexmaLookUnderBed || hitFlagSet()) return;
    safeTimer += dt();
    if ((HexmaMoving && safeTimer >= 80.0f) || (!HexmaMoving && safeTimer >= 40.0f)) {
        safeTimer = 0;
        // A fallback: if waypointFor finds no marker for the new number, newNav leaves this target
        // in place.
        target = nav1;
        hexmaHearObject = false;
        lookAt(false);
        drawNumber();
        newNav();
    }
}

void EnemyAIHexma::movementAndStandStill() {
    if (zeroVelocity()) {
        if (!hitFlagSet() && !hexmaLookUnderBed) {
            HexmaMoving = false;
            // stopWalk lets the fade start once per halt. Without it the clip would be faded in
            // anew at each step she stands.
            if (!stopWalk) {
                stopWalk = true;
                if (!attackingPlayer && !huntPlayer) crossFade(hexmaHearObject ? "Look" : "idle");
            }
        }
        // This also counts while she is held by something else. After 40 s without movement a new
        // marker is tried, and the first step in motion clears it.
        safeTimerStandStill += dt();
        if (safeTimerStandStill > 40.0f) {
            safeTimerStandStill = 0;
            drawNumber();
            newNav();
        }
        return;
    }
    safeTimerStandStill = 0;
    if (hexmaLookUnderBed || gameOverForHer() || hitFlagSet()) return;
    stopWalk = false;
    HexmaMoving = true;
    // The chase pace is renewed while she sees him. When she loses sight she keeps the speed she
    // has until losingSight ends the chase.
    if (hexmaIsFollow && seePlayer) {
        setAgentSpeed(hexmasFollowSpeed);
        crossFade("Walk");
        setWalkRate(hexmasAnimFollowSpeed);
        if (navComponent) navComponent->stoppingDistance = 2.0f;
    }
    // Door handling and the trap stop set her speed to 0. Without these tests the patrol speed
    // would be written over it and she would walk on.
    if (!hexmaIsFollow && !hexmaSeeDoor && !hexmaSeeLockedDoor && !droppingBeartrap) {
        crossFade("Walk");
        setWalkRate(walkAnimSpeed);
        setAgentSpeed(walkSpeed);
    }
}

// Sets how close she goes, sends the agent to the target and decides whether a patrol has arrived.
// Both distances are rewritten at each call, so a stoppingDistance set by followPlayer lasts until
// the next one.
void EnemyAIHexma::destinationAndArrival() {
    SceneObject* t = target.get();
    if (!t || !navComponent) return;
    engine::NavAgent& agent = *navComponent.get();
    const bool atPlayer = t == player.get();
    // attackDistance is larger than stoppingDistance in all three cases, 4 to 1.2 here, so that
    // she comes to a halt within reach of him.
    if (atPlayer && !playerHiding && playerCrouched()) {
        agent.stoppingDistance = 1.2f;
        attackDistance = 4.0f;
    } else if (atPlayer && playerHiding) {
        agent.stoppingDistance = 1.0f;
        attackDistance = 4.0f;
    } else {
        agent.stoppingDistance = 1.5f;
        attackDistance = 3.5f;
    }
    agent.setDestination(t->position());

    // Arrival matters to a patrol or a noise; a chase and a search have their own ends.
    if (hexmaLookUnderBed || hitFlagSet() || seePlayer || hexmaIsFollow || HexmaSearching) return;
    // The remaining distance says nothing while a path is still being worked out, hence the test
    // for a pending one. An agent that keeps its path near the goal counts as arrived once it has
    // stopped moving.
    const bool stands = !agent.pathPending() && agent.remainingDistance() <= agent.stoppingDistance &&
                        (!agent.hasPath() || zeroVelocity());
    if (!stands) return;
    bool arrive = false;
    // Unless prisondoorClosed is set, the marker itself has to be nearer than 5. A path that ends
    // 7 away is no arrival, but it arms waypointStart for the next one. With prisondoorClosed set
    // the end of the path is enough, however far off the marker is.
    if (!prisondoorClosed) {
        if (distanceWaypoint < 5.0f && waypointStart && !waypointStop) arrive = true;
        else if (distanceWaypoint >= 5.0f && !waypointStop) waypointStart = true;
    } else if (waypointStart && !waypointStop) {
        agent.stoppingDistance = 2.0f;
        arrive = true;
    }
    if (!arrive) return;
    timer = 0;
    waypointStop = true;
    waypointStart = false;
    // At a noise marker she looks around for 8 s instead; waitAtWaypoint stays out of it while
    // startTimerSearch is set.
    if (kMarker.is(*t)) startTimerSearch = HexmaSearching = true;
}

void EnemyAIHexma::waitAtWaypoint() {
    if (!waypointStop || hitFlagSet() || startTimerSearch) return;
    timer += dt();
    // The timer is not cleared when she is looking under a bed, so the wait ends as soon as that
    // does.
    if (timer < 10.0f || hexmaLookUnderBed) return;
    timer = 0;
    waypointStop = false;
    waypointStart = true;
    if (hexmaIsFollow) return;
    drawNumber();
    // A noise she is after keeps its target here. Standing still for more than 15 s overrides
    // that, as she may be unable to reach it.
    if (!hexmaHearObject || safeTimerStandStill > 15.0f) newNav();
}

void EnemyAIHexma::huntStart() {
    if (hexmaLookUnderBed || hitFlagSet()) return;
    if (seePlayer || playerHaveTeddy) startHunt(false);
    else if (playerStartCar) {
        // A started car gives the player away without her seeing him: with seePlayer set, the
        // later stages treat it as sight.
        seePlayer = true;
        startHunt(true);
    }
}

// Called at each step he is seen, so the timers stay at 0 while the two tests below act just on a
// change. huntPlayer guards the music and the trace, hexmaIsFollow guards the target; they are
// apart because a hit clears huntPlayer alone.
void EnemyAIHexma::startHunt(bool musicAlways) {
    timerSee = 0;
    hexmaHearObject = false;
    safeTimer = 0;
    if (!huntPlayer) {
        huntPlayer = true;
        engine::Trace::line("hexma_hunt").field("phase", "start");
        if (musicAlways || !playerGetCaught) setHuntMusic(true);
    }
    if (!hexmaIsFollow) {
        hexmaIsFollow = true;
        followPlayer();
    }
}

// Makes the player her target and ends any looking around. hidingSpotCheck calls it again at each
// step of a chase in which he is not hidden, so a target moved to a hiding place returns to him
// when he comes out.
void EnemyAIHexma::followPlayer() {
    if (hitFlagSet()) return;
    droppingBeartrap = false;
    // At a door the door stages decide her speed; setting it here would push her against the leaf.
    if (!hexmaSeeDoor && !hexmaSeeLockedDoor) setAgentSpeed(hexmasFollowSpeed);
    if (navComponent) navComponent->stoppingDistance = 2.0f;
    crossFadeIdleOrWalk();
    setWalkRate(hexmasAnimFollowSpeed);
    target = player;
    timerSearch = 0;
    startTimerSearch = HexmaSearching = false;
}

// seePlayerTimer switches losingSight on. Any step with sight turns it off and clears the count,
// so just an unbroken loss of sight ends a chase.
void EnemyAIHexma::chaseBookkeeping() {
    if (!hexmaIsFollow || hitFlagSet()) return;
    if (seePlayer) {
        seePlayerTimer = false;
        timerSee = 0;
        safeTimer = 0;
        if (!gameOverForHer()) lookAt(true);
    } else {
        seePlayerTimer = true;
    }
}

// Ends the chase after howLongFollow seconds without sight, 8 at difficulty 0. She then looks
// around where she stands, and lookingAround leads her back to the patrol.
void EnemyAIHexma::losingSight() {
    if (!seePlayerTimer || hitFlagSet()) return;
    timerSee += dt();
    if (timerSee < howLongFollow) return;
    seePlayerTimer = huntPlayer = hexmaIsFollow = false;
    setHuntMusic(false);
    engine::Trace::line("hexma_hunt").field("phase", "end");
    timerSee = 0;
    safeTimer = 0;
    startTimerSearch = HexmaSearching = true;
    lookAt(false);
}

void EnemyAIHexma::lookingAround() {
    if (!startTimerSearch || hexmaLookUnderBed || hitFlagSet()) return;
    if (HexmaSearching) {
        // The speed is written at each step, because other stages may have set her walking again
        // since the last one.
        setAgentSpeed(0);
        if (zeroVelocity()) crossFade("Look");
    }
    timerSearch += dt();
    if (timerSearch < 8.0f) return;
    crossFadeIdleOrWalk();
    setWalkRate(walkAnimSpeed);
    hexmaHearObject = false;
    if (hexmaIsFollow) return;
    startTimerSearch = HexmaSearching = false;
    timerSearch = 0;
    if (!hexmaSeeDoor && !hexmaSeeLockedDoor) setAgentSpeed(walkSpeed);
    drawNumber();
    newNav();
    // The trap is not laid here: the sequence first waits 10 s, so she is by then on the way to
    // the marker that newNav chose.
    dropBearTrap();
    if (playerInPrison) laugh(Laugh::AtPrisoner);
    else laugh(Laugh::Random);
}

// ---------------------------------------------------------------- doors

void EnemyAIHexma::holdAtDoor() {
    hexmaSeeLockedDoor = true;
    hexmaNOTSeeDoor = false;
    seeClosedDoorTimer += dt();
    // Within sight of the player she is not slowed for the door; she is stopped below only once
    // she stands anyway.
    if (!seePlayer) setAgentSpeed(0);
    if (zeroVelocity()) {
        crossFade("idle");
        setAgentSpeed(0);
    }
}

// After 10 s at a locked door she goes elsewhere. stopSeeLockedDoor makes doors() pass over locked
// doors, so that she can turn away; newNav starts the sequence that clears it again 0.5 s later.
void EnemyAIHexma::giveUpCheck(SceneObject& door) {
    if (!hexmaSeeLockedDoor || seeClosedDoorTimer < 10.0f) return;
    traceDoor(door, "giveup");
    seeClosedDoorTimer = 0;
    hexmaSeeLockedDoor = false;
    stopSeeLockedDoor = true;
    hexmaHearObject = false;
    drawNumber();
    newNav();
}

namespace {
// The door's own animation player: on the hit collider's object or above it.
engine::ClipPlayer* doorPlayer(SceneObject& door) {
    for (SceneObject* o = &door; o; o = o->parent())
        if (auto* p = o->getComponent<engine::ClipPlayer>()) return p;
    return nullptr;
}
// True when the clip starts now (it was not already running).
bool playDoorClip(SceneObject& door, const char* clip) {
    // Callers ask again at each step of a wait, so a clip that is running must not start over.
    auto* p = doorPlayer(door);
    if (!p || p->isPlaying(clip)) return false;
    return p->play(clip);
}
}  // namespace

// Traces the name of the object that owns the door's player, since the collider that was hit may
// be a part below it.
void EnemyAIHexma::traceDoor(SceneObject& door, const char* action) {
    auto* p = doorPlayer(door);
    engine::Trace::line("hexma_door")
        .field("door", p ? p->object().name() : door.name())
        .field("tag", door.tag())
        .field("action", action);
}

// Stops her in front of a closed door for 2 s, then plays its clip and lets her go on. The timer
// starts over at 0, so a door whose tag still says closed is tried again 2 s later. With the
// player in sight she is not slowed, but the wait counts all the same.
void EnemyAIHexma::closedDoor(SceneObject& door, const char* clip) {
    hexmaNOTSeeDoor = false;
    hexmaSeeDoor = true;
    if (!seePlayer) setAgentSpeed(0);
    seeClosedDoorTimer += dt();
    if (zeroVelocity()) {
        setAgentSpeed(0);
        crossFade("idle");
    }
    if (seeClosedDoorTimer >= 2.0f) {
        if (playDoorClip(door, clip)) traceDoor(door, "open");
        resume();
        seeClosedDoorTimer = 0;
    }
}

void EnemyAIHexma::doors() {
    if (!doorRay) return;
    const Vec3 origin = doorRay->position();
    const Vec3 fwd = object().forward(), right = object().right();
    // One ray goes straight ahead and two at 45 degrees to either side: forward (0,0,1) and right
    // (1,0,0) give about (0.71,0,0.71). The first that hits within 3 m decides, so a door she
    // comes at from the side is found too.
    const Vec3 dirs[] = {doorRay->forward(), (fwd + right).normalized(), (fwd - right).normalized()};
    engine::RaycastHit hit;
    bool any = false;
    for (const Vec3& d : dirs)
        if ((any = engine::Physics::raycast(origin, d, hit, 3.0f))) break;
    if (!any || !hit.object) {
        // seeClosedDoorTimer is left alone here, so a ray that misses for one step does not start
        // the wait at the door over.
        hexmaSeeDoor = hexmaSeeLockedDoor = stopSeeLockedDoor = false;
        hexmaNOTSeeDoor = true;
        return;
    }
    if (hitFlagSet()) return;
    SceneObject& door = *hit.object;
    const std::string& tag = door.tag();
    // The cell is known by its collider's name and not by a tag, so it takes the last branch of
    // the chain below.
    const bool lockedKind = tag == "innerdoorLocked" || tag == "steeldoorLocked" || tag == "bastudoorLocked" ||
                            door.name() == "ColliderPlayerPrison";
    if (tag == "innerdoorClosed") {
        closedDoor(door, "InnerdoorOpen");
    } else if (tag == "smalldoorClosed") {
        closedDoor(door, "SmallDoorOpen");
    } else if (lockedKind) {
        // While the give-up pause runs, locked doors are ignored rather than treated as walls.
        if (stopSeeLockedDoor) return;
        // Has to be read before holdAtDoor, which sets the flag.
        const bool holdStarts = !hexmaSeeLockedDoor;
        if (holdStarts) turnedBack_ = false;
        holdAtDoor();
        // Turning back from a door she never opens, traced once per hold.
        auto turnBack = [&] {
            // In a chase she does not turn back to a marker; she waits at the door until
            // giveUpCheck.
            if (hexmaIsFollow) return;
            if (!turnedBack_) traceDoor(door, "turnback");
            turnedBack_ = true;
            newNav();
        };
        // A rattle is traced when its clip starts: the ray that finds the rattling leaf can miss
        // it for a frame, which is no new hold.
        auto rattle = [&] {
            if (seeClosedDoorTimer <= 2.0f && playDoorClip(door, "InnerdoorLocked")) traceDoor(door, "rattle");
        };
        if (tag == "innerdoorLocked") {
            // The clip is tried during the first 2 s, the door is opened from 4 s on, and if the
            // tag still says locked at 10 s she gives up.
            rattle();
            if (seeClosedDoorTimer >= 4.0f) {
                if (playDoorClip(door, "InnerdoorOpen")) traceDoor(door, "open");
                resume();
                giveUpCheck(door);
            }
        } else if (tag == "steeldoorLocked") {
            rattle();
            if (seeClosedDoorTimer >= 4.0f) {
                turnBack();
                resume();
                giveUpCheck(door);
            }
        } else if (tag == "bastudoorLocked") {
            // This door is neither rattled nor opened. unlockSauna gives bastuDoor the tag
            // "innerdoorLocked", and the branch for that tag then opens it.
            if (seeClosedDoorTimer >= 4.0f) {
                resume();
                giveUpCheck(door);
            }
        } else if (seeClosedDoorTimer >= 6.0f) {  // the prison cell
            turnBack();
            resume();
            giveUpCheck(door);
            // She laughs once per visit to the cell; the flag is cleared when the ray moves from
            // the door to something else.
            if (playerInPrison && !hexmaSkrattarPlayed) {
                hexmaSkrattarPlayed = true;
                laugh(Laugh::AtPrisoner);
            }
        }
    } else if (tag == "garde1Closed") {
        hexmaNOTSeeDoor = false;
        hexmaSeeDoor = true;
        // On patrol this door changes no more than the two flags. She opens it in a chase, when
        // the player is hidden and out of her sight.
        if (!hexmaIsFollow) return;
        if (seePlayer) {
            seePlayerTimer = false;
            timerSee = 0;
            safeTimer = 0;
        } else if (playerHiding) {
            setAgentSpeed(0);
            seeClosedDoorTimer += dt();
            if (zeroVelocity()) crossFade("idle");
            if (seeClosedDoorTimer >= 2.0f) {
                if (playDoorClip(door, "Garde1Open")) traceDoor(door, "open");
                resume();
                seeClosedDoorTimer = 0;
            }
        }
        seePlayerTimer = true;
    } else if (!hexmaNOTSeeDoor) {
        // Runs once as the ray leaves a door for another object, with hexmaNOTSeeDoor as the
        // latch. It clears what the wait has set and gives back the pace of the chase or the
        // patrol.
        hexmaNOTSeeDoor = true;
        hexmaSkrattarPlayed = false;
        seeClosedDoorTimer = 0;
        hexmaSeeDoor = hexmaSeeLockedDoor = stopSeeLockedDoor = false;
        if (hexmaIsFollow) {
            setAgentSpeed(hexmasFollowSpeed);
            crossFade("Walk");
        } else {
            setAgentSpeed(walkSpeed);
            crossFadeIdleOrWalk();
        }
        setWalkRate(hexmaIsFollow ? hexmasAnimFollowSpeed : walkAnimSpeed);
    }
}

// Tells the footsteps what she walks on, by a ray of 5 m straight down. The two flags are never
// both set here, and on a surface that matches none of the three names the last choice stays.
void EnemyAIHexma::groundSurface() {
    if (!checkGround) return;
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(checkGround->position(), Vec3::down(), hit, 5.0f) || !hit.object) return;
    auto* steps = carried<HexmaFootstep>(animationHolder);
    if (!steps) return;
    if (names::kGrus.on(*hit.object)) {
        steps->walkGrus = true;
        steps->walkSnow = false;
    } else if (names::kGolv.on(*hit.object)) {
        steps->walkGrus = steps->walkSnow = false;
    } else if (names::kSnow.is(*hit.object)) {
        steps->walkSnow = true;
        steps->walkGrus = false;
    }
}

// ---------------------------------------------------------------- catch, noise, closeness

void EnemyAIHexma::catchTrigger() {
    // He has to be in sight and in reach for more than 0.2 s on end; one step outside starts the
    // count again.
    if (!(distance < attackDistance && seePlayer)) {
        beforeHitTimer = 0;
        return;
    }
    beforeHitTimer += dt();
    if (beforeHitTimer <= 0.2f) return;
    auto startCatch = [this] {
        // Set before the sequence starts, because both branches below refuse a new catch while it
        // is set.
        playerGetCaught = true;
        attackingPlayer = true;
        engine::Trace::line("catch_request").field("distance", distance);
        Playercaught();
    };
    if (playerStandBed) {
        if (!hexmaLookUnderBed && !hitFlagSet() && !playerGetCaught) {
            // playerCaughtSeq leaves out the blow when this is set, so it is cleared for a player
            // caught standing at a bed.
            dontHitPlayer = false;
            startCatch();
        }
    } else if (!hexmaLookUnderBed && !playerHidingInCoffin && !playerHidingInCoffinBackyard && !playerHidingInCar &&
               !hitFlagSet() && !playerInHole && !playerGetCaught && !PlayerEscaped && !PlayerDead) {
        auto* body = carried<FPSControllerNEW>(player);
        // The count goes on while one of these flags holds her back, so the catch follows on the
        // first step they are clear.
        if (!(body && (body->playerLandHard || body->NotStand))) startCatch();
    }
    if (playerPos) {  // straight at the player, level (see turnTowards)
        const Vec3 p = playerPos->position();
        object().lookAt({p.x, object().position().y, p.z});
    }
}

void EnemyAIHexma::noiseResponse() {
    // Sight, a chase and a look under a bed come before a noise.
    if (!hexmaHearObject || seePlayer || hexmaIsFollow || hexmaLookUnderBed) return;
    SceneObject* marker = kMarker.find();
    if (kOldMarker.present()) {
        // A new marker takes over from the old one. With just the old one left the noise is over,
        // and newNav sends her back to her waypoint.
        if (marker) target = marker;
        else newNav();
    } else if (marker) {
        target = marker;
    }
    // Traced once for each marker, though this stage runs at each step on the way there.
    if (marker && target.get() == marker && marker != lastMarker_) {
        lastMarker_ = marker;
        auto line = engine::Trace::line("hexma_noise");
        traceVec(line, "pos", marker->position());
    }
    if (!hexmaSeeDoor && !hexmaSeeLockedDoor) setAgentSpeed(hexmasFollowSpeed);
    setWalkRate(hexmasAnimFollowSpeed);
    droppingBeartrap = false;
    if (!resetSafeTimer) {
        safeTimer = 0;
        resetSafeTimer = true;
    }
}

// ---------------------------------------------------------------- hiding places

namespace {
constexpr float kAtTheSpot = 4.0f;     // m from the standing point: she is at the place
constexpr float kSearchSeconds = 3.0f; // standing there before she looks or pulls him out
// In seconds: how long the sauna door holds, and how much later it is opened for her.
constexpr float kBastuDoorHold = 20.0f, kBastuRelease = 30.0f;
}  // namespace

// The beds are tested from 3 down to 1, so with two flags set this names the same bed that
// redirectToHidingPlace picks.
const char* EnemyAIHexma::hidingPlaceName() const {
    if (playerHidingUnderBed) {
        if (hidingUnderBed3) return "bed3";
        if (hidingUnderBed2) return "bed2";
        return "bed1";
    }
    if (playerHidingInCoffin) return "coffin";
    if (playerHidingInCoffinBackyard) return "coffinBY";
    if (playerHidingInCar) return "car";
    return nullptr;
}

// Called at each step, but a phase is traced just when it goes beyond the last one. "go", "stand"
// and "look" therefore appear at most once each, until hidingSpotCheck sets searchPhase_ back.
void EnemyAIHexma::traceSearch(uint8_t phase) {
    if (searchPhase_ >= phase) return;
    searchPhase_ = phase;
    static constexpr const char* kPhases[] = {"", "go", "stand", "look"};
    auto line = engine::Trace::line("hexma_search");
    const char* place = hidingPlaceName();
    line.field("place", place ? place : "").field("phase", kPhases[phase]);
    if (phase == kSearchGo) line.field("target", target ? std::string_view(target->name()) : std::string_view(""));
}

void EnemyAIHexma::facePlayerBed() {
    const std::pair<bool, const Obj*> places[] = {{hidingUnderBed1, &bedtargetTemp1},  {hidingUnderBed2, &bedtargetTemp2},
                                                  {hidingUnderBed3, &bedtargetTemp3},  {hidingInCoffin4, &coffintargetTemp4},
                                                  {hidingInCoffinBY, &coffintargetTempBY}, {hidingInCar, &cartargetTemp}};
    for (const auto& [set, point] : places) {
        if (!set || !point->get()) continue;
        const Vec3 p = point->get()->position();
        // Her own height is used so that she stays upright. With several flags set the last place
        // in the list wins.
        object().lookAt({p.x, object().position().y, p.z});
        turnTowards(p);
        lookAt(false);
    }
}

void EnemyAIHexma::hidingSpotCheck() {
    if (!hexmaIsFollow || !hidingInAPlace()) searchPhase_ = kSearchNone;
    // At the spot: within reach of the standing point she was sent to. Only a redirection sets
    // that target, so a player she did not see hide is never searched for, however close she is.
    const bool near = hexmaIsFollow && target && distanceWaypoint < kAtTheSpot;
    auto at = [&](const Obj& point) { return near && point && target.get() == point.get(); };
    if (playerHidingUnderBed && (at(bedtargetTemp1) || at(bedtargetTemp2) || at(bedtargetTemp3))) {
        // The fade is asked for while she still rolls to a stop; after that it would disturb
        // lookBed or start idle anew.
        if (!hexmaLookUnderBed && !zeroVelocity()) crossFade("idle");
        setAgentSpeed(0);
        facePlayerBed();
        traceSearch(kSearchStand);
        // lookUnderBed clears the timer and sets this flag, so the timer cannot reach 3 s again
        // and start a second look.
        if (!hexmaLookUnderBed) timerBed += dt();
        if (timerBed >= kSearchSeconds && playerHidingUnderBed) lookUnderBed();
    } else if ((playerHidingInCoffin && at(coffintargetTemp4)) || (playerHidingInCoffinBackyard && at(coffintargetTempBY))) {
        standAtPlace();
    } else if (playerHidingInCar && at(cartargetTemp) && hexmaStandBesideCar) {
        // A car that rolls keeps her from pulling him out.
        if (!seam::kCarMoving.read(gameController.get(), false)) standAtPlace();
    } else if (hexmaIsFollow && !hidingInAPlace()) {
        followPlayer();
    }
}

// The coffins' and the car's counterpart of the wait at a bed, on the same timer. The hiding flags
// are tested again when the 3 s are over, so that takeFromPlace is not started for a player who
// has got out.
void EnemyAIHexma::standAtPlace() {
    setAgentSpeed(0);
    facePlayerBed();
    if (!zeroVelocity()) crossFade("idle");
    traceSearch(kSearchStand);
    if (!hexmaLookUnderBed) timerBed += dt();
    if (timerBed >= kSearchSeconds && hidingInAPlace() && !playerHidingUnderBed) takeFromPlace();
}

void EnemyAIHexma::lookUnderBed() {
    lookAt(false);
    // Disabling the component as well keeps her head still even if lookAtActive is set again, as
    // chaseBookkeeping does when she sees him.
    if (auto* look = carried<engine::HeadLookAt>(boneController)) look->setEnabled(false);
    setActive(optionButton.get(), false);
    crossFade("lookBed");
    timerBed = 0;
    safeTimer = 0;
    // Most stages return while this is set: patrol, hunt, noise and arrival leave her alone from
    // here on.
    hexmaLookUnderBed = true;
    setActive(allBedButtons.get(), false);
    traceSearch(kSearchLook);
    // The flag picks the bed, and setting lookAtHexma makes that bed's camera turn to her.
    // soundPlaying keeps it to one sound when more than one flag is set.
    const std::tuple<bool, BedEyesBase*, const Obj*> beds[] = {
        {hidingUnderBed1, carried<bedEyes>(bedCam1), &soundHolder1},
        {hidingUnderBed2, carried<bedEyes2>(bedCam2), &soundHolder2},
        {hidingUnderBed3, carried<bedEyes3>(bedCam3), &soundHolder3}};
    for (const auto& [set, eyes, sound] : beds) {
        if (!set) continue;
        if (eyes) eyes->lookAtHexma = true;
        if (!soundPlaying) {
            soundPlaying = true;
            if (auto* s = carried<soundEffectsBeds>(*sound)) s->playerCaught();
        }
    }
    // The capture disables her behaviour, so its sequence runs on the game controller's.
    if (auto* capture = carried<playerCaughtUnderBed>(gameController)) capture->startEndDayUnderBed();
    soundPlaying = false;
}

void EnemyAIHexma::takeFromPlace() {
    // She has him: the catch trigger must not start a second catch once he stands in her sight.
    playerGetCaught = attackingPlayer = true;
    setActive(optionButton.get(), false);
    timerBed = 0;
    safeTimer = 0;
    setActive(allBedButtons.get(), false);
    traceSearch(kSearchLook);
    if (playerHidingInCar)
        for (const Obj* o : {&startCarButton, &forwardButton, &reverseButton}) setActive(o->get(), false);
    // The hiding flags have to be still set at this point: the sequence finds the place to bring
    // him out from by them.
    Playercaught();
}

void EnemyAIHexma::redirectToHidingPlace() {
    // Sight is needed at the moment he hides; without it her target stays as it is.
    if (!seePlayer || !hexmaIsFollow) return;
    if (playerHidingUnderBed) {
        // The last bed flag that is set wins.
        if (hidingUnderBed1) target = bedtargetTemp1;
        if (hidingUnderBed2) target = bedtargetTemp2;
        if (hidingUnderBed3) target = bedtargetTemp3;
        // With sight cleared the losingSight count begins, so unless she sees him again she has
        // howLongFollow seconds to reach the bed and search it, 8 at difficulty 0. The coffin and
        // car branches leave sight as it is.
        seePlayer = false;
        if (navComponent) navComponent->stoppingDistance = 2.0f;
        droppingBeartrap = false;
    } else if (playerHidingInCoffin) {
        target = coffintargetTemp4;
    } else if (playerHidingInCoffinBackyard) {
        target = coffintargetTempBY;
    } else if (playerHidingInCar) {
        target = cartargetTemp;
    } else {
        return;
    }
    traceSearch(kSearchGo);
}

// ---------------------------------------------------------------- the sauna

namespace {
// 30 s after the door gave way it opens anyway, also once she has opened it and walked out.
void countRelease(EnemyAIHexma& h, float step) {
    h.bastuSafeTimer += step;
    if (h.bastuSafeTimer < kBastuRelease) return;
    // Ends the count, so the door is opened and the release traced once.
    h.StartbastuSafeTimer = false;
    if (SceneObject* door = h.bastuDoor.get()) playDoorClip(*door, "InnerdoorOpen");
    engine::Trace::line("sauna_released").field("bastuTimer", h.bastuTimer).field("bastuDoorTimer", h.bastuDoorTimer);
}
}  // namespace

// Runs two countdowns while she is inside. With bastuswitchOn and bastuBomNere set, bastuTimer
// brings her death and bastuDoorTimer the end of the door; with the switch off only the door's
// runs. If the door's ends first it is unlocked, and the heat goes on counting for as long as she
// stays.
void EnemyAIHexma::saunaTrap() {
    const float step = dt();
    if (bastuswitchOn && bastuBomNere && !freeze) {
        bastuTimer -= step;
        bastuDoorTimer -= step;
        if (bastuTimer <= 0) {
            hexmaInBastu = false;
            bastuKilled = true;
            engine::Trace::line("sauna_killed").field("bastuTimer", bastuTimer).field("bastuDoorTimer", bastuDoorTimer);
            // Her death in the heat runs as the dart's knock-out. Her body counts as replaced from
            // now on, so a shot at her hidden body spawns no second one.
            if (!ragdollSpawn) {
                ragdollSpawn = true;
                engine::Trace::line("hexma_hit").field("flag", "bastuKilled");
                startSequence(hexmaHitByArrow());
            }
            setAgentSpeed(0);
            lookAt(false);
            if (!heatHerUpUnlocked_) {
                heatHerUpUnlocked_ = true;
                reportAchievement("achievement_heat_her_up");
            }
        }
        if (!bastuTimeOff && bastuDoorTimer <= 0) unlockSauna();
    }
    // With the switch on, the part above has already counted this step for the door; going on
    // would count it twice.
    if (!hexmaInBastu || bastuswitchOn) return;
    if (!bastuBomNere) {
        // The hold is refilled while bastuBomNere is not set, so the full 20 s start when it is.
        bastuDoorTimer = kBastuDoorHold;
        return;
    }
    if (freeze) return;
    if (!bastuTimeOff) {
        bastuDoorTimer -= step;
        if (bastuDoorTimer <= 0) {
            unlockSauna();
            // The second count starts with the unlocking. She is thus let out 20 + 30 = 50 s after
            // bastuBomNere was set, if she has not opened the door herself.
            StartbastuSafeTimer = true;
        }
    }
    if (StartbastuSafeTimer) countRelease(*this, step);
}

// The door gives way: her door handling rattles it and opens it, and the sauna stops blocking paths.
void EnemyAIHexma::unlockSauna() {
    bastuTimeOff = true;
    if (bastuDoor) bastuDoor->setTag("innerdoorLocked");
    if (auto* carv = bastuDoorCarv.get()) carv->carve = false;
    engine::Trace::line("sauna_unlocked").field("bastuTimer", bastuTimer).field("bastuDoorTimer", bastuDoorTimer);
}

// In a chase she turns to him within 4 and forgets his nearness beyond 6; between the two the flag
// stays as it is. Outside a chase it also stays while he is her target or in her trigger.
void EnemyAIHexma::HexmaDecisions() {
    if (hitFlagSet()) return;
    if (hexmaIsFollow) {
        if (distance < 4.0f) facePlayer();
        if (distance > 6.0f) playerNearHexma = false;
    } else if (distance > 6.0f && target.get() != player.get() && !HexmaGonnaSmack) {
        playerNearHexma = false;
    }
}

// Turns to the target, which in a chase is the player or the hiding place she was sent to.
void EnemyAIHexma::facePlayer() {
    if (hitFlagSet() || playerHiding || !target) return;
    turnTowards(target->position());
}

// His touch makes him her target even if she has not seen him. seePlayer is not set, so no hunt
// starts from this alone.
void EnemyAIHexma::onTriggerStay(engine::Collider& other) {
    if (!names::kPlayerTag.on(other.object()) || hitFlagSet() || playerHiding) return;
    target = player;
    playerNearHexma = HexmaGonnaSmack = true;
}

void EnemyAIHexma::onTriggerExit(engine::Collider& other) {
    // playerNearHexma is left set; HexmaDecisions drops it when he is more than 6 away.
    if (names::kPlayerTag.on(other.object())) HexmaGonnaSmack = false;
}

// ---------------------------------------------------------------- waypoints

void EnemyAIHexma::newNav() {
    // A player who is gone or a hit leaves her target alone, but the noise markers below may still
    // be cleared away.
    if (!gameOverForHer() && !hitFlagSet()) {
        lookAt(false);
        hexmaHearObject = false;
        resetLockedDoorSee();
        setWalkRate(walkAnimSpeed);
        if (!droppingBeartrap) setAgentSpeed(walkSpeed);
        safeTimer = 0;
        // When no marker is found the old target stays, so she is not left without one.
        if (SceneObject* wp = waypointFor(number)) target = wp;
    }
    // The part above clears hexmaHearObject, so that test can stop the cleanup just when the part
    // was skipped.
    if (hexmaHearObject || engine::Store::read(keys::hexmaoldrikboth) == 2) return;
    auto& eng = object().engine();
    for (SceneObject* o : eng.findAllWithTag("noiseobject")) eng.destroy(o);
    // Forgotten together with the markers, so that the next one counts as new and is traced.
    lastMarker_ = nullptr;
    cleaning();
}

void EnemyAIHexma::cleaning() {
    later::kCleanUp.call(gameController.get());
}

void EnemyAIHexma::resetLockedDoorSee() { startSequence(resetLockedDoorSeeSeq()); }

engine::Sequence EnemyAIHexma::resetLockedDoorSeeSeq() {
    co_await wait(0.5f);
    stopSeeLockedDoor = false;
}

void EnemyAIHexma::dropBearTrap() { startSequence(dropBearTrapSeq()); }

// Lays a trap 11 s after the call: 10 s of waiting, a stop of 1 s, the trap, then 4 s more before
// she walks on. droppingBeartrap keeps the patrol stages from setting her speed meanwhile; a chase
// or a noise clears it and so gets her moving early.
engine::Sequence EnemyAIHexma::dropBearTrapSeq() {
    co_await wait(10.0f);
    if ((hexmaIsFollow && hexmaSeeDoor && seePlayerTimer) || hitByArrow || hitByGun || hexmaInBastu || bastuKilled ||
        hitByCar || hitByPepperStart || freeze)
        co_return;
    setAgentSpeed(0);
    droppingBeartrap = true;
    crossFade("idle");
    co_await wait(1.0f);
    // Tested again because a noise or a hit may have come during the second she stood still. She
    // then lays no trap but still ends the stop in the same way.
    if (!hexmaHearObject && !hitByArrow && !hexmaInBastu && !hitByPepperStart && !freeze) {
        engine::Template* tmpl = engine::Store::read(keys::NightMareOnOff) != 0 ? bearTrapOrganic.get() : bearTrap.get();
        if (tmpl && bearTrapSP) object().engine().spawn(*tmpl, bearTrapSP->position(), bearTrapSP->rotation());
    }
    co_await wait(4.0f);
    droppingBeartrap = false;
    setAgentSpeed(walkSpeed);
    crossFadeIdleOrWalk();
}

// ---------------------------------------------------------------- the catch

void EnemyAIHexma::Playercaught() { startSequence(playerCaughtSeq()); }

// Handles a catch in one of four ways. Unless playerCaughtLastTime is set she only stops and asks
// for the capture, without a blow. Otherwise a player under a bed is left to the capture that
// lookUnderBed started, one in a coffin or car is first brought out, and one in the open is struck
// at once.
engine::Sequence EnemyAIHexma::playerCaughtSeq() {
    // A hit on her or the player's hole calls the catch off before anything has changed.
    if (hitFlagSet() || playerInHole) co_return;
    if (!playerCaughtLastTime) {
        if (!playerHidingUnderBed) {
            standPlayerUp();
            if (playerHukaKnappParent) playerHukaKnappParent->setActive(false);
            if (zeroVelocity()) crossFade("idle");
            requestCatch();
            HexmaGonnaSmack = false;
        }
        setAgentSpeed(0);
        co_return;
    }
    if (playerHidingUnderBed) {
        setAgentSpeed(0);
        co_return;
    }
    beforeHitTimer = 0;

    // A hiding place: he is brought out at the place's point with its lid open, then hit.
    struct Place { bool in; const Obj* pos; const Obj* view; const Obj* lid; float lidAngle; const char* name; };
    // A null lid marks the car, which has none to open. The flags are copied here, so the choice
    // stands even if they change during the waits below.
    const Place places[] = {{playerHidingInCoffin, &PlayerCoffinPos, &coffinHead1, &coffinLock, -153.846f, "coffin"},
                            {playerHidingInCoffinBackyard, &PlayerCoffinBYPos, &coffinHead2, &coffinLockBY, 165.669f, "coffinBY"},
                            {playerHidingInCar, &PlayerCarPos, &carHead, nullptr, 0.0f, "car"}};
    for (const Place& place : places) {
        if (!place.in) continue;
        const bool car = place.lid == nullptr;
        if (SceneObject* p = player.get()) {
            // He is moved while still hidden, so that he does not show up at his old position
            // first.
            if (SceneObject* at = place.pos->get()) p->setPosition(at->position());
            p->setActive(true);
        }
        setActive(place.view->get(), false);
        if (!car)
            if (SceneObject* lid = place.lid->get()) lid->setLocalEulerAngles({place.lidAngle, 0, 0});
        setAgentSpeed(0);
        {
            auto line = engine::Trace::line("pulled_out");
            line.field("place", place.name);
            if (player) traceVec(line, "pos", player->position());
            if (car) line.null("lid");
            else line.field("lid", place.lidAngle);
        }
        // He stays outside with the lid open, but there is neither a blow nor a capture request.
        if (dontHitPlayer) {
            crossFade("idle");
            setAgentSpeed(0);
            co_return;
        }
        theHit();
        if (car) {
            if (auto* bank = carried<soundEffects>(playerSounds)) bank->CarOut();
            // While this is set, huntStart gives her sight of him at each step, so it has to end
            // with the drive.
            playerStartCar = false;
            setActive(engineOnSound.get(), false);
            setActive(engineOffSound.get(), true);
            setActive(engineStartSound.get(), false);
            hexmaStandBesideCar = false;
            setActive(ObjectHolder.get(), true);
        }
        // The same 0.9 s as the 0.6 + 0.3 of a blow in the open, so the blood comes at the same
        // point of the Hit clip.
        co_await wait(0.9f);
        if (auto* blood = carried<playerInBeartrap>(gameController)) blood->playerHit();
        HexmaGonnaSmack = false;
        if (car) setActive(engineOffSound.get(), false);
        setAgentSpeed(0);
        co_return;
    }

    playerNearHexma = HexmaGonnaSmack = false;
    setAgentSpeed(0);
    if (dontHitPlayer) {
        crossFade("idle");
        co_return;
    }
    theHit();
    if (Spider && Spider->activeInHierarchy()) later::kSpiderSawCatch.call(Spider.get());
    // The sound comes 0.6 s into the Hit clip and the blood 0.3 s after that.
    co_await wait(0.6f);
    if (auto* bank = carried<soundEffects>(playerSounds)) bank->playerGetHit();
    co_await wait(0.3f);
    if (auto* blood = carried<playerInBeartrap>(gameController)) blood->playerHit();
    setAgentSpeed(0);
}

// The part of a blow that the open and the hiding places share. It returns at once; the caller
// waits for the clip and then shows the blood.
void EnemyAIHexma::theHit() {
    lookAt(false);
    standPlayerUp();
    if (playerHukaKnappParent) playerHukaKnappParent->setActive(false);
    crossFade("Hit");
    requestCatch();
    if (auto* hunt = huntFader()) hunt->hexmaSmackPlayer = hunt->playerCaught = true;
}

// ---------------------------------------------------------------- hit reactions

const char* EnemyAIHexma::dispatchedHit() const {
    // The order decides when two flags are set in the same step: the arrow comes before the gun,
    // the car and freeze. Pepper is not among them, as it blinds her without replacing her.
    if (hitByArrow) return "hitByArrow";
    if (hitByGun) return "hitByGun";
    if (hitByCar) return "hitByCar";
    if (freeze) return "freeze";
    return nullptr;
}

// The numbers do not rise with the difficulty: 0 is normal, 1 easy and 2 hard, while 3 and 5 share
// the extreme texts.
engine::SceneObject* EnemyAIHexma::goneTextFor(int diff, bool shot) const {
    switch (diff) {
        case 0: return (shot ? hexmaGoneNormalShotText : hexmaGoneNormalText1).get();
        case 1: return (shot ? hexmaGoneEasyShotText : hexmaGoneEasyText1).get();
        case 2: return (shot ? hexmaGoneHardShotText : hexmaGoneHardText1).get();
        case 3:
        case 5: return (shot ? hexmaGoneExtremeShotText : hexmaGoneExtremeText1).get();
        default: return nullptr;  // Practice: no text
    }
}

// All four faders are told, not just the one huntFader would choose by the settings.
void EnemyAIHexma::setHuntFadersDead() {
    for (const Obj* o : {&HexmaHuntMusicHolder, &HexmaHuntMusicHolderNightmare, &HexmaHuntMusicHolderHalloween,
                         &HexmaHuntMusicHolderChristmas})
        if (auto* fader = carried<fadeUpDownHexmaHunt>(*o)) fader->hexmaDead = true;
}

// Only the first set flag acts, once: ragdollSpawn keeps a second hit from spawning a second body.
void EnemyAIHexma::hitDispatch() {
    const char* flag = dispatchedHit();
    if (!flag) return;
    // Comes before the test for a body, so the music also learns of a hit on her after her death
    // in the sauna.
    setHuntFadersDead();
    if (ragdollSpawn) return;
    ragdollSpawn = true;
    engine::Trace::line("hexma_hit").field("flag", flag);
    setAgentSpeed(0);
    huntPlayer = false;
    auto* clips = carried<engine::ClipPlayer>(animationHolder);
    if (hitByArrow) {
        object().setTag("Untagged");
        crossFade("arrowHit");
        if (clips) clips->setSpeed("arrowHit", 0.8f);
        startSequence(hexmaHitByArrow());
        lookAt(false);
    } else if (hitByGun) {
        // The shot leaves her tagged: she lies hidden where she stood, and nothing else looks for her.
        hexmaHitByGun();
    } else if (hitByCar) {
        object().setTag("Untagged");
        // A car, like a gun, replaces her at once; the arrow and the freeze trap first let their
        // clip run for 3 s and 2.5 s.
        hexmaHitByCar();
        if (!crushUnlocked_) {
            crushUnlocked_ = true;
            reportAchievement("achievement_crush_hexma");
        }
    } else {
        // This can only be freeze, the last flag dispatchedHit knows.
        object().setTag("Untagged");
        crossFade("freezeTrap");
        if (clips) clips->setSpeed("freezeTrap", 1.0f);
        startSequence(hexmaFreeze());
        lookAt(false);
    }
}

// Puts a body in her place, hides her and shows the matching text. While the end scene runs
// nothing is done at all. Without a template she is hidden and the text is shown all the same.
void EnemyAIHexma::replaceHer(const engine::Ref<engine::Template>& body, bool shot) {
    auto* dead = carried<playerDead>(gameController);
    if (dead && dead->endSceneRunning) return;
    const engine::Template* tmpl = body.get();
    if (tmpl) object().engine().spawn(*tmpl, object().position(), object().rotation());
    setActive(hexmaDisaper.get(), false);
    SceneObject* text = goneTextFor(engine::Store::read(keys::DiffData), shot);
    if (auto* gone = text ? text->getComponent<HexmaGoneText>() : nullptr) gone->textOnOff = true;
    auto line = engine::Trace::line("hexma_replaced");
    line.field("template", tmpl ? tmpl->name() : std::string_view(""));
    if (text) line.field("text", text->name());
    else line.null("text");
}

engine::Sequence EnemyAIHexma::hexmaHitByArrow() {
    co_await wait(3.0f);
    replaceHer(hexmaRagdoll, false);
}

void EnemyAIHexma::hexmaHitByCar() { replaceHer(hexmaRagdoll, false); }

void EnemyAIHexma::hexmaHitByGun() { replaceHer(hexmaForceRagdoll, true); }

engine::Sequence EnemyAIHexma::hexmaFreeze() {
    co_await wait(2.5f);
    replaceHer(hexmaFreezedoll, false);
}

// ---------------------------------------------------------------- pepper

void EnemyAIHexma::hexmaHitByPepper() {
    // Played when the blindness starts and again when it runs out, so the achievement needs a flag
    // of its own.
    setAgentSpeed(0);
    crossFade("pepperHit");
    if (!burningEyesUnlocked_) {
        burningEyesUnlocked_ = true;
        reportAchievement("achievement_burning_eyes");
    }
}

void EnemyAIHexma::pepperAnimDone() { newNav(); }

// Her colliders and her eye go off and on together, so that while blind she has neither contact
// nor sight.
void EnemyAIHexma::setBlindBody(bool blind) {
    for (auto* c : object().getComponents<engine::Collider>()) c->setEnabled(!blind);
    if (auto* eye = carried<EnemyEye>(hexmaEye)) eye->setEnabled(!blind);
}

void EnemyAIHexma::pepperBlindness() {
    auto endTrace = [this] {
        if (!blindTraced_) return;
        blindTraced_ = false;
        engine::Trace::line("hexma_blind").field("phase", "end");
    };
    // These endings take the blindness away in one step and refill the 30 s for another time. They
    // hold for many steps, and repeating them changes nothing more.
    if (playerGetCaught || PlayerEscaped || (hitByPepper && PlayerDead)) {
        setActive(hexmaLock.get(), false);
        setBlindBody(false);
        blindTimer = 30;
        endTrace();
    } else if (hitByPepper) {
        huntPlayer = false;
        setHuntMusic(false);
        setActive(hexmaLock.get(), true);
        // Cleared at each blind step, so that nothing set since the last one can keep a chase
        // alive.
        seePlayer = hexmaIsFollow = playerNearHexma = false;
        setBlindBody(true);
        blindTimer -= dt();
        auto* body = carried<FPSControllerNEW>(player);
        // The blindness lasts while the timer is not below 0 and ends early if the player is
        // caught.
        if (blindTimer >= 0 && !(body && body->playerCaught)) {
            // Lets the reaction start once and not at each of the blind steps.
            if (!hexmaPepperReact) {
                hexmaPepperReact = true;
                if (!blindTraced_) engine::Trace::line("hexma_blind").field("phase", "start").field("blindTimer", blindTimer);
                blindTraced_ = true;
                hexmaHitByPepper();
            }
        } else {
            setBlindBody(false);
            setActive(hexmaCloseTrigger.get(), false);
            setActive(hexmaLock.get(), false);
            hitByPepper = false;
            blindTimer = 30;
            hexmaPepperReact = true;
            endTrace();
            hexmaHitByPepper();
        }
    }
    if (!hitByPepper) endTrace();  // the close sensor ended it: he touched her
    if (hitByPepperStart) {
        auto* clips = carried<engine::ClipPlayer>(animationHolder);
        // She stood still for the clip. When it no longer plays, newNav gives her a target and her
        // walking speed again; without a player for clips that happens at once.
        if (!(clips && clips->isPlaying("pepperHit"))) {
            hitByPepperStart = false;
            pepperAnimDone();
        }
    }
}

// Sets both flags whichever way the game ended, so it stops her hunting stages as well as her
// head.
void EnemyAIHexma::disableHeadFollow() {
    lookAt(false);
    PlayerEscaped = PlayerDead = true;
}

void EnemyAIHexma::disableOnlyHeadFollow() { lookAt(false); }

}  // namespace hexma
