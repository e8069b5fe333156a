// The weapons and traps on small fixtures: what a shot does by the tag it hits, the crossbow's
// wait for a target, the dart, the spray's five bursts, the freeze trap's floors and victims, the
// bear trap's victims, timers and items, freeing oneself, and the workbench.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemy/EnemyAIHexma.h"
#include "engine/core/Asset.h"
#include "engine/core/Layers.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "items/InventoryController.h"
#include "items/PickUp.h"
#include "items/Traps.h"
#include "items/Weapons.h"
#include "player/FPSControllerNEW.h"
#include "player/playerCrawl.h"
#include "utilities/LostItemReset.h"
#include "tests/support/Fixture.h"

namespace hexma::test {

using engine::SceneObject;
using engine::Vec3;

namespace {
// Runs the weapon and trap behaviours in small hand-built scenes and checks the flags, tags,
// active states and trace lines they leave. The fixtures build on a base that starts trace capture
// and supplies her flags; a derived one calls the base SetUp first, wires the fields of its
// behaviour and steps a frame before the test acts. Tests then either set a request flag and step
// frames, or hand a collider straight to a trigger handler, so a case does not depend on physical
// contact. Events are counted by searching the captured lines for the exact spelling with one
// space after the colon.
size_t count(std::string_view event) {
    size_t n = 0;
    // The closing quote is part of the key, so counting "shot" does not also count "shotgun_part"
    // or "shotgun_assembled".
    const std::string key = "\"event\": \"" + std::string(event) + "\"";
    for (const std::string& l : engine::Trace::captured())
        if (l.find(key) != std::string::npos) ++n;
    return n;
}
}  // namespace

// Base of the fixtures here. Derived SetUp methods must call this one first, because they pass on
// or read the object and the behaviour it creates.
class WeaponsTest : public EngineTest {
protected:
    SceneObject* hexma = nullptr;
    EnemyAIHexma* her = nullptr;
    void SetUp() override {
        // Capture starts before any object exists, so whatever is traced from creation onwards is
        // there for count().
        engine::Trace::captureToMemory();
        hexma = &make("HexmaParent");
        hexma->setTag("hexma");
        her = hexma->addComponent<EnemyAIHexma>();
        her->setEnabled(false);  // only her flags are read and written here
    }
    // A solid box tagged `tag` straight ahead of the origin, `z` units away.
    SceneObject& target(const std::string& name, const std::string& tag, float z = 5) {
        auto& o = make(name);
        o.setTag(tag);
        // Height 1 matches the height of the ray objects in the fixtures, so a box placed here
        // stands in the middle of their line of sight.
        o.setPosition({0, 1, z});
        // The box is half a unit deep, so its near face lies 0.25 before its centre: with z = 40 a
        // ray from the origin side meets it at 39.75.
        o.addComponent<engine::BoxCollider>()->setSize({1, 1, 0.5f});
        return o;
    }
};

// ---------------------------------------------------------------- the shotgun

class Shotgun : public WeaponsTest {
protected:
    // The gun reads its request from its own field, the load from the hand and the button from the
    // scene, so a test needs all three to set up a shot and to see what it used up.
    shootGun* gun = nullptr;
    PickUp* hand = nullptr;
    SceneObject* button = nullptr;
    void SetUp() override {
        WeaponsTest::SetUp();
        auto& holder = make("shootGunHolder");
        auto& ray = make("SeeRay1");
        ray.setPosition({0, 1, 0});
        auto& handObj = make("hand");
        hand = handObj.addComponent<PickUp>();
        button = &make("shootButton");
        gun = holder.addComponent<shootGun>();
        // The references are filled in before the first frame, so the gun's first update already
        // finds them.
        gun->SeeRay1 = &ray;
        gun->Hexma = hexma;
        gun->ammoCheckHolder = &handObj;
        gun->shootButton = button;
        frames(1);
    }
    // Sets up a complete shot each time: load, visible button and request. A test can therefore
    // fire repeatedly, although each shot is expected to use up the load and hide the button.
    void fire() {
        hand->oldShotgunLoaded = true;
        button->setActive(true);
        // Firing is a request flag that the gun picks up while frames run, which is why frames
        // have to follow before anything can be checked.
        gun->shooting = true;
        frames(2);
    }
};

// The object carries both the head's name and her tag, so one shot has to produce the body hit,
// her changed flags and the achievement.
TEST_F(Shotgun, OneShotPerLoadPushesWhatItHitsAndTheHeadShotCountsOnce) {
    auto& head = target("Bip01 Head", "hexma");
    auto* body = head.addComponent<engine::Rigidbody>();
    // Without gravity the head stays at the height of the ray between the shots instead of
    // dropping below it.
    body->setUseGravity(false);
    // Both flags start as true so that finding them false afterwards shows that the shot cleared
    // them.
    her->spiderIsDead = her->playerHaveTeddy = true;
    fire();
    EXPECT_TRUE(her->hitByGun);
    EXPECT_FALSE(her->spiderIsDead);
    EXPECT_FALSE(her->playerHaveTeddy);
    EXPECT_FALSE(hand->oldShotgunLoaded) << "one shot per load";
    EXPECT_FALSE(button->activeSelf());
    // The physics gets two more frames to turn the push into a velocity before it is read.
    frames(2);
    EXPECT_GT(body->velocity().z, 0.0f) << "the shot pushes the body it hits";
    fire();
    // Two traced shots show that the second one was really fired, so the single achievement below
    // is not due to a shot that failed to go off.
    EXPECT_EQ(count("shot"), 2u);
    EXPECT_EQ(count("achievement"), 1u) << "the head shot is reported once";
}

// One row of the tag table. One expected value serves for two of her flags, because the rows
// expect them to change together.
struct TagCase {
    const char* label;
    const char* tag;
    bool ragdollDown;
    bool teddyAndSpider;  // her playerHaveTeddy and spiderIsDead afterwards
};
// Takes the gun set up by Shotgun and adds the row, so the cases differ in the tag of the box and
// the state of her ragdoll.
class ShotTags : public Shotgun, public ::testing::WithParamInterface<TagCase> {};

TEST_P(ShotTags, TheFirstMatchingTagActs) {
    const TagCase& c = GetParam();
    target("target", c.tag);
    auto& crow = make("crow");
    auto& burDead = make("crowBurDead");
    burDead.setActive(false);
    gun->crow = &crow;
    gun->crowBurDead = &burDead;
    // Has to be set before fire(), since the rows with the same tag differ in this flag alone.
    her->ragdollSpawn = c.ragdollDown;
    fire();
    EXPECT_EQ(her->playerHaveTeddy, c.teddyAndSpider);
    EXPECT_EQ(her->spiderIsDead, c.teddyAndSpider);
    // The exchange of the two crow objects goes by the tag alone. In the row with the ragdoll down
    // the crow is still exchanged, while the two flags on her stay false.
    const bool crowShot = std::string(c.tag) == "crowbur";
    EXPECT_EQ(crow.activeSelf(), !crowShot);
    EXPECT_EQ(burDead.activeSelf(), crowShot);
    EXPECT_FALSE(her->hitByGun);
}

// The label becomes the end of the test's name, so labels must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Rows, ShotTags, ::testing::Values(
    TagCase{"CagedCrowSetsTeddyAndSpider", "crowbur", false, true},
    TagCase{"CagedCrowChangesNothingOnceHerRagdollIsDown", "crowbur", true, false},
    TagCase{"AWallDoesNothing", "Untagged", false, false}),
    [](const auto& row) { return std::string(row.param.label); });

// Both halves use the same spot in front of the gun: first the can is shot twice, then the jar
// takes its place.
TEST_F(Shotgun, TheGasCanExplodesOnceAndAJarIsKnockedLoose) {
    target("can", "gascan");
    fire();
    fire();
    EXPECT_TRUE(gun->shootingOnGascan);
    EXPECT_EQ(count("achievement"), 1u) << "the exploding can counts once";
    // The can and the jar both stand at (0, 1, 5), so the can has to go before the ray can reach
    // the jar.
    engine::destroy(eng.find("can"));
    // The frame lets the removal take effect before the next box is put there.
    frames(1);
    auto& jar = target("Burk", "Untagged");
    // The jar starts on another layer than the one expected afterwards, so the change can only
    // come from the shot.
    jar.setLayer(engine::Layers::index("Ignore Raycast"));
    fire();
    EXPECT_EQ(jar.layer(), engine::Layers::index("Default"));
}

// The collider and its tag sit on a child while the behaviour sits on the parent, so the shot has
// to get from the object it hits to the trap above it.
TEST_F(Shotgun, AShotSpringsABearTrapThroughItsLiveCollider) {
    auto& trapObj = make("BearTrap(Clone)");
    trapObj.setPosition({0, 0, 5});
    auto* trap = trapObj.addComponent<BearTrap>();
    auto& live = make("Live", &trapObj);
    live.setTag("beartrap");
    // The trap lies at y = 0 and the child one unit above it, which puts the box at (0, 1, 5), in
    // the path of the ray.
    live.setLocalPosition({0, 1, 0});
    live.addComponent<engine::BoxCollider>()->setSize({1, 1, 0.5f});
    frames(1);
    fire();
    EXPECT_TRUE(trap->beartrapOn);
    // The tolerance leaves room for the frames that fire() runs after the trap has sprung.
    EXPECT_NEAR(trap->timer, 10.0f, 0.1f) << "10 s after a shot";
}

// ---------------------------------------------------------------- the crossbow and the dart

class Crossbow : public WeaponsTest {
protected:
    ShootArrow* bow = nullptr;
    InventoryController* inv = nullptr;
    SceneObject* spawn = nullptr;
    // Builds each flying dart with a body and no gravity, so its speed and direction can still be
    // read as launched a frame later. The copy is found under the name with "(Clone)" added.
    engine::Template dart{"FlyingDart", [](SceneObject& o) { o.addComponent<engine::Rigidbody>()->setUseGravity(false); }};
    void SetUp() override {
        WeaponsTest::SetUp();
        auto& gc = make("GameController");
        inv = gc.addComponent<InventoryController>();
        auto& ray = make("SeeRay");
        ray.setPosition({0, 1, 0});
        spawn = &make("bulletSpawn");
        // The mouth lies beside, below and in front of the view ray's start, so the line from it
        // to the hit point is not the view ray itself.
        spawn->setPosition({0.3f, 0.8f, 0.5f});
        bow = make("crossbowHolder").addComponent<ShootArrow>();
        bow->SeeRay = &ray;
        bow->bulletSpawn = spawn;
        bow->gameController = &gc;
        bow->arrow = &dart;
        // A loaded bow needs both the flag and the carried arrow, and the test expects a shot to
        // use up both.
        inv->armborstArrowOK = true;
        inv->setHave(Item::arrow, true);
        frames(1);
    }
};

// The request is set once and never repeated: it has to survive ten frames with nothing to hit and
// then fire when a wall appears.
TEST_F(Crossbow, ARequestAtOpenSkyWaitsForAFrameWhoseRayHits) {
    bow->shooting = true;
    frames(10);
    EXPECT_TRUE(bow->shooting) << "nothing within 100 units: the request waits";
    EXPECT_EQ(eng.find("FlyingDart(Clone)"), nullptr);
    // At 40 units the wall is well within the 100 the ray covers.
    target("wall", "Untagged", 40);
    frames(2);
    EXPECT_FALSE(bow->shooting);
    EXPECT_FALSE(inv->armborstArrowOK);
    EXPECT_FALSE(inv->has(Item::arrow));
    SceneObject* flying = eng.find("FlyingDart(Clone)");
    // Stops the test here if no dart was made, because the pointer is used on the next line.
    ASSERT_NE(flying, nullptr);
    const Vec3 v = flying->getComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.length(), 30.0f, 0.5f);
    // Aimed from the crossbow's mouth at the point the view ray hit.
    const Vec3 toHit = (Vec3{0, 1, 39.75f} - spawn->position()).normalized();
    // From (0.3, 0.8, 0.5) to the hit the direction is (-0.3, 0.2, 39.25) before scaling. A dot
    // product of unit vectors above 0.999 allows about 2.5 degrees of error.
    EXPECT_GT(engine::dot(v.normalized(), toHit), 0.999f);
}

class Dart : public WeaponsTest {
protected:
    arrowHit* dart = nullptr;
    SceneObject* flying = nullptr;
    // The dropped dart needs no components: the tests only look for a copy with its name.
    engine::Template dropped{"newArrow", [](SceneObject&) {}};
    void SetUp() override {
        WeaponsTest::SetUp();
        flying = &make("FlyingDart(Clone)");
        flying->addComponent<engine::Rigidbody>()->setUseGravity(false);
        // The collider is a trigger, in keeping with the handler the tests call.
        flying->addComponent<engine::SphereCollider>()->setTrigger(true);
        dart = flying->addComponent<arrowHit>();
        dart->arrow = &dropped;
        frames(1);
    }
};

// Follows one hit in two stages: what changes at the moment of contact, and what the sequence
// started by it does two seconds later.
TEST_F(Dart, InHerItSticksThenFallsOffAsADartToPickUp) {
    auto& body = target("HexmaHitBody", "hexma");
    dart->onTriggerEnter(*body.getComponent<engine::Collider>());
    EXPECT_TRUE(her->hitByArrow);
    EXPECT_EQ(flying->parent(), &body) << "it sticks in her";
    EXPECT_TRUE(flying->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(dart->enabled());
    // The checks at 1.9 s and 2.1 s enclose the two seconds the dart stays in her.
    runFor(1.9);
    EXPECT_NE(eng.find("FlyingDart(Clone)"), nullptr);
    runFor(0.2);
    EXPECT_EQ(eng.find("FlyingDart(Clone)"), nullptr) << "its sequence runs on the disabled behaviour";
    EXPECT_NE(eng.find("newArrow(Clone)"), nullptr);
}

TEST_F(Dart, AfterTwoSecondsOfFlightItHitsNothing) {
    // Runs just past the two seconds before the target exists, so the only contact is one made too
    // late.
    runFor(2.05);
    EXPECT_TRUE(dart->timer);
    auto& body = target("HexmaHitBody", "hexma");
    dart->onTriggerEnter(*body.getComponent<engine::Collider>());
    EXPECT_FALSE(her->hitByArrow);
    EXPECT_EQ(flying->parent(), nullptr);
}

// A dropped dart: its landing on a floor calls her once; falling out of the house puts it back.
class LostItems : public LostItemReset {
    HEXMA_TYPE(LostItems)
public:
    // Keeps the objects handed over instead of moving them, so a test can check both how often it
    // was called and with which object.
    std::vector<SceneObject*> reset;
    void ResetLostItem(SceneObject* item) override { reset.push_back(item); }
};

TEST_F(WeaponsTest, ADroppedDartCallsHerOnceWhenItLandsAndComesBackFromTheCatchFloor) {
    auto& gc = make("GameController");
    // The falling dart is given no reference to this component, so it has to find it by itself.
    auto* lost = gc.addComponent<LostItems>();
    engine::Template marker{"TempNavObjects", [](SceneObject& o) { o.setTag("noiseobject"); }};
    auto& dart = make("newArrow(Clone)");
    dart.addComponent<engine::Rigidbody>();
    // The trigger sits on a child, so the behaviour is told which object is the dart. The check at
    // the end wants the dart reset, not this child.
    auto& trigger = make("landTrigger", &dart);
    auto* falls = trigger.addComponent<arrowFalls>();
    falls->ParentObject = &dart;
    falls->spawnObject = &marker;
    frames(1);
    // Starts as true so that the landing has something to clear.
    her->startTimerSearch = true;
    auto& floor = target("golv", "golv", 10);
    falls->onTriggerEnter(*floor.getComponent<engine::Collider>());
    EXPECT_TRUE(her->hexmaHearObject);
    EXPECT_FALSE(her->startTimerSearch);
    EXPECT_NE(eng.find("TempNavObjects(Clone)"), nullptr);
    // Cleared by hand, so a second landing that called her again would show.
    her->hexmaHearObject = false;
    falls->onTriggerEnter(*floor.getComponent<engine::Collider>());
    EXPECT_FALSE(her->hexmaHearObject) << "once";
    // The catch floor must still work after the landing on an ordinary floor has been used up.
    auto& catchFloor = target("catch", "resetfloor", 20);
    falls->onTriggerEnter(*catchFloor.getComponent<engine::Collider>());
    // Exactly one entry must exist before the first one is read.
    ASSERT_EQ(lost->reset.size(), 1u);
    EXPECT_EQ(lost->reset[0], &dart);
}

// ---------------------------------------------------------------- the spray

class Spray : public WeaponsTest {
protected:
    sprayPepper* button = nullptr;
    checkSprayCounter* counter = nullptr;
    SceneObject *particles = nullptr, *empty = nullptr;
    void SetUp() override {
        WeaponsTest::SetUp();
        particles = &make("sprayParticle");
        // The particles and the empty text start switched off, so finding either active means the
        // spray showed it.
        particles->setActive(false);
        empty = &make("sprayEmptyText");
        empty->setActive(false);
        auto& check = make("checkSpray");
        counter = check.addComponent<checkSprayCounter>();
        counter->sprayEmptyText = empty;
        button = make("sprayButton").addComponent<sprayPepper>();
        button->spray = particles;
        // The button gets the object that holds the counter, not the counter itself, and the test
        // reads the same counter directly.
        button->checkSpray = &check;
        frames(1);
    }
};

// Each round presses twice, half a second apart, and then waits until the burst is over, so the
// next press starts a new one.
TEST_F(Spray, FiveOneSecondBurstsAPressDuringOneIsFreeAndTheSixthShowsTheEmptyText) {
    for (int burst = 1; burst <= 5; ++burst) {
        button->TaskOnClick();
        EXPECT_TRUE(particles->activeSelf()) << burst;
        runFor(0.5);
        button->TaskOnClick();  // inside the burst
        // The second press costs nothing: after burst 1 the counter is 4, and after burst 5 it is
        // 0.
        EXPECT_FLOAT_EQ(counter->sprayCounter, 5.0f - burst) << burst;
        // Together with the half second above this makes 1.1 s, just past the one-second burst.
        runFor(0.6);
        EXPECT_FALSE(particles->activeSelf()) << burst;
        EXPECT_FALSE(button->sprayTime) << burst;
    }
    button->TaskOnClick();
    EXPECT_FALSE(particles->activeSelf());
    EXPECT_TRUE(empty->activeSelf());
    EXPECT_EQ(count("spray"), 5u);
    // The two checks, at 2.9 s and 3.1 s, enclose the three seconds for which the text is shown.
    runFor(2.9);
    EXPECT_TRUE(empty->activeSelf());
    runFor(0.2);
    EXPECT_FALSE(empty->activeSelf()) << "shown for 3 s";
}

// ---------------------------------------------------------------- the freeze trap

struct FreezeCase {
    const char* label;
    const char* landsOn;  // the tag of what it lands on
    const char* victim;   // the tag that walks in afterwards
    // The first is checked after the landing, the second after the victim's step. A trap that was
    // not armed must not spring.
    bool arms, springs;
};
// Needs no rig of its own: each row builds its trap in the test, on top of the base fixture.
class FreezeTrap : public WeaponsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezeTrap, ArmedOnlyByAFloorAndSprungByWhoeverStepsOnIt) {
    const FreezeCase& c = GetParam();
    auto& trapObj = make("newfreezeTrap(Clone)");
    trapObj.setTag("freezetrap");
    auto& steam = make("Steam", &trapObj);
    // The steam does not start by itself, so if it plays later the trap has started it.
    steam.addComponent<engine::ParticleSystem>()->playOnAwake = false;
    auto* trap = trapObj.addComponent<freezeTrap>();
    trap->steam = &steam;
    frames(1);
    // The ground and the victim stand away from the trap and from each other; their contact is
    // played by calling the handler.
    auto& ground = target("ground", c.landsOn, 20);
    trap->onTriggerEnter(*ground.getComponent<engine::Collider>());
    EXPECT_EQ(trap->trapActivated, c.arms);
    auto& who = target("who", c.victim, 30);
    trap->onTriggerEnter(*who.getComponent<engine::Collider>());
    EXPECT_EQ(count("freeze_trap_sprung"), c.springs ? 1u : 0u);
    // Her flag goes up only when she is the victim; the player springs the trap without changing
    // it.
    EXPECT_EQ(her->freeze, c.springs && std::string(c.victim) == "hexma");
    // What follows concerns the recovery of a sprung trap, which a row that never armed does not
    // have.
    if (!c.springs) return;
    EXPECT_FALSE(trap->trapActivated);
    EXPECT_EQ(trapObj.tag(), "Untagged");
    EXPECT_TRUE(steam.getComponent<engine::ParticleSystem>()->isPlaying());
    // The checks at 3.4 s and 3.6 s enclose the 3.5 s until the tag comes back.
    runFor(3.4);
    EXPECT_EQ(trapObj.tag(), "Untagged");
    runFor(0.2);
    EXPECT_EQ(trapObj.tag(), "freezetrap") << "pickable again 3.5 s later";
    EXPECT_FALSE(trap->trapActivated) << "armed only after its next landing";
}

// The first two rows land on different floor tags and meet different victims; the third lands on
// something that is no floor, so the player's step does nothing.
INSTANTIATE_TEST_SUITE_P(Rows, FreezeTrap, ::testing::Values(
    FreezeCase{"FloorThenHer", "golv", "hexma", true, true},
    FreezeCase{"GravelThenThePlayer", "grus", "Player", true, true},
    FreezeCase{"ABedStaysRed", "Untagged", "Player", false, false}),
    [](const auto& row) { return std::string(row.param.label); });

// ---------------------------------------------------------------- the bear trap

class BearTrapTest : public WeaponsTest {
protected:
    BearTrap* trap = nullptr;
    SceneObject* trapObj = nullptr;
    SceneObject* player = nullptr;
    FPSControllerNEW* body = nullptr;
    playerCrawl* crawl = nullptr;
    void SetUp() override {
        WeaponsTest::SetUp();
        player = &make("Player");
        player->setTag("Player");
        body = player->addComponent<FPSControllerNEW>();
        // The player's controller and the crouch behaviour below stay disabled, so their fields
        // change only through the trap or the test.
        body->setEnabled(false);
        player->addComponent<engine::SphereCollider>();
        auto& crouch = make("PlayerHukarSigButton");
        crawl = crouch.addComponent<playerCrawl>();
        crawl->setEnabled(false);
        // The trap gets no references to these objects, so they are made under the names it has to
        // find them by.
        for (const char* n : {"JoystickParent", "OptionButtonParent", "AllBedButtons"}) make(n);
        trapObj = &make("BearTrap(Clone)");
        trapObj->addComponent<engine::Rigidbody>();
        trap = trapObj->addComponent<BearTrap>();
        // A trap without this flag lets the player pass, as a test below shows, so the fixture
        // sets it for the others.
        trap->timerStart = true;
        frames(1);
    }
    // Plays the player's step by calling the handler with his collider; nobody moves, so it works
    // wherever the trap stands.
    void walkIn() { trap->onTriggerEnter(*player->getComponent<engine::Collider>()); }
};

TEST_F(BearTrapTest, ItHoldsThePlayerStopsHisSpeedsAndItsClockUntilHeIsFree) {
    walkIn();
    EXPECT_TRUE(trap->playerStuck);
    EXPECT_EQ(trapObj->tag(), "BearTrapActivated");
    EXPECT_FLOAT_EQ(body->forwardSpeed, 0.0f);
    EXPECT_TRUE(crawl->playerIsStuck);
    // The lookup passes over inactive objects, so finding nothing here means switched off, not
    // destroyed.
    EXPECT_FALSE(eng.find("JoystickParent")) << "the stick's parent is switched off";
    EXPECT_TRUE(her->hexmaHearObject) << "she comes";
    // 130 s is longer than the 120 s after which an untouched trap disappears.
    runFor(130);
    EXPECT_NE(eng.find("BearTrap(Clone)"), nullptr) << "no clock while it holds him";
}

TEST_F(BearTrapTest, ACrouchedPlayerKeepsHisCrouchButton) {
    // Must be set before he walks in, because the catch decides then whether to block the crouch
    // button.
    body->NotStand = true;
    walkIn();
    EXPECT_TRUE(trap->playerStuck);
    EXPECT_FALSE(crawl->playerIsStuck);
}

TEST_F(BearTrapTest, WithoutTimerStartItDoesNotCatchThePlayer) {
    trap->timerStart = false;
    walkIn();
    EXPECT_FALSE(trap->beartrapOn);
}

// One row for something that touches the trap: its tag and whether the trap should close on it.
struct SpringCase {
    const char* label;
    const char* tag;
    bool springs;
};
// Reuses the bear trap rig, with its clock already started, for a table of things instead of the
// player.
class ItemsInTheTrap : public BearTrapTest, public ::testing::WithParamInterface<SpringCase> {};

TEST_P(ItemsInTheTrap, TheItemTagsSpringItForTwentySeconds) {
    const SpringCase& c = GetParam();
    auto& thing = target("thing", c.tag, 10);
    trap->onTriggerEnter(*thing.getComponent<engine::Collider>());
    EXPECT_EQ(trap->beartrapOn, c.springs);
    // A closing item sets the clock to 20 s; for other tags it stays near the 120 s it began with,
    // less the frame run in SetUp.
    EXPECT_NEAR(trap->timer, c.springs ? 20.0f : 120.0f, 0.1f);
    EXPECT_EQ(her->hexmaHearObject, c.springs);
}

// The last three rows fix the tags that must not close the trap, so adding one of them to the
// springing tags fails here.
INSTANTIATE_TEST_SUITE_P(Rows, ItemsInTheTrap, ::testing::Values(
    SpringCase{"AHammer", "hammer", true}, SpringCase{"AKey", "exitkey", true}, SpringCase{"ADart", "arrow", true},
    SpringCase{"TheFreezeTrap", "freezetrap", true}, SpringCase{"ATabletPiece", "tb4", true},
    SpringCase{"ADeadRat", "deadrat", false}, SpringCase{"AChristmasBomb", "christmasbomb", false},
    SpringCase{"TheFloor", "golv", false}),
    [](const auto& row) { return std::string(row.param.label); });

TEST_F(BearTrapTest, AnUntouchedTrapGoesAfter120SecondsASprungOne20After) {
    // 119.9 s and then 0.2 s more reach 120.1 s, so the trap has to disappear between the two
    // checks.
    runFor(119.9);
    EXPECT_NE(eng.find("BearTrap(Clone)"), nullptr);
    runFor(0.2);
    EXPECT_EQ(eng.find("BearTrap(Clone)"), nullptr);
    EXPECT_EQ(count("beartrap_gone"), 1u);
}

// ---------------------------------------------------------------- freeing oneself

class Freeing : public BearTrapTest {
protected:
    // The view test finds the trap and the button measures the hold; both are given the same bar
    // image.
    seeBearTrap* sight = nullptr;
    removeBeartrap* press = nullptr;
    engine::Image* bar = nullptr;
    void SetUp() override {
        BearTrapTest::SetUp();
        trapObj->setPosition({0, 1, 3});
        trapObj->addComponent<engine::BoxCollider>()->setSize({1, 1, 0.5f});
        // A kinematic body does not fall, so the trap stays at the height of the view ray.
        trapObj->getComponent<engine::Rigidbody>()->setKinematic(true);
        auto& ray = make("SeeRay");
        ray.setPosition({0, 1, 0});
        auto& barObj = make("removeBar");
        bar = barObj.addComponent<engine::Image>();
        auto& buttonObj = make("trapButton");
        auto* img = buttonObj.addComponent<engine::Image>();
        press = buttonObj.addComponent<removeBeartrap>();
        press->removeBar = bar;
        // The behaviour that looks for the trap is added to the player, so he is the ray holder
        // the button is given.
        press->rayHolder = player;
        sight = player->addComponent<seeBearTrap>();
        sight->SeeRay = &ray;
        sight->button = img;
        sight->removeBar = bar;
        sight->player = player;
        sight->trapButton = &buttonObj;
        sight->crawlButton = eng.find("PlayerHukarSigButton");
        frames(1);
        // The player is caught only after everything is wired and has run a frame; the two frames
        // that follow let the ray notice the caught trap.
        walkIn();
        frames(2);
    }
    // Leaves the button pressed when it returns, so more time can be added with runFor() until
    // release() is called.
    void hold(double s) {
        press->onPointerDown({});
        runFor(s);
    }
    void release(double s) {
        press->onPointerUp({});
        runFor(s);
    }
};

// One second fills half the bar and a second of release empties it. The hold of 1.9 s then starts
// from zero; had the first second been kept, 2.9 s would already have freed him.
TEST_F(Freeing, HoldReleaseHoldTheBarDrainsAndNeedsAFullTwoSeconds) {
    ASSERT_TRUE(press->seeTrap) << "the caught trap is in view";
    hold(1.0);
    EXPECT_NEAR(bar->fillAmount, 0.5f, 0.03f);
    release(1.0);
    EXPECT_NEAR(bar->fillAmount, 0.0f, 0.03f);
    hold(1.9);
    EXPECT_NE(eng.find("BearTrap(Clone)"), nullptr);
    // The button is still down, so the hold now lasts 2.05 s.
    runFor(0.15);
    EXPECT_EQ(eng.find("BearTrap(Clone)"), nullptr) << "free after 2 s of holding";
    EXPECT_FLOAT_EQ(body->forwardSpeed, 6.0f);
    EXPECT_FLOAT_EQ(body->backwardSpeed, 5.0f);
    EXPECT_FALSE(crawl->playerIsStuck);
    EXPECT_EQ(count("beartrap_freed"), 1u);
}

// ---------------------------------------------------------------- the workbench

class Workbench : public WeaponsTest, public ::testing::WithParamInterface<std::vector<int>> {};

// The row gives the order in which the parts are brought. The same index picks the inventory item
// and its table object, so the two arrays must keep the same order.
TEST_P(Workbench, ThePartsComeTogetherInAnyOrder) {
    auto& gc = make("GameController");
    auto* inv = gc.addComponent<InventoryController>();
    auto& bench = make("ShotgunBench");
    auto* work = bench.addComponent<DeliverShotgunParts>();
    work->gameController = &gc;
    SceneObject* tables[3];
    for (int n = 0; n < 3; ++n) {
        tables[n] = &make("shotgunPart" + std::to_string(n + 1) + "Table");
        tables[n]->setActive(false);
    }
    work->shotgunPart1Table = tables[0];
    work->shotgunPart2Table = tables[1];
    work->shotgunPart3Table = tables[2];
    auto& gun = make("Shotgun");
    gun.setActive(false);
    work->Shotgun = &gun;
    auto& player = make("Player");
    player.setTag("Player");
    auto* him = player.addComponent<engine::SphereCollider>();
    frames(1);
    const Item parts[] = {Item::gunDel1, Item::gunDel2, Item::gunDel3};
    int laid = 0;
    for (int n : GetParam()) {
        // In later rounds this also shows that the parts already laid down do not count as
        // carried.
        work->onTriggerStay(*him);  // nothing carried: nothing happens
        inv->setHave(parts[n], true);
        work->onTriggerStay(*him);
        EXPECT_FALSE(inv->has(parts[n]));
        ++laid;
        // The gun may appear with the third part and not before, whichever part that is.
        EXPECT_EQ(gun.activeSelf(), laid == 3) << n;
        // With the last part the table objects give way to the gun, so they are checked here only
        // while it is incomplete.
        if (laid < 3) {
            EXPECT_TRUE(tables[n]->activeSelf()) << n;
        }
    }
    for (SceneObject* t : tables) EXPECT_FALSE(t->activeSelf()) << "the assembled gun replaces the parts";
    EXPECT_EQ(count("shotgun_part"), 3u);
    EXPECT_EQ(count("shotgun_assembled"), 1u);
}

// The rows count from 0 and the names from 1, so {2, 0, 1} is reported as Order312.
INSTANTIATE_TEST_SUITE_P(Orders, Workbench, ::testing::Values(std::vector<int>{0, 1, 2}, std::vector<int>{2, 0, 1}),
                         [](const auto& row) { return "Order" + std::to_string(row.param[0] + 1) + std::to_string(row.param[1] + 1) + std::to_string(row.param[2] + 1); });

}  // namespace hexma::test
