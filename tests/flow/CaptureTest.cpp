// Captures and the end of a day: flag precedence, overlapping instances, the end-of-day guard,
// the reset table, hosting on "GameController", the Hexma's respawn and the lost-item returns.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/physics/Rigidbody.h"
#include "flow/LostItemResetManager.h"
#include "flow/endDay.h"
#include "flow/hexmaRestart.h"
#include "flow/playerCaught.h"
#include "player/HidingPlaces.h"
#include "tests/flow/DayCycleFixture.h"
#include "utilities/SettingsKeys.h"

namespace hexma::test {
namespace {

class CaptureTest : public DayCycleTest {
protected:
    endDay* ender = nullptr;
    playerCaught* caught = nullptr;

    // The day-cycle house with the capture and end-of-day behaviours wired into it.
    void buildCaptureHouse() {
        buildHouse(10.0f);
        // The Hexma's brain as the reset finds it: every flag it clears starts set.
        for (bool EnemyAIHexma::*f : kHexmaResetFlags) brain->*f = true;
        brain->dontHitPlayer = false;
        body->ragdollIsHere = body->playerCaught = body->playerLandHard = true;
        caught = player->addComponent<playerCaught>();
        caught->player = player;
        caught->hexma = hexma;
        caught->gameController = controller;
        caught->footstepScriptHolder = playerCam;
        caught->joystick = joystick;

        ender = controller->addComponent<endDay>();
        ender->gameController = controller;
        ender->daysCountHolder = controller;
        ender->Player = player;
        ender->Hexma = hexma;
        ender->joystick = joystick;
        ender->playerCam = playerCam;
        ender->blackScreenTexture = blackScreen;
        ender->playerInBedCam = day->playerInBed;
        Obj& start = make("PlayerStartPos");
        start.setPosition({7, 0.1f, 7});
        ender->PlayerStartPos = &start;
    }

    // Runs the game to the first hand-over of control.
    void toControl() { ASSERT_TRUE(secondsUntilControl(60).has_value()); }

    static constexpr bool EnemyAIHexma::*kHexmaResetFlags[] = {
        &EnemyAIHexma::playerGetCaught,   &EnemyAIHexma::attackingPlayer,     &EnemyAIHexma::huntPlayer,
        &EnemyAIHexma::playerFallDeath,   &EnemyAIHexma::dontHitPlayer,       &EnemyAIHexma::playerInHole,
        &EnemyAIHexma::spiderIsDead,      &EnemyAIHexma::hitByPepper,         &EnemyAIHexma::hitByPepperStart,
        &EnemyAIHexma::hexmaPepperReact,  &EnemyAIHexma::HexmaGonnaSmack,     &EnemyAIHexma::hexmaStandBesideCar,
        &EnemyAIHexma::hexmaIsFollow};
};

TEST_F(CaptureTest, FlagPrecedenceChoosesTheSequence) {
    struct Row { bool hexma, spider, explode, fall, mom; std::vector<std::string> kinds; };
    const Row rows[] = {
        {true, false, false, false, false, {"hexmaTakePlayer"}},
        {true, true, false, false, false, {}},  // both held: neither of the two starts
        {false, true, false, false, false, {"spiderBitePlayer"}},
        {false, false, true, false, false, {"explodingPlayer"}},
        {true, false, true, false, false, {}},
        {false, false, false, true, false, {"playerFallDead"}},
        {true, false, false, true, false, {"hexmaTakePlayer"}},
        {false, false, true, true, false, {"explodingPlayer", "playerFallDead"}},
        {true, false, false, false, true, {"hexmaTakePlayer", "momSpiderEat"}},
        {false, false, true, false, true, {"explodingPlayer"}},  // the mother spider yields only to an explosion
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.hexma << r.spider << r.explode << r.fall << r.mom);
        eng.unloadScene();
        engine::Trace::captureToMemory();
        buildCaptureHouse();
        toControl();
        caught->hexmaTakePlayer = r.hexma;
        caught->spiderBitePlayer = r.spider;
        caught->explodingPlayer = r.explode;
        caught->playerFallDead = r.fall;
        caught->momSpiderEat = r.mom;
        frames(1);
        std::vector<std::string> kinds;
        for (const auto& l : traced("capture")) kinds.push_back(l.substr(l.find("\"kind\":\"") + 8, l.rfind('"') - l.find("\"kind\":\"") - 8));
        EXPECT_EQ(kinds, r.kinds);
        // Every sequence except her catch and the mother spider tells her not to hit.
        const bool dontHit = (r.spider && !r.hexma && !r.explode) || (r.explode && !r.hexma && !r.spider) ||
                             (r.fall && !r.hexma && !r.spider);
        EXPECT_EQ(brain->dontHitPlayer, dontHit);
    }
}

TEST_F(CaptureTest, HeldFlagStartsAnInstancePerFrameAndOneEndOfDay) {
    buildCaptureHouse();
    toControl();
    // Her eye a quarter turn to the side: every frame turns the view by speed x frame time, and
    // every new instance of her capture once more, at its start.
    Obj& eye = make("hexmaEye");
    eye.setPosition({10, 0, 0});
    Obj& view = make("playerEye");
    caught->hexmaEye = &eye;
    caught->playerEye = &view;
    caught->speed = 0.6f;
    caught->hexmaTakePlayer = true;
    frames(3);  // held for three frames: three instances take control
    const float turned = std::acos(std::clamp(view.forward().z, -1.0f, 1.0f));
    EXPECT_NEAR(turned, 6 * 0.6f / 60, 1e-4f) << "three frames of looking and three instances";
    EXPECT_EQ(traced("capture").size(), 1u);
    runFor(1.0);
    EXPECT_FALSE(caught->hexmaTakePlayer);
    EXPECT_EQ(traced("day_end").size(), 1u);
    runFor(8.0);
    EXPECT_EQ(traced("day_end").size(), 1u);
    EXPECT_EQ(StartNewDay::daysCounter, 2);
}

TEST_F(CaptureTest, TwoCapturesInOneSecondGiveOneEndOfDay) {
    buildCaptureHouse();
    toControl();
    caught->hexmaTakePlayer = true;
    runFor(0.5);
    caught->playerFallDead = true;  // a second capture before the first end of day is over
    runFor(0.4);
    EXPECT_EQ(traced("capture").size(), 2u);
    runFor(10.0);
    EXPECT_EQ(traced("day_end").size(), 1u);
    EXPECT_EQ(traced("day_started").size(), 2u);  // day 1 and day 2 only
}

TEST_F(CaptureTest, EndOfDayResetsTheListedFields) {
    buildCaptureHouse();
    toControl();
    body->setSpeeds(0, 0, 0);
    caught->soundPlaying = true;
    brain->seePlayer = true;  // not on the list: stays as it is
    brain->safeTimer = 5;     // her new waypoint order restarts it
    caught->hexmaTakePlayer = true;
    runFor(7.5);
    EXPECT_EQ(body->forwardSpeed, 6);
    EXPECT_EQ(body->backwardSpeed, 5);
    EXPECT_EQ(body->sidestepSpeed, 6);
    EXPECT_FALSE(body->ragdollIsHere);
    EXPECT_FALSE(body->playerCaught);
    EXPECT_FALSE(body->playerLandHard);
    for (size_t i = 0; i < std::size(kHexmaResetFlags); ++i) EXPECT_FALSE(brain->*kHexmaResetFlags[i]) << "flag " << i;
    EXPECT_TRUE(brain->seePlayer);
    EXPECT_FALSE(caught->soundPlaying);
    EXPECT_FALSE(brain->enabled());
    EXPECT_EQ(brain->safeTimer, 0) << "newNav gave her a fresh order";
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(player->position(), (engine::Vec3{7, 0.1f, 7}));
    EXPECT_FALSE(ender->enDayStart);
}

// A pull-out leaves the coffin's or the car's view rig on and its view object hidden; the end of
// day puts both back, so the morning has one camera and the next hiding there shows a view.
TEST_F(CaptureTest, EndOfDaySwitchesThePulledOutPlacesRigsOffAndShowsTheirViewsAgain) {
    buildCaptureHouse();
    auto add = [&](const char* name, HidingPlace* (*attach)(Obj&)) {
        Obj& button = make(name);
        HidingPlace* place = attach(button);
        place->underBed = &make(std::string(name) + "Rig");
        place->underBedCam = &make(std::string(name) + "View", place->underBed.get());
        return place;
    };
    HidingPlace* places[] = {
        add("CoffinButton1", [](Obj& o) -> HidingPlace* { return o.addComponent<coffinButton>(); }),
        add("CoffinButton2", [](Obj& o) -> HidingPlace* { return o.addComponent<coffinButtonBackyard>(); }),
        add("CarButton", [](Obj& o) -> HidingPlace* { return o.addComponent<insideCarButton>(); })};
    ender->coffinButton1 = &places[0]->object();
    ender->coffinButton2 = &places[1]->object();
    ender->carButton = &places[2]->object();
    toControl();
    for (HidingPlace* p : places) {  // as a pull-out leaves them
        p->PlayerHiding = true;
        p->underBed->setActive(true);
        p->underBedCam->setActive(false);
    }
    caught->hexmaTakePlayer = true;
    runFor(7.5);
    for (HidingPlace* p : places) {
        SCOPED_TRACE(p->place());
        EXPECT_FALSE(p->PlayerHiding);
        EXPECT_FALSE(p->underBed->activeSelf());
        EXPECT_TRUE(p->underBedCam->activeSelf());
        EXPECT_FALSE(p->object().activeSelf()) << "the button itself waits for its zone";
    }
}

TEST_F(CaptureTest, SequencesSurvivePlayerSwitchedOffAndNoCaptureBeforeControl) {
    buildCaptureHouse();
    toControl();
    caught->hexmaTakePlayer = true;
    runFor(0.5);
    player->setActive(false);  // the end of day switches the player off; here even earlier
    runFor(8.0);
    EXPECT_EQ(traced("day_end").size(), 1u);
    EXPECT_EQ(StartNewDay::daysCounter, 2);
    // Through the wake-up the player is off and her brain disabled: a raised flag starts nothing.
    caught->hexmaTakePlayer = true;
    runFor(5.0);
    EXPECT_FALSE(brain->enabled());
    EXPECT_EQ(traced("capture").size(), 1u);
}

TEST_F(CaptureTest, PaintingCompleteBeforeTheLastCaptureEarnsASixthDayThenTheGameOver) {
    // Captures by her, one a day, with the four pieces put in their frame on a given day (0: never).
    struct Row { int paintedOn; int days; bool plainDay5Title; };
    const Row rows[] = {
        {4, 6, true},   // complete before day 5: the plain day-5 title, then a sixth day
        {5, 6, false},  // complete on day 5: the last-day title was shown, still a sixth day
        {0, 5, false},  // never: the fifth capture ends the game
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("painted on day " + std::to_string(r.paintedOn));
        eng.unloadScene();
        engine::Trace::captureToMemory();
        buildCaptureHouse();
        toControl();
        // True at the next hand-over of control; false once the game over has left the house.
        auto nextMorningOrGameOver = [this, house = eng.sceneName()] {
            for (const double t0 = eng.time(); eng.time() - t0 < 60;) {
                frames(1);
                if (eng.sceneName() != house) return false;
                if (player->activeSelf()) return true;
            }
            return false;
        };
        bool lastDayTitleShown = false, day5TitleShown = false, day6TitleShown = false;
        for (int d = 1; d <= r.days; ++d) {
            SCOPED_TRACE("day " + std::to_string(d));
            ASSERT_EQ(StartNewDay::daysCounter, d);
            ASSERT_TRUE(traced("game_over").empty());
            if (d == r.paintedOn) day->tavelbit1 = day->tavelbit2 = day->tavelbit3 = day->tavelbit4 = true;
            frames(1);
            EXPECT_EQ(day->allaTavelbitarOnPlace, r.paintedOn && d >= r.paintedOn);
            // A title that has been shown is switched off; the others stay as the scene has them.
            lastDayTitleShown |= eng.find("day5LastDayText") == nullptr;
            day5TitleShown |= eng.find("day5Text") == nullptr;
            day6TitleShown |= eng.find("day6Text") == nullptr;
            caught->hexmaTakePlayer = true;
            runFor(1.0);
            ASSERT_EQ(traced("day_end").size(), static_cast<size_t>(d));
            if (d == r.days) break;
            runFor(6.5);  // the end of day puts the player back in bed
            ASSERT_FALSE(player->activeSelf());
            ASSERT_TRUE(nextMorningOrGameOver()) << "the game ended after day " << d;
        }
        EXPECT_EQ(lastDayTitleShown, !r.plainDay5Title);
        EXPECT_EQ(day5TitleShown, r.plainDay5Title);
        EXPECT_EQ(day6TitleShown, r.days == 6);
        runFor(10.0);
        std::vector<int> started, ended;
        for (const char* ev : {"day_started", "day_end"})
            for (const auto& l : traced(ev)) {
                const size_t at = l.find("\"day\":") + 6;
                (std::string(ev) == "day_started" ? started : ended).push_back(std::stoi(l.substr(at)));
            }
        std::vector<int> played(static_cast<size_t>(r.days));
        for (int i = 0; i < r.days; ++i) played[static_cast<size_t>(i)] = i + 1;
        EXPECT_EQ(ended, played);
        played.push_back(r.days + 1);  // the morning that turns into the game over
        EXPECT_EQ(started, played);
        EXPECT_EQ(traced("game_over").size(), 1u);
        EXPECT_EQ(traced("capture").size(), static_cast<size_t>(r.days));
        EXPECT_EQ(traced("control_granted").size(), static_cast<size_t>(r.days));
    }
}

TEST(HexmaRestartTest, CountdownsByDifficultyAndStartPointsAwayFromThePlayer) {
    engine::Engine eng;
    struct Row { int diff; float knockOut, shot; };
    const Row rows[] = {{0, 30, 60}, {1, 90, 120}, {2, 0, 30}, {3, 0, 15}, {4, -7, -7}};
    auto& o = eng.createObject("GameController");
    auto* r = o.addComponent<hexmaRestart>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.diff);
        eng.store().write(keys::DiffData, row.diff);
        r->timerCount = -7;
        r->setTime();
        EXPECT_EQ(r->timerCount, row.knockOut);
        r->timerCount = -7;
        r->setTime2();
        EXPECT_EQ(r->timerCount, row.shot);
    }
    engine::SceneObject* starts[4];
    engine::Ref<engine::SceneObject>* fields[] = {&r->HexmaStartPos1, &r->HexmaStartPos2, &r->HexmaStartPos3,
                                                  &r->HexmaStartPos4};
    for (int i = 0; i < 4; ++i) *fields[i] = starts[i] = &eng.createObject("HexmaStartPos" + std::to_string(i + 1));
    // Floor of each start point: 1 cellar, 2 upper floor, 3 ground floor, 4 side house.
    struct Floor { bool* flag; int own; };
    const Floor floors[] = {{&r->playerFloor_Cellar, 1}, {&r->playerFloor_2, 2}, {&r->playerFloor_1, 3},
                            {&r->playerFloor_SideHouse, 4}};
    for (const Floor& fl : floors) {
        r->playerFloor_1 = r->playerFloor_2 = r->playerFloor_Cellar = r->playerFloor_SideHouse = false;
        *fl.flag = true;
        for (int n = 1; n <= 4; ++n) {
            EXPECT_NE(r->startFor(n), starts[fl.own - 1]) << "drawn " << n << ", player on " << fl.own;
            EXPECT_EQ(r->startFor(n), starts[n == fl.own ? n % 4 : n - 1]);
        }
    }
}

TEST(HexmaRestartTest, HardKnockOutRespawnsOnTheNextFrame) {
    engine::Engine eng;
    eng.store().write(keys::DiffData, 2);
    auto& o = eng.createObject("GameController");
    auto* r = o.addComponent<hexmaRestart>();
    auto& her = eng.createObject("HexmaParent");
    auto& start = eng.createObject("HexmaStartPos");
    start.setPosition({5, 0, 5});
    r->Hexma = &her;
    r->HexmaStartPos1 = r->HexmaStartPos2 = r->HexmaStartPos3 = r->HexmaStartPos4 = &start;
    her.setActive(false);
    r->setTime();
    r->startTimer = true;
    eng.frame(1.0 / 60.0);
    EXPECT_FALSE(r->startTimer);
    EXPECT_TRUE(her.activeSelf());
    EXPECT_EQ(her.position(), (engine::Vec3{5, 0, 5}));
}

TEST(LostItemTest, ChanceRampAndReturnsAtRest) {
    engine::Engine eng;
    auto& o = eng.createObject("GameController");
    auto* lost = o.addComponent<LostItemResetManager>();
    const float expected[] = {0, 0, 25, 35, 45, 55, 65, 75, 75, 75};
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(lost->cellarChance(i + 1), expected[i]) << "reset " << i + 1;

    auto& well = eng.createObject("well");
    well.setPosition({1, 2, 3});
    auto& cellar = eng.createObject("cellar");
    cellar.setPosition({-9, -9, -9});
    auto& wellText = eng.createObject("wellText");
    wellText.setActive(false);
    lost->objectResetPosWell = &well;
    lost->objectResetPosSpiderCellar = &cellar;
    lost->objectResetToWellText = &wellText;
    auto& item = eng.createObject("vase");
    auto* body = item.addComponent<engine::Rigidbody>();
    for (int i = 0; i < 2; ++i) {  // the free resets always go to the well
        item.setPosition({0, -50, 0});
        body->setVelocity({0, -20, 0});
        lost->ResetLostItem(&item);
        EXPECT_EQ(item.position(), (engine::Vec3{1, 2, 3}));
        EXPECT_EQ(body->velocity(), (engine::Vec3{0, 0, 0}));
    }
    EXPECT_TRUE(wellText.activeSelf());
    lost->ResetLostItem(nullptr);
    EXPECT_EQ(lost->resets(), 2);
    lost->ResetCounter();
    EXPECT_EQ(lost->resets(), 0);
}

}  // namespace
}  // namespace hexma::test
