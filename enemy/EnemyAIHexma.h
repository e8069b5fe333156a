#pragma once
// The Hexma's brain: patrol of sixteen waypoints, waiting, noise markers, looking around, the
// hunt, doors, the catch request. Her senses and the noise makers write its public flags; it
// reads them once per physics step.
#include <cstdint>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "utilities/HidingFlags.h"

namespace engine {
class NavAgent;
class NavObstacle;
class ClipPlayer;
class HeadLookAt;
}  // namespace engine

namespace hexma {

class HexmaFootstep;
class fadeUpDownHexmaHunt;

// The flags the hiding places write come from HexmaHidingFlags.
class EnemyAIHexma : public HexmaHidingFlags {
    HEXMA_TYPE(EnemyAIHexma)
public:
    using Obj = engine::Ref<engine::SceneObject>;

    // --- difficulty and walking values ---
    float hexmasFollowSpeed = 3.8f;      // agent speed while chasing
    float hexmasAnimFollowSpeed = 1.9f;  // "Walk" rate while chasing
    float howLongFollow = 8.0f;          // seconds of chase after losing sight
    float walkSpeed = 1.5f;              // agent speed while patrolling
    float walkAnimSpeed = 0.75f;         // "Walk" rate while patrolling (half the agent speed)
    float speed = 2.0f;                  // turn rate, radians per second

    // --- scene wiring ---
    Obj boneController, hexmaEye, hexmaLock, animationHolder, doorRay, checkGround, gameController;
    Obj playerHukaKnapp, playerHukaKnappParent, optionButton, allBedButtons;
    Obj bedtargetTemp1, bedtargetTemp2, bedtargetTemp3, coffintargetTemp4, coffintargetTempBY, cartargetTemp;
    Obj bedCam1, bedCam2, bedCam3, soundHolder1, soundHolder2, soundHolder3, coffinHead1, coffinHead2, carHead;
    Obj PlayerCoffinPos, PlayerCoffinBYPos, PlayerCarPos, coffinLock, coffinLockBY;
    Obj startCarButton, forwardButton, reverseButton, engineOnSound, engineOffSound, engineStartSound;
    Obj ObjectHolder, Spider, playerSounds;
    Obj bastuDoor;
    engine::Ref<engine::NavObstacle> bastuDoorCarv;
    engine::Ref<engine::Template> bearTrap, bearTrapOrganic;
    Obj bearTrapSP, hexmaSounds, hexmaEyeColor, teddyMusicHolder;
    Obj HexmaHuntMusicHolder, HexmaHuntMusicHolderNightmare, HexmaHuntMusicHolderHalloween, HexmaHuntMusicHolderChristmas;
    Obj momSpiderHead, hexmaCloseTrigger;
    engine::Ref<engine::Template> hexmaRagdoll, hexmaForceRagdoll, hexmaFreezedoll;  // limp, shot, frozen
    Obj hexmaDisaper;  // her visible body, hidden while a copy lies in her place
    Obj hexmaGoneNormalText1, hexmaGoneEasyText1, hexmaGoneHardText1, hexmaGoneExtremeText1;
    Obj hexmaGoneEasyShotText, hexmaGoneNormalShotText, hexmaGoneHardShotText, hexmaGoneExtremeShotText;

    // --- found by name on the first frame ---
    Obj player, playerPos;
    Obj nav1, nav2, nav3, nav4, nav5, nav6, nav7, nav8, nav9, nav10, nav11, nav12, nav13, nav14, nav15, nav16;
    engine::Ref<engine::NavAgent> navComponent;

    // --- navigation state ---
    Obj target;
    float number = 1;
    float distanceWaypoint = 0, distance = 0, attackDistance = 3.5f;
    bool waypointStop = false, waypointStart = true;
    float timer = 0, safeTimer = 0, safeTimerStandStill = 0;
    bool resetSafeTimer = false, HexmaMoving = false, stopWalk = false, droppingBeartrap = false;

    // --- hunting and searching state ---
    bool huntPlayer = false, hexmaIsFollow = false, seePlayerTimer = false;
    float timerSee = 0;
    bool startTimerSearch = false, HexmaSearching = false;
    float timerSearch = 0, beforeHitTimer = 0;
    bool attackingPlayer = false;
    float seeClosedDoorTimer = 0;
    bool hexmaSeeDoor = false, hexmaSeeLockedDoor = false, stopSeeLockedDoor = false, hexmaNOTSeeDoor = true;
    bool hexmaSkrattarPlayed = false, hexmaEyeColorTimerOn = false;
    float hexmaEyeColorTimer = 0;
    float blindTimer = 30;
    bool soundPlaying = false;

    // --- shared state: written by other behaviours ---
    bool playerHaveTeddy = false, hexmaHearObject = false;
    bool hexmaStandBesideCar = false, hexmaLookUnderBed = false;
    bool playerGetCaught = false, PlayerEscaped = false, PlayerDead = false, playerFallDeath = false, dontHitPlayer = false;
    bool HexmaGonnaSmack = false, playerInPrison = false;
    bool hexmaInBastu = false, bastuswitchOn = false, bastuBomNere = false, bastuTimeOff = false;
    float bastuTimer = 0, bastuDoorTimer = 0, bastuSafeTimer = 0;
    bool StartbastuSafeTimer = false;
    bool hitByArrow = false, hitByGun = false, hitByCar = false, hitByPepper = false, hitByPepperStart = false;
    bool freeze = false, bastuKilled = false, ragdollSpawn = false, hexmaPepperReact = false, spiderIsDead = false;
    float timerBed = 0;
    bool playerCaughtLastTime = false, playerStandBed = false, prisondoorClosed = false;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;

    void onCreate() override;
    void onDestroy() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // --- operations ---
    void dropBearTrap();        // starts the bear-trap drop sequence
    void HexmaDecisions();      // closeness: face the player, forget the touch
    void facePlayer();          // turn towards `target`
    void followPlayer();        // chase settings, `target` = player
    void newNav();              // go to the waypoint of `number`; forget the noise markers
    void resetLockedDoorSee();  // locked doors count again 0.5 s later
    void cleaning();            // puts knocked-over furniture back
    void Playercaught();        // starts the catch sequence
    void disableHeadFollow();   // the game ends for her
    void disableOnlyHeadFollow();
    void facePlayerBed();       // face the standing point of the place he hides in; look-at off
    engine::Sequence hexmaHitByArrow();  // the dart (and the sauna): 3 s, then the limp body
    void hexmaHitByCar();                // the limp body at once
    void hexmaHitByGun();                // the shot body at once
    engine::Sequence hexmaFreeze();      // 2.5 s, then the statue
    void hexmaHitByPepper();             // the pepper reaction: stand and rub her eyes
    void pepperAnimDone();               // the first reaction ended: she walks on, blind

    // Shared by the brain and its tests.
    bool hitFlagSet() const {
        return hitByArrow || hitByGun || bastuKilled || hitByCar || hitByPepperStart || freeze;
    }
    bool gameOverForHer() const { return playerGetCaught || PlayerEscaped || PlayerDead; }
    // The first hit flag of the dispatch that is set ("hitByArrow", ...), or nullptr.
    const char* dispatchedHit() const;
    // The gone text "DiffData" selects: 0 Normal, 1 Easy, 2 Hard, 3 or 5 Extreme, else none.
    engine::SceneObject* goneTextFor(int diff, bool shot) const;
    // The waypoint that a number 1..32 maps to (1, 2 -> nav1 ... 31, 32 -> nav16); null outside.
    engine::SceneObject* waypointFor(float n) const;
    // Sets the three difficulty values for a "DiffData" value; others keep what they hold.
    void applyDifficulty(int diff);
    // The situation in one word, for the trace.
    const char* situation() const;
    // The place he hides in as the trace names it ("bed1" ... "car"), or nullptr.
    const char* hidingPlaceName() const;
    // She stands at the place she saw him hide in, or looks under the bed.
    bool searching() const { return searchPhase_ >= kSearchStand || hexmaLookUnderBed; }

private:
    int tickWriter_ = -1;
    bool sawPlayer_ = false;                      // last step's seePlayer, for the trace
    engine::SceneObject* lastMarker_ = nullptr;   // the noise marker last traced
    // How far her search of a hiding place has come, for the trace: redirected, standing, looking.
    enum : uint8_t { kSearchNone, kSearchGo, kSearchStand, kSearchLook };
    uint8_t searchPhase_ = kSearchNone;
    bool heatHerUpUnlocked_ = false;               // the sauna kill's achievement, the first time only
    bool turnedBack_ = false;                     // this hold at a locked door already turned her back
    bool crushUnlocked_ = false, burningEyesUnlocked_ = false;  // achievements, the first time only
    bool blindTraced_ = false;                    // a blindness start was traced, its end not yet

    float dt() const;
    bool zeroVelocity() const;
    void setAgentSpeed(float v);
    void crossFade(const char* clip);
    void crossFadeIdleOrWalk();
    void setWalkRate(float r);
    void lookAt(bool on);
    void turnTowards(engine::Vec3 point);
    void drawNumber();
    void resume();
    fadeUpDownHexmaHunt* huntFader() const;  // the chase music of the theme that is on
    void setHuntMusic(bool on);
    enum class Laugh { Random, AtPrisoner };
    void laugh(Laugh which);  // HexmaSounds on hexmaSounds
    bool playerCrouched() const;  // playerCrawl.PlayerHukarSig on the crouch button
    void standPlayerUp();         // playerCrawl.standUp
    void requestCatch();          // the player's capture requests: hexmaTakePlayer with the zoom
    void setEyeColour(engine::Color c);

    void teddyAndEyeColour();
    void wanderingGuard();
    void movementAndStandStill();
    void destinationAndArrival();
    void waitAtWaypoint();
    void huntStart();
    void startHunt(bool musicAlways);
    void chaseBookkeeping();
    void losingSight();
    void lookingAround();
    void doors();
    void closedDoor(engine::SceneObject& door, const char* clip);
    void holdAtDoor();
    void giveUpCheck(engine::SceneObject& door);
    void traceDoor(engine::SceneObject& door, const char* action);
    void groundSurface();
    void catchTrigger();
    void noiseResponse();
    void hidingSpotCheck();
    void standAtPlace();           // stopped at a coffin or the car, facing it, the timer running
    void lookUnderBed();
    void takeFromPlace();          // 3 s at a coffin or the car: the pull-out
    void redirectToHidingPlace();
    void traceSearch(uint8_t phase);
    void saunaTrap();
    void unlockSauna();
    void theHit();                 // the catch's blow: the player stood up, the capture and the hunt fade
    void hitDispatch();
    void replaceHer(const engine::Ref<engine::Template>& body, bool shot);
    void setHuntFadersDead();
    void pepperBlindness();
    void setBlindBody(bool blind);  // her own colliders and her eye off while blind

    engine::Sequence dropBearTrapSeq();
    engine::Sequence resetLockedDoorSeeSeq();
    engine::Sequence playerCaughtSeq();
};

}  // namespace hexma
