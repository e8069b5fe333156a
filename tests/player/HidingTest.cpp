// The six button-operated hiding places and the zones that hide the player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemy/EnemyAIHexma.h"
#include "enemy/SaunaAndCar.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "player/HidingPlaces.h"
#include "player/HidingZones.h"
#include "player/playerCrawl.h"
#include "tests/support/Fixture.h"

namespace hexma::test {

using engine::SceneObject;
using engine::Vec3;

namespace {
// The object's local rotation is the one the angles give (compared by where it turns two axes).
void expectAngles(const SceneObject* o, Vec3 degrees, const char* what) {
    // Rotations are compared by what they do to two axes because a quaternion and its negation are
    // the same turn, so comparing components could fail on equal rotations. Forward alone would
    // miss a roll about itself, which the up axis catches. It also makes -180 and 180 degrees
    // equal.
    const engine::Quat want = engine::Quat::euler(degrees), got = o->localRotation();
    EXPECT_LT((got * Vec3{0, 0, 1} - want * Vec3{0, 0, 1}).length(), 1e-3f) << what;
    EXPECT_LT((got * Vec3{0, 1, 0} - want * Vec3{0, 1, 0}).length(), 1e-3f) << what;
}
}  // namespace

// Every place a test builds shares this one player, enemy and crouch button, so state left behind
// by one place is what the next one starts from. Helpers that run several places in a row have to
// reset it themselves.
class HidingTest : public EngineTest {
protected:
    engine::Sprite hideSprite{"hide", "hide"}, unhideSprite{"unhide", "unhide"};
    SceneObject* hexma = nullptr;
    EnemyAIHexma* her = nullptr;
    SceneObject* player = nullptr;
    SceneObject* head = nullptr;
    playerCrawl* crawl = nullptr;

    void SetUp() override {
        // Capture is on before any object exists, because two of the tests read the recorded
        // events back at their end.
        engine::Trace::captureToMemory();
        hexma = &make("HexmaParent");
        her = hexma->addComponent<EnemyAIHexma>();
        // Her flags are set and read by hand in these tests, so her component stays disabled while
        // place() runs a frame.
        her->setEnabled(false);
        player = &make("Player");
        player->setTag("Player");
        head = &make("PlayerHead", player);
        auto& crouch = make("crouchButton");
        crawl = crouch.addComponent<playerCrawl>();
        crawl->setEnabled(false);
    }

    // A hiding place with every reference set; the controls start as a player outside sees them.
    template <class Place>
    Place& place() {
        auto& btn = make(std::string(Place::kTypeName) + "Button");
        btn.setActive(false);  // created on its first activation, with its references set
        auto* p = btn.addComponent<Place>();
        p->player = player;
        p->playerHead = head;
        p->hexma = hexma;
        p->underBed = &make("rig");
        // The rig starts off, as it is while the player is outside, so finding it active after a
        // click shows that the click did it.
        p->underBed->setActive(false);
        p->underBedCam = &make("cam", p->underBed.get());
        p->coffinLock = &make("lid");
        p->playerPosition = &make("exit");
        // The exit lies away from the origin, where entersAndLeaves puts the player, so the
        // position check cannot pass on a player who was never moved. The trace test expects these
        // same numbers in the unhide event.
        p->playerPosition->setPosition({4, 0, -2});
        // This is the fixture's own object carrying playerCrawl, not a fresh control, so hiding it
        // and keeping its crouch flag are checked on the same object.
        p->crouchButton = &crawl->object();
        // The loop walks over the addresses of the fields, so each one receives an object of its
        // own. They start active, which makes every later check for an inactive control
        // meaningful.
        for (auto* o : {&p->joystick, &p->dropButtonHolder, &p->shootButtonHolder, &p->shootGunButtonHolder,
                        &p->sprayButtonHolder, &p->spraySoundholder, &p->sprayButton, &p->sprayParticle,
                        &p->pickupButton, &p->openDoorButton, &p->mittenRing, &p->startButton, &p->reverseButton,
                        &p->forwardButton, &p->engineOffSound, &p->engineOnSound, &p->engineStartSound,
                        &p->objectsHolder})
            *o = &make("control");
        // The driving buttons are off outside the car. Getting into the car is expected to show
        // the start button, and the other places must leave it off.
        for (auto* o : {&p->startButton, &p->reverseButton, &p->forwardButton}) (*o)->setActive(false);
        p->hideTexture = &hideSprite;
        p->UnhideTexture = &unhideSprite;
        p->button = btn.addComponent<engine::Image>();
        p->btn1 = btn.addComponent<engine::Button>();
        // These are the lid's two X angles: 0 is closed and -100 is open. entersAndLeaves expects
        // a coffin to go from -100 to 0 on entering and back to -100 on leaving.
        p->lockRotXNer = 0;
        p->lockRotXUpp = -100;
        // Activation comes after the last reference is set, and one frame then runs before any
        // click. The button's image gets no sprite here, yet the first check expects hideSprite on
        // it, so the place must have set it by then.
        btn.setActive(true);
        frames(1);
        return *p;
    }

    // The flags are pointers to members, so one routine can read a different field of her for each
    // place as her->*r.placeFlag. placeFlag is unique to a row, while kindFlag is shared by the
    // three beds. The yaws are in degrees.
    struct Row {
        const char* name;
        HidingPlace& place;
        bool EnemyAIHexma::*placeFlag;
        bool EnemyAIHexma::*kindFlag;
        float cameraYaw, exitYaw;
    };

    // Takes one place through a full round trip: reset the shared player and enemy, click in,
    // check, click out, check. It relies on the place being unoccupied, since the same button both
    // hides the player and brings him out.
    void entersAndLeaves(const Row& r) {
        SCOPED_TRACE(r.name);
        HidingPlace& p = r.place;
        const bool coffin = p.kind() == HidingPlace::Kind::Coffin, car = p.kind() == HidingPlace::Kind::Car;
        // The row before left the player at its exit with his head at standing height, so he is
        // put back first.
        player->setActive(true);
        player->setPosition({0, 0, 0});
        // The head starts at crouch height so that finding it at kStandHeadY after leaving proves
        // it was raised, even though the crouch flag stays true.
        head->setLocalPosition({0, playerCrawl::kCrouchHeadY, 0});
        crawl->PlayerHukarSig = true;  // crouched before going in
        her->playerNearHexma = true;
        her->seePlayer = true;
        EXPECT_EQ(p.button->sprite.get(), &hideSprite);
        p.coffinLock->setLocalEulerAngles({-100, 0, 0});  // left open

        // The click goes through the Button component, not straight to TaskOnClick, so it also
        // proves that the place hooked itself up to its button.
        p.btn1->click();
        EXPECT_TRUE(p.PlayerHiding);
        EXPECT_FALSE(player->activeSelf());
        EXPECT_TRUE(p.underBed->activeSelf());
        expectAngles(p.underBedCam.get(), {0, r.cameraYaw, 0}, "camera yaw");
        expectAngles(p.coffinLock.get(), {coffin ? 0.0f : -100.0f, 0, 0}, "the lid closes; other places have none");
        EXPECT_TRUE(her->*r.placeFlag);
        EXPECT_TRUE(her->*r.kindFlag);
        EXPECT_FALSE(her->playerNearHexma);
        for (auto* o : {&p.joystick, &p.crouchButton, &p.dropButtonHolder, &p.shootButtonHolder,
                        &p.shootGunButtonHolder, &p.sprayButtonHolder, &p.pickupButton, &p.openDoorButton,
                        &p.mittenRing})
            EXPECT_FALSE((*o)->activeSelf()) << (*o)->name();
        EXPECT_EQ(p.startButton->activeSelf(), car) << "the car shows its start button";
        // place() leaves this sound object active. Getting into the car switches it off, and the
        // other places do not touch it.
        EXPECT_EQ(p.engineOffSound->activeSelf(), !car);
        EXPECT_EQ(p.objectsHolder->activeSelf(), !car) << "the seat back would block the view";
        EXPECT_EQ(p.button->sprite.get(), &unhideSprite);

        // Entering does not have to show the forward button, so it is switched on here to give the
        // exit something to hide.
        if (car) p.forwardButton->setActive(true);  // he drove
        p.btn1->click();
        EXPECT_FALSE(p.PlayerHiding);
        EXPECT_TRUE(player->activeSelf());
        EXPECT_FALSE(p.underBed->activeSelf());
        EXPECT_LT(engine::distance(player->position(), {4, 0, -2}), 1e-5f);
        expectAngles(player, {0, r.exitYaw, 0}, "exit yaw");
        expectAngles(p.coffinLock.get(), {-100, 0, 0}, "the lid opens again");
        EXPECT_FLOAT_EQ(head->localPosition().y, playerCrawl::kStandHeadY);
        EXPECT_TRUE(crawl->PlayerHukarSig) << "the crouch flags stay as they were";
        EXPECT_FALSE(her->*r.placeFlag);
        EXPECT_FALSE(her->*r.kindFlag);
        // The pickup button, the door button and mittenRing were checked as hidden on entering but
        // are absent from this list: nothing is asserted about them after leaving.
        for (auto* o : {&p.joystick, &p.crouchButton, &p.dropButtonHolder, &p.shootButtonHolder,
                        &p.shootGunButtonHolder, &p.sprayButtonHolder})
            EXPECT_TRUE((*o)->activeSelf()) << (*o)->name();
        EXPECT_FALSE(p.spraySoundholder->activeSelf()) << "a spray burst is cut off";
        EXPECT_FALSE(p.sprayParticle->activeSelf());
        if (car) {
            for (auto* o : {&p.startButton, &p.reverseButton, &p.forwardButton}) EXPECT_FALSE((*o)->activeSelf());
            EXPECT_TRUE(p.objectsHolder->activeSelf());
        }
        EXPECT_EQ(p.button->sprite.get(), &hideSprite);
        p.spraySoundholder->setActive(true);
        p.sprayParticle->setActive(true);
    }
};

TEST_F(HidingTest, EachPlaceHidesThePlayerWithItsFlagsAndBringsHimOutAtItsExitFacingItsYaw) {
    // The initializers run in order, so all six places exist before the first row is tried. The
    // beds share a kind flag, and their exit yaws of 90, 0 and -90 help tell them apart.
    const Row rows[] = {
        {"bed 1", place<bedButton>(), &EnemyAIHexma::hidingUnderBed1, &EnemyAIHexma::playerHidingUnderBed, -90, 90},
        {"bed 2", place<bedButton2>(), &EnemyAIHexma::hidingUnderBed2, &EnemyAIHexma::playerHidingUnderBed, -90, 0},
        {"bed 3", place<bedButton3>(), &EnemyAIHexma::hidingUnderBed3, &EnemyAIHexma::playerHidingUnderBed, -90, -90},
        {"house coffin", place<coffinButton>(), &EnemyAIHexma::hidingInCoffin4, &EnemyAIHexma::playerHidingInCoffin, -180, 0},
        {"backyard coffin", place<coffinButtonBackyard>(), &EnemyAIHexma::hidingInCoffinBY,
         &EnemyAIHexma::playerHidingInCoffinBackyard, -180, 0},
        {"car", place<insideCarButton>(), &EnemyAIHexma::hidingInCar, &EnemyAIHexma::playerHidingInCar, 0, 0},
    };
    for (const Row& r : rows) entersAndLeaves(r);
}

TEST_F(HidingTest, LeavingTheCarClearsTheStartedEngineFlagAndTheTraceNamesEachPlaceAndWhetherSheSaw) {
    auto& car = place<insideCarButton>();
    auto& bed = place<bedButton2>();
    // Her sight is false for the bed and true for the car, so the "seen" value in the two hide
    // events has to follow her flag and cannot be a constant.
    her->seePlayer = false;
    bed.TaskOnClick();
    bed.TaskOnClick();
    her->seePlayer = true;
    car.TaskOnClick();
    // Set between the two calls, while the player is inside, so that it is the exit that has to
    // clear it.
    her->playerStartCar = true;
    car.TaskOnClick();
    EXPECT_FALSE(her->playerStartCar);
    std::vector<std::string> lines;
    // Other events share the capture, so the hide and unhide ones are picked out. Both searches
    // are needed: with its opening quote, "hide" does not match inside "unhide".
    for (const std::string& l : engine::Trace::captured())
        if (l.find("\"hide\"") != std::string::npos || l.find("\"unhide\"") != std::string::npos) lines.push_back(l);
    // An assertion that stops the test, because the lines below index the vector up to 3. Two
    // round trips give hide, unhide, hide, unhide, with the bed at 0 and 1 and the car at 2 and 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("\"place\": \"bed2\", \"seen\": false"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"place\": \"bed2\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"yaw\": 0.000"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"place\": \"car\", \"seen\": true"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("\"pos\": [4.000, 0.000, -2.000]"), std::string::npos) << lines[3];
}

// The car's engine as the car button reads it by name, until the car exists.
class CarStandIn : public engine::Behaviour {
    HEXMA_TYPE(checkTheCar)
public:
    bool engineOn = false;
    // Exposes engineOn under its name, which lets code that does not know this class read and
    // clear it.
    void fields(engine::Fields& f) override { f("engineOn", engineOn); }
};

TEST_F(HidingTest, GettingOutOfTheCarWithItsEngineRunningStopsItWithTheOffSound) {
    auto& car = place<insideCarButton>();
    auto& controller = make("GameController");
    auto* engineState = controller.addComponent<CarStandIn>();
    // Assigned after place() has already activated the button and run a frame, so the car button
    // has to pick it up at click time.
    car.gameController = &controller;
    car.TaskOnClick();
    engineState->engineOn = true;  // he started it inside
    car.engineOnSound->setActive(true);
    car.engineStartSound->setActive(true);
    car.TaskOnClick();
    EXPECT_FALSE(engineState->engineOn);
    // Getting in switched this sound off, so finding it active means the exit turned it on.
    EXPECT_TRUE(car.engineOffSound->activeSelf());
    EXPECT_FALSE(car.engineOnSound->activeSelf());
    EXPECT_FALSE(car.engineStartSound->activeSelf());

    // With the engine off, getting out plays no off-sound.
    car.TaskOnClick();
    // The first of these two clicks gets in and silences the off-sound, the second gets out.
    // engineOn is still false from the earlier exit, so the sound stays off.
    car.TaskOnClick();
    EXPECT_FALSE(car.engineOffSound->activeSelf());
}

TEST_F(HidingTest, TheZoneByAPlaceShowsItsButtonOnlyWhileThePlayerStandsInIt) {
    auto& zone = make("BedTrigger1");
    auto* t = zone.addComponent<bedTrigger>();
    t->button = &make("bedButton1");
    t->button->setActive(false);
    auto* body = player->addComponent<engine::BoxCollider>();
    auto& other = make("Crate");
    auto* crate = other.addComponent<engine::BoxCollider>();
    // The trigger callbacks are called directly, with no physics step. The crate has a collider
    // like the player's but lacks the "Player" tag that SetUp gives him.
    t->onTriggerEnter(*crate);
    EXPECT_FALSE(t->button->activeSelf()) << "only the player";
    t->onTriggerEnter(*body);
    EXPECT_TRUE(t->button->activeSelf());
    t->onTriggerExit(*body);
    EXPECT_FALSE(t->button->activeSelf());
}

// Zones: their flags while inside, cleared on leaving even with a second zone still holding him.
TEST_F(HidingTest, ZoneFlagsHoldWhileInsideAndLeavingAnyZoneClearsThemEvenInsideAnother) {
    auto* body = player->addComponent<engine::BoxCollider>();
    auto& crouch = crawl->object();
    // hole is the value expected in playerInHole while the player is inside.
    struct Zone { const char* name; HidingZone* zone; bool hole; };
    auto* nook = make("HideUnderStairs").addComponent<hideTrigger>();
    auto* hole = make("crawlHoleTrigger").addComponent<crawlHoleTrigger>();
    auto* duct = make("crawlVentilTrumma").addComponent<crawlVentilTrumma>();
    auto* wardrobe = make("GardeTrigger7").addComponent<gardeTrigger>();
    duct->crouchButton = &crouch;
    const Zone zones[] = {{"nook", nook, true}, {"hole", hole, true}, {"duct", duct, true}, {"wardrobe", wardrobe, false}};
    for (const Zone& z : zones) {
        SCOPED_TRACE(z.name);
        z.zone->hexma = hexma;
        // Set again for each zone, because the crawl zones clear it and the next zone would
        // otherwise start with it already false.
        her->seePlayer = true;
        z.zone->onTriggerEnter(*body);
        z.zone->onTriggerStay(*body);
        EXPECT_TRUE(her->playerHiding);
        EXPECT_EQ(her->playerInHole, z.hole) << "a wardrobe she opens still lets her catch him";
        const bool crawling = z.zone == hole || z.zone == duct;
        EXPECT_EQ(her->seePlayer, !crawling) << "in a crawl hole she loses sight every step";
        EXPECT_EQ(crouch.activeSelf(), z.zone != duct) << "he cannot stand up in the duct";
        z.zone->onTriggerExit(*body);
        EXPECT_FALSE(her->playerHiding);
        EXPECT_FALSE(her->playerInHole);
        EXPECT_TRUE(crouch.activeSelf());
    }
    // Overlapping: the nook and the hole both hold him; leaving the hole clears the flags.
    nook->onTriggerEnter(*body);
    hole->onTriggerEnter(*body);
    // The flags are plain booleans with no count of the zones holding him, so this exit clears
    // them although the nook was never left.
    hole->onTriggerExit(*body);
    EXPECT_FALSE(her->playerHiding);
    EXPECT_FALSE(her->playerInHole);
    nook->onTriggerStay(*body);
    EXPECT_TRUE(her->playerHiding) << "the zone he is still in sets them again on its next step";

    // The capture covers the whole test. Each zone in the loop also had a stay call, so a count of
    // one shows that an entry is traced once and a stay adds no entry of its own.
    int enters = 0;
    for (const std::string& l : engine::Trace::captured())
        if (l.find("\"zone_enter\"") != std::string::npos && l.find("\"kind\": \"vent\"") != std::string::npos) ++enters;
    EXPECT_EQ(enters, 1);
}

// The sauna room: her leaving resets both timers and frees her unless the bar holds the door.
TEST_F(HidingTest, TheSaunaRoomHidesThePlayerAndHerLeavingFollowsTheBarAndTheUnlock) {
    auto* trap = make("BastuTrigger").addComponent<BastuTrigger>();
    trap->hexma = hexma;
    hexma->setTag("hexma");
    auto* herBody = hexma->addComponent<engine::CapsuleCollider>();
    auto* body = player->addComponent<engine::BoxCollider>();
    trap->onTriggerEnter(*body);
    EXPECT_TRUE(her->playerHiding);
    trap->onTriggerExit(*body);
    EXPECT_FALSE(her->playerHiding);
    // The sphere round her that senses the player reaches through the sauna's walls: not her.
    auto* reach = hexma->addComponent<engine::SphereCollider>();
    // The sphere sits on her own object and so has the same tag as her body. What sets it apart is
    // the collider itself, which is a trigger.
    reach->setTrigger(true);
    trap->onTriggerEnter(*reach);
    EXPECT_FALSE(her->hexmaInBastu);

    // stillIn is true just when the bar is down and the door has not been unlocked. The values are
    // copied into bastuBomNere and bastuTimeOff.
    struct Case { const char* name; bool barDown, unlocked, stillIn; };
    const Case cases[] = {
        {"bar up: free", false, false, false},
        {"bar down: held", true, false, true},
        {"bar down but the door gave way: free", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared by hand because the held case leaves it true, and the entry has to be seen
        // setting it.
        her->hexmaInBastu = false;
        trap->onTriggerEnter(*herBody);
        EXPECT_TRUE(her->hexmaInBastu);
        her->bastuBomNere = c.barDown;
        her->bastuTimeOff = c.unlocked;
        // The timers get values other than 15 and 20, so the checks below prove a reset in every
        // case, including the one where she is held.
        her->bastuTimer = 3;
        her->bastuDoorTimer = 4;
        trap->onTriggerExit(*herBody);
        EXPECT_EQ(her->hexmaInBastu, c.stillIn);
        EXPECT_FLOAT_EQ(her->bastuTimer, 15);
        EXPECT_FLOAT_EQ(her->bastuDoorTimer, 20);
    }
}

TEST_F(HidingTest, TheSteamZonesAndTheSpotBesideTheCarFollowWhoEntersThem) {
    auto* on = make("TriggerBastuOn").addComponent<TriggerBastuOn>();
    auto* off = make("TriggerBastuOff").addComponent<TriggerBastuOff>();
    auto& steam = make("bastuSteam");
    steam.setActive(false);
    // Both zones drive the same steam object. Entering one turns it on and entering the other
    // turns it off, and no exit call is involved.
    on->bastuSteam = off->bastuSteam = &steam;
    auto* body = player->addComponent<engine::BoxCollider>();
    on->onTriggerEnter(*body);
    EXPECT_TRUE(steam.activeSelf());
    off->onTriggerEnter(*body);
    EXPECT_FALSE(steam.activeSelf());

    auto* car = make("hexmaStandCarTrigger").addComponent<hexmaStandCarTrigger>();
    car->hexma = hexma;
    hexma->setTag("hexma");
    auto* herBody = hexma->addComponent<engine::CapsuleCollider>();
    auto* reach = hexma->addComponent<engine::SphereCollider>();
    reach->setTrigger(true);
    // The casts give both pointers the common base type, which the list needs to deduce its
    // element type. One is the player's body, the other her sensing sphere, which carries her tag.
    for (engine::Collider* notHerBody : {static_cast<engine::Collider*>(body), static_cast<engine::Collider*>(reach)})
        car->onTriggerStay(*notHerBody);
    EXPECT_FALSE(her->hexmaStandBesideCar) << "only her body";
    // The flag is set from the stay callback, without an enter call before it, and cleared on
    // exit.
    car->onTriggerStay(*herBody);
    EXPECT_TRUE(her->hexmaStandBesideCar);
    car->onTriggerExit(*herBody);
    EXPECT_FALSE(her->hexmaStandBesideCar);
}

}  // namespace hexma::test
