// Her search of a hiding place she saw the player use, the pull-out, and the sauna trap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemy/BedEyes.h"
#include "engine/anim/HeadLookAt.h"
#include "engine/core/Trace.h"
#include "engine/nav/NavObstacle.h"
#include "flow/Achievements.h"
#include "flow/playerCaughtUnderBed.h"
#include "player/BloodOverlays.h"
#include "tests/enemy/HexmaWorld.h"

namespace hexma::test {

using engine::SceneObject;
using engine::Vec3;

namespace {
// The car's state as the brain reads it by name, until the car exists.
class CarStandIn : public engine::Behaviour {
    // Registered under the name checkTheCar and not its own, since that is the name the brain
    // looks for.
    HEXMA_TYPE(checkTheCar)
public:
    bool carMoving = false, engineOn = false;
    void fields(engine::Fields& f) override {
        // The strings are the lookup keys, so they must stay exactly as the brain asks for them.
        f("carMoving", carMoving);
        f("engineOn", engineOn);
    }
};


// The blood-screen calls the catch sent to the game controller's overlays.
size_t hits() {
    // Only the start of a hit is counted. Other kinds and the later phases of the same hit are
    // left out, so one blow gives one. The match is on the text of the trace line, spaces
    // included.
    size_t n = 0;
    for (const std::string& l : events("blood"))
        if (l.find("\"kind\": \"hit\", \"phase\": \"start\"") != std::string::npos) ++n;
    return n;
}
}  // namespace

// The scene for the hiding places. hunting() brings her into a running chase, a test then sets the
// flags of one place, and the brain redirects her to that place's point, where timerBed counts her
// three seconds.
class SearchTest : public HexmaWorld {
protected:
    SceneObject* controller = nullptr;
    engine::HeadLookAt* headLook = nullptr;
    SceneObject *options = nullptr, *bedButtons = nullptr;

    // She stands in the south room hunting a player she sees; the places' standing points lie
    // within reach of her, the far one beyond.
    void hunting(int difficulty = 0) {
        engine::Trace::captureToMemory();
        build({0, 0, -4}, difficulty, {4, 0, -4});
        controller = &make("GameController");
        controller->addComponent<playerInBeartrap>();
        ai->gameController = controller;
        auto& bone = make("Head", hexma);
        headLook = bone.addComponent<engine::HeadLookAt>();
        ai->boneController = &bone;
        options = &make("optionButton");
        bedButtons = &make("AllBedButtons");
        ai->optionButton = options;
        ai->allBedButtons = bedButtons;
        ai->playerPos = cam;
        // Makes a named empty object at a position. The bed and coffin points lie about 2.24 m
        // from where she starts, just over the 2 m stopping distance checked for the bed, so she
        // has little way to go.
        auto point = [&](const char* name, Vec3 at) {
            auto& o = make(name);
            o.setPosition(at);
            return &o;
        };
        ai->bedtargetTemp1 = point("bedtargetTemp1", {-2, 0, -3});
        ai->bedtargetTemp2 = point("bedtargetTemp2", {-2, 0, -5});
        ai->coffintargetTemp4 = point("coffintargetTemp4", {2, 0, -3});
        ai->coffintargetTempBY = point("coffintargetTempBY", {2, 0, -5});
        ai->cartargetTemp = point("cartargetTemp", {-2, 0, -4});
        // The sight is set by hand, and the steps after it let the brain turn it into a hunt. The
        // searches below start from that state.
        ai->seePlayer = true;
        steps(3);
        // A failure here leaves only this helper; the calling test would carry on.
        ASSERT_TRUE(ai->hexmaIsFollow);
    }

    // Under bed 1 (2) with his eyes behaviour on its camera.
    bedEyes* underBed1() {
        auto& bedCam = make("BedCam1");
        auto* eyes = bedCam.addComponent<bedEyes>();
        ai->bedCam1 = &bedCam;
        ai->playerHidingUnderBed = ai->hidingUnderBed1 = true;
        player->setActive(false);
        return eyes;
    }
};

// Follows one search from start to finish through its three trace lines: go, stand and look. The
// three seconds run from the stand and not from the moment he hid, so the walk doesn't count.
TEST_F(SearchTest, SeenHidingUnderABedSheGoesToItsPointStandsAndLooksUnderItThreeSecondsLater) {
    hunting();
    auto* capture = controller->addComponent<playerCaughtUnderBed>();
    bedEyes* eyes = underBed1();
    steps(1);
    EXPECT_EQ(ai->target.get(), ai->bedtargetTemp1.get());
    EXPECT_FALSE(ai->seePlayer) << "a bed redirection forgets the sight";
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 2.0f);
    double stood = -1;
    // Ends at the look or after 6 s, whichever comes first, so a search that never gets there
    // fails the check below instead of hanging.
    for (int i = 0; i < 50 * 6 && !ai->hexmaLookUnderBed; ++i) {
        steps(1);
        // The second search line is the stand, and the time is taken only once.
        if (stood < 0 && !events("hexma_search").empty() && events("hexma_search").size() >= 2) stood = eng.time();
    }
    ASSERT_TRUE(ai->hexmaLookUnderBed);
    const auto search = events("hexma_search");
    ASSERT_EQ(search.size(), 3u);
    EXPECT_TRUE(has(search[0], "\"place\": \"bed1\", \"phase\": \"go\", \"target\": \"bedtargetTemp1\"")) << search[0];
    EXPECT_TRUE(has(search[1], "\"phase\": \"stand\""));
    EXPECT_TRUE(has(search[2], "\"phase\": \"look\""));
    EXPECT_NEAR(eng.time() - stood, 3.0, 0.05) << "three seconds at the spot";
    EXPECT_STREQ(ai->situation(), "searching");
    EXPECT_TRUE(eyes->lookAtHexma);
    EXPECT_FALSE(headLook->enabled()) << "the head look-at controller itself is off";
    EXPECT_FALSE(options->activeSelf());
    EXPECT_FALSE(bedButtons->activeSelf());
    EXPECT_FLOAT_EQ(ai->timerBed, 0.0f);
    // Two more seconds with him still under the bed. The look must not start the timer or the
    // capture again.
    steps(100);
    EXPECT_EQ(events("capture").size(), 1u) << "the under-bed capture starts exactly once";
    EXPECT_FLOAT_EQ(ai->timerBed, 0.0f);
    (void)capture;
}

// The first half hides him unseen, the second hides him in her sight but lets him leave early. No
// search line comes from the first half, which is why the second can wait for a count of 2.
TEST_F(SearchTest, UnseenHidingOrLeavingTheBedBeforeThreeSecondsMeansNoLook) {
    hunting();
    ai->seePlayer = false;
    underBed1();
    // Longer than the 8 s she follows on this difficulty, so the hunt has to end in this time.
    seconds(9);
    EXPECT_TRUE(events("hexma_search").empty()) << "she never saw him hide";
    EXPECT_FALSE(ai->hexmaLookUnderBed);
    EXPECT_FALSE(ai->hexmaIsFollow) << "the lose-sight timer ended the hunt";

    // Seen, she stands at the bed; he leaves at 2.9 s.
    ai->playerHidingUnderBed = ai->hidingUnderBed1 = false;
    player->setActive(true);
    // Sight has to be back before the hiding flags go up again, and the three steps give her time
    // to resume the hunt.
    ai->seePlayer = true;
    steps(3);
    ai->timerBed = 0;
    ai->playerHidingUnderBed = ai->hidingUnderBed1 = true;
    steps(1);
    ai->seePlayer = false;
    while (events("hexma_search").size() < 2) steps(1);
    // 2.85 * 50 is 142.5, cut to 142 steps, so he leaves at about 2.84 s. The second that follows
    // would carry her past 3 s if the timer kept running.
    steps(static_cast<int>(2.85 * 50));
    ai->playerHidingUnderBed = ai->hidingUnderBed1 = false;
    seconds(1);
    EXPECT_FALSE(ai->hexmaLookUnderBed);
    EXPECT_EQ(ai->target.get(), player) << "he is in no place: she follows him again";
}

struct LateRow { int difficulty; float howLong; };
class LateArrival : public SearchTest, public ::testing::WithParamInterface<LateRow> {};

// timerSee counts up to howLongFollow. On difficulty 0 it is set to 8 - 2.5 = 5.5 s, which leaves
// 2.5 s for the rest of the walk and the wait together, and the wait alone needs 3 s.
TEST_P(LateArrival, TheHuntEndsBeforeTheLookWhenSheReachesThePointTooLate) {
    const LateRow r = GetParam();
    hunting(r.difficulty);
    // Checks the row against the brain's own value first, as the timer below is worked out from
    // it.
    ASSERT_FLOAT_EQ(ai->howLongFollow, r.howLong);
    underBed1();
    steps(1);
    // She reaches the point 2.5 s before the hunt times out: too late for 3 s there.
    ai->timerSee = r.howLong - 2.5f;
    seconds(4);
    EXPECT_FALSE(ai->hexmaLookUnderBed);
    EXPECT_FALSE(ai->hexmaIsFollow);
    EXPECT_EQ(events("hexma_search").size(), 2u) << "go and stand, no look";
}
INSTANTIATE_TEST_SUITE_P(EveryDifficulty, LateArrival,
                         ::testing::Values(LateRow{1, 6}, LateRow{0, 8}, LateRow{2, 10}, LateRow{3, 12}));

// The pull-out: each place's point, view, lid and the hit 0.9 s later; without the hit only idle.
struct PullRow { const char* name; bool coffin, backyard, car, dontHit; float lid; };
class PullOut : public SearchTest, public ::testing::WithParamInterface<PullRow> {};

TEST_P(PullOut, BringsHimToThePlacesPointWithItsLidOpenAndHitsHimNineTenthsLater) {
    const PullRow r = GetParam();
    {
        hunting();
        // Selects the full pull-out. With this off, only the capture is asked for, as the next
        // test but one shows.
        ai->playerCaughtLastTime = true;
        ai->dontHitPlayer = r.dontHit;
        auto& pos = make("PlayerPos");
        pos.setPosition({1, 0, -6});
        auto& view = make("view");
        auto& lid = make("lid");
        auto& offSound = make("engineOffSound");
        auto& holder = make("ObjectHolder");
        // Both start inactive so that the checks after the pull-out can tell that it switched them
        // on.
        offSound.setActive(false);
        holder.setActive(false);
        ai->engineOffSound = &offSound;
        ai->ObjectHolder = &holder;
        if (r.coffin) {
            ai->PlayerCoffinPos = &pos;
            ai->coffinHead1 = &view;
            ai->coffinLock = &lid;
            ai->playerHidingInCoffin = ai->hidingInCoffin4 = true;
        } else if (r.backyard) {
            ai->PlayerCoffinBYPos = &pos;
            ai->coffinHead2 = &view;
            ai->coffinLockBY = &lid;
            ai->playerHidingInCoffinBackyard = ai->hidingInCoffinBY = true;
        } else {
            ai->PlayerCarPos = &pos;
            ai->carHead = &view;
            ai->playerHidingInCar = ai->hidingInCar = true;
            // Needed in the car rows, because her timer doesn't run unless she stands beside the
            // car.
            ai->hexmaStandBesideCar = true;
            ai->playerStartCar = true;
        }
        player->setActive(false);
        // One step with the sight still on lets her see where he hides. After that she no longer
        // needs to see him.
        steps(1);
        ai->seePlayer = false;
        auto* captures = player->getComponent<playerCaught>();
        while (events("pulled_out").empty() && eng.time() < 10) steps(1);
        ASSERT_EQ(events("pulled_out").size(), 1u);
        EXPECT_TRUE(player->activeSelf());
        EXPECT_LT(engine::distance(player->position(), pos.position()), 1e-4f);
        EXPECT_FALSE(view.activeSelf());
        // In the car rows the lid is never handed to the brain, so it must keep its starting
        // rotation.
        const engine::Quat want = r.car ? engine::Quat::identity() : engine::Quat::euler({r.lid, 0, 0});
        // Compares where the rotation sends the y axis and not the quaternions themselves, since q
        // and -q are the same turn. A vector along x would show nothing, because the lid turns
        // about that axis.
        EXPECT_LT((lid.localRotation() * Vec3{0, 1, 0} - want * Vec3{0, 1, 0}).length(), 1e-3f);
        EXPECT_EQ(has(events("pulled_out")[0], "\"lid\": null"), r.car);
        EXPECT_EQ(captures->hexmaTakePlayer, !r.dontHit);
        if (r.car && !r.dontHit) {
            EXPECT_FALSE(ai->playerStartCar);
            EXPECT_TRUE(offSound.activeSelf());
            EXPECT_TRUE(holder.activeSelf());
            EXPECT_FALSE(ai->hexmaStandBesideCar);
        }
        // 0.85 * 50 is cut to 42 steps, or 0.84 s, before the hit. The 5 steps below bring it to
        // 0.94 s, so the hit at 0.9 s falls between the two counts.
        steps(static_cast<int>(0.85 * 50));
        EXPECT_EQ(hits(), 0u);
        steps(5);
        EXPECT_EQ(hits(), r.dontHit ? 0u : 1u);
        if (r.car && !r.dontHit) {
            EXPECT_FALSE(offSound.activeSelf());
        }
        EXPECT_FLOAT_EQ(agent->speed, 0.0f);
    }
}
INSTANTIATE_TEST_SUITE_P(
    EachPlace, PullOut,
    ::testing::Values(PullRow{"house coffin", true, false, false, false, -153.846f},
                      PullRow{"backyard coffin", false, true, false, false, 165.669f},
                      PullRow{"car", false, false, true, false, 0},
                      PullRow{"house coffin without the hit", true, false, false, true, -153.846f},
                      PullRow{"car without the hit", false, false, true, true, 0}),
    [](const auto& row) {
        std::string n = row.param.name;
        // GoogleTest accepts no spaces in a test name, so "house coffin" becomes house_coffin.
        for (char& c : n) if (c == ' ') c = '_';
        return n;
    });


// Four seconds are more than the three she needs, so a timer still at 0 shows that it never
// started. The second half calls Playercaught() directly, without a search or a wait.
TEST_F(SearchTest, NotBesideTheCarHerTimerNeverRunsAndTheShortFormLeavesHimInside) {
    hunting();
    ai->playerHidingInCar = ai->hidingInCar = true;
    player->setActive(false);
    steps(1);
    ai->seePlayer = false;
    seconds(4);
    EXPECT_FLOAT_EQ(ai->timerBed, 0.0f);
    EXPECT_TRUE(events("pulled_out").empty());

    // The short form (the scene switch off) only asks for the capture: he stays in the coffin.
    ai->playerHidingInCar = ai->hidingInCar = false;
    ai->playerHidingInCoffin = ai->hidingInCoffin4 = true;
    ai->playerCaughtLastTime = false;
    ai->Playercaught();
    steps(1);
    EXPECT_TRUE(player->getComponent<playerCaught>()->hexmaTakePlayer);
    EXPECT_FALSE(player->activeSelf());
}

TEST_F(SearchTest, ACarThatRollsKeepsHerTimerStillAndOneThatStandsLetsHerPullHimOut) {
    hunting();
    // Placed on the game controller, the object the brain was given in hunting().
    auto* car = controller->addComponent<CarStandIn>();
    car->carMoving = true;
    ai->playerCaughtLastTime = true;
    ai->PlayerCarPos = &make("PlayerCarPos");
    ai->playerHidingInCar = ai->hidingInCar = true;
    ai->hexmaStandBesideCar = true;
    player->setActive(false);
    steps(1);
    ai->seePlayer = false;
    seconds(4);
    EXPECT_FLOAT_EQ(ai->timerBed, 0.0f);
    EXPECT_TRUE(events("pulled_out").empty());
    car->carMoving = false;
    // The timer starts from 0 once the car stands, so 3.1 s are enough. Together with the 4 s of
    // rolling that makes 7.1 s without sight, still inside the 8 s hunt; a longer roll would end
    // the hunt first.
    seconds(3.1);
    EXPECT_EQ(events("pulled_out").size(), 1u);
}

// The sauna: heater x bar x freeze; the kill, the unlock and the release, by her timers.
struct SaunaRow { const char* name; bool heater, bar, freeze; float bastuTimer; float killedAt, unlockedAt; };
class Sauna : public SearchTest, public ::testing::WithParamInterface<SaunaRow> {
protected:
    SceneObject* door = nullptr;
    engine::NavObstacle* carv = nullptr;
    // Builds her alone in the locked sauna, without hunting() or a player in sight. It reads only
    // the switches and bastuTimer from the row; killedAt and unlockedAt are for the test to
    // compare with.
    void shutIn(const SaunaRow& r) {
        engine::Trace::captureToMemory();
        build({0, 0, -4});
        door = &make("bastuDoor");
        door->setTag("bastudoorLocked");
        carv = door->addComponent<engine::NavObstacle>();
        carv->carve = true;
        ai->bastuDoor = door;
        ai->bastuDoorCarv = carv;
        ai->bastuTimer = r.bastuTimer;
        ai->bastuDoorTimer = 20;
        ai->bastuswitchOn = r.heater;
        ai->bastuBomNere = r.bar;
        ai->freeze = r.freeze;
        ai->hexmaInBastu = true;
    }
};

// Two timers run side by side. bastuTimer needs heater and bar and ends in the kill;
// bastuDoorTimer needs the bar and ends in the unlock. In the second row both hold 20 s, and the
// kill must still come.
TEST_P(Sauna, KillsWithHeatAndBarHoldsWithTheBarAloneAndFreezeStopsBoth) {
    const SaunaRow r = GetParam();
    shutIn(r);
    double killed = -1, unlocked = -1, released = -1;
    const double t0 = eng.time();
    // 55 s covers the longest course, the unlock at 20 s and the release 30 s later, with 5 s to
    // spare. Each time is noted only on its first sight.
    for (int i = 0; i < 55 * 50; ++i) {
        steps(1);
        if (killed < 0 && ai->bastuKilled) killed = eng.time() - t0;
        if (unlocked < 0 && ai->bastuTimeOff) unlocked = eng.time() - t0;
        if (released < 0 && !events("sauna_released").empty()) released = eng.time() - t0;
    }
    if (r.killedAt > 0) {
        EXPECT_NEAR(killed, r.killedAt, 0.03);
        EXPECT_FALSE(ai->hexmaInBastu);
        EXPECT_STREQ(ai->situation(), "disabled");
        EXPECT_EQ(events("sauna_killed").size(), 1u);
    } else {
        EXPECT_LT(killed, 0);
    }
    if (r.unlockedAt > 0) {
        EXPECT_NEAR(unlocked, r.unlockedAt, 0.03);
        EXPECT_EQ(door->tag(), "innerdoorLocked") << "her door handling now opens it";
        EXPECT_FALSE(carv->carve);
        EXPECT_NEAR(released - unlocked, 30.0, 0.03);
    } else if (r.killedAt < 0) {
        EXPECT_LT(unlocked, 0);
        EXPECT_EQ(door->tag(), "bastudoorLocked");
    }
    if (!r.bar) {
        EXPECT_FLOAT_EQ(ai->bastuDoorTimer, 20) << "the bar up holds the door timer";
    }
    if (r.freeze) {
        // Both timers must still hold what shutIn() gave them, after 55 s.
        EXPECT_FLOAT_EQ(ai->bastuTimer, 15);
        EXPECT_FLOAT_EQ(ai->bastuDoorTimer, 20);
    }
}
INSTANTIATE_TEST_SUITE_P(
    HeaterBarFreeze, Sauna,
    ::testing::Values(SaunaRow{"heat_and_bar_after_a_morning", true, true, false, 15, 15, -1},
                      SaunaRow{"heat_and_bar_once_the_heater_was_switched_off", true, true, false, 20, 20, -1},
                      SaunaRow{"bar_alone_the_door_gives_way", false, true, false, 15, -1, 20},
                      SaunaRow{"heater_alone_nothing", true, false, false, 15, -1, -1},
                      SaunaRow{"frozen_both_timers_stop", true, true, true, 15, -1, -1}),
    [](const auto& row) { return std::string(row.param.name); });

// The door gave way and she opened it and walked out: it still opens 30 s after the unlock.
TEST_F(Sauna, TheReleaseComesThirtySecondsAfterTheUnlockAlsoOnceSheHasWalkedOut) {
    shutIn({"", false, true, false, 15, -1, 20});
    seconds(20.1);
    ASSERT_TRUE(ai->bastuTimeOff);
    ai->hexmaInBastu = false;
    // 20.1 + 29.5 = 49.6 s, just before the release due at 50 s. The 0.6 s below takes it past
    // that.
    seconds(29.5);
    EXPECT_TRUE(events("sauna_released").empty());
    seconds(0.6);
    EXPECT_EQ(events("sauna_released").size(), 1u);
    EXPECT_FALSE(ai->StartbastuSafeTimer);
}

TEST_F(Sauna, TheHeatAchievementComesWithTheFirstKillOnly) {
    int achievements = 0;
    // The reporter keeps a reference to the local count, so it must not outlive this test.
    setAchievementReporter([&](std::string_view id) { achievements += id == "achievement_heat_her_up"; });
    shutIn({"", true, true, false, 15, 15, -1});
    seconds(15.5);
    ASSERT_TRUE(ai->bastuKilled);
    // The kill took her out of the sauna and ran the timer down, so the flag, the timer and her
    // presence are all set anew. Heater and bar are still on, and a second kill follows without a
    // second report.
    ai->bastuKilled = false;  // a new day
    ai->bastuTimer = 15;
    ai->hexmaInBastu = true;
    seconds(15.5);
    ASSERT_TRUE(ai->bastuKilled);
    EXPECT_EQ(achievements, 1);
    setAchievementReporter({});
}

}  // namespace hexma::test
