// The Hexma's brain in the small test house: difficulty, waypoints, patrol, noise markers, the
// hunt, a held door and the catch request.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "tests/enemy/HexmaWorld.h"

namespace hexma::test {

using engine::Vec3;

TEST(EnemyDifficulty, TheTableSetsChaseValuesAndOtherValuesKeepTheScene) {
    struct Case { int diff; float follow, anim, howLong; };
    const Case cases[] = {{0, 3.8f, 1.9f, 8},  {1, 2.5f, 1.25f, 6}, {2, 5.0f, 2.5f, 10}, {3, 8.5f, 4.25f, 12},
                          {4, 3.8f, 1.9f, 8},  {5, 7, 7, 7},        {-1, 7, 7, 7}};
    for (const Case& c : cases) {
        EnemyAIHexma ai;
        // 7 appears in none of the rows for 0 to 4, so a value still at 7 after the call proves
        // that 5 and -1 left the fields alone.
        ai.hexmasFollowSpeed = ai.hexmasAnimFollowSpeed = ai.howLongFollow = 7;
        ai.applyDifficulty(c.diff);
        EXPECT_FLOAT_EQ(ai.hexmasFollowSpeed, c.follow) << c.diff;
        EXPECT_FLOAT_EQ(ai.hexmasAnimFollowSpeed, c.anim) << c.diff;
        EXPECT_FLOAT_EQ(ai.howLongFollow, c.howLong) << c.diff;
    }
}

// Waypoint k answers to the numbers 2k-1 and 2k, so 3 gives Nav2 and both 31 and 32 give Nav16.
// Outside 1 to 32 waypointFor returns null, and newNav must then leave the current target in
// place.
TEST_F(HexmaWorld, NumbersMapInPairsToWaypointsAndOutOfRangeKeepsTheTarget) {
    build({0, 0, -4});
    struct Case { float number; const char* waypoint; };
    const Case cases[] = {{1, "Nav1"}, {2, "Nav1"}, {3, "Nav2"}, {16, "Nav8"}, {31, "Nav16"}, {32, "Nav16"},
                          {0, nullptr}, {33, nullptr}, {-4, nullptr}};
    for (const Case& c : cases) {
        engine::SceneObject* wp = ai->waypointFor(c.number);
        if (!c.waypoint) {
            EXPECT_EQ(wp, nullptr) << c.number;
            // A known target is set first, so that the check after newNav can tell a kept target
            // from a replaced one.
            ai->target = eng.find("Nav5");
            ai->number = c.number;
            ai->newNav();
            EXPECT_EQ(ai->target.get(), eng.find("Nav5")) << c.number;
        } else {
            ASSERT_NE(wp, nullptr) << c.number;
            EXPECT_EQ(wp->name(), c.waypoint) << c.number;
        }
    }
    // The first frame picked a waypoint and set the walking values.
    ASSERT_TRUE(ai->target);
    EXPECT_EQ(ai->target->name().rfind("Nav", 0), 0u);
    EXPECT_FLOAT_EQ(agent->speed, 1.5f);
    EXPECT_FLOAT_EQ(ai->walkAnimSpeed, 0.75f);
}

TEST_F(HexmaWorld, SheWalksToTheWaypointWaitsTenSecondsThenGoesOn) {
    build({0, 0, -4});
    ai->number = 2;
    ai->newNav();  // Nav1
    // Negative means not arrived yet. The loop ends on the first step with waypointStop set, so
    // the waits below are measured from the arrival; 50 * 20 steps cap the walk at 20 seconds.
    double arrivedAt = -1;
    for (int i = 0; i < 50 * 20 && arrivedAt < 0; ++i) {
        steps(1);
        if (ai->waypointStop) arrivedAt = eng.time();
    }
    ASSERT_GE(arrivedAt, 0) << "never arrived";
    EXPECT_LT(engine::distance(hexma->position(), waypoint(1)), 5.0f);
    EXPECT_EQ(ai->target->name(), "Nav1");
    seconds(9.5);
    EXPECT_TRUE(ai->waypointStop) << "left before ten seconds";
    EXPECT_EQ(ai->target->name(), "Nav1");
    // 9.5 + 0.7 puts the clock at 10.2 s after arrival, just past the wait, so a restarted timer
    // is still well below 1.
    seconds(0.7);
    // The wait ended at 10 s: the timer restarted (a new waypoint within 5 units counts as reached at once).
    EXPECT_LT(ai->timer, 1.0f);
}

TEST_F(HexmaWorld, PracticeDoesNothingAtAll) {
    build({0, 0, -4}, 4);
    // Both triggers are raised by hand. With difficulty 4 neither may be acted on: no hunt starts,
    // and the hearing flag is still set afterwards because nothing consumed it.
    ai->seePlayer = true;
    ai->hexmaHearObject = true;
    const Vec3 start = hexma->position();
    seconds(3);
    EXPECT_FALSE(ai->huntPlayer);
    EXPECT_TRUE(ai->hexmaHearObject);
    EXPECT_EQ(ai->safeTimer, 0.0f);
    EXPECT_LT(engine::distance(hexma->position(), start), 1e-3f);
    EXPECT_FLOAT_EQ(ai->hexmasFollowSpeed, 3.8f);  // the first frame still ran
}

// Markers as a noise maker leaves them: the newest is "TempNavObjects(Clone)", tagged "noiseobject".
static engine::SceneObject& noise(engine::Engine& e, Vec3 at) {
    // The lookup by name must find only the newest marker, so the previous one is renamed before
    // the new one is created. Its tag stays, so a search by tag still returns both.
    if (auto* old = e.find("TempNavObjects(Clone)")) old->setName("TempNavObjects(Clone)Old");
    auto& m = e.createObject("TempNavObjects(Clone)");
    m.setTag("noiseobject");
    m.setPosition(at);
    return m;
}

TEST_F(HexmaWorld, ANoiseDrawsHerAtChaseSpeedToTheNewestMarkerThenSheLooksAroundAndForgetsIt) {
    build({0, 0, -4}, 3);
    auto& first = noise(eng, {-4, 0, -4});
    ai->hexmaHearObject = true;
    steps(2);
    EXPECT_EQ(ai->target.get(), &first);
    EXPECT_FLOAT_EQ(agent->speed, 8.5f);
    auto& second = noise(eng, {4, 0, -4});
    ai->hexmaHearObject = true;
    steps(2);
    EXPECT_EQ(ai->target.get(), &second) << "the newest marker wins";
    // Only the old marker left: she is sent to a waypoint instead.
    eng.destroy(&second);
    steps(1);
    ai->hexmaHearObject = true;
    // The remaining marker carries the "Old" name, so the lookup for the newest finds nothing and
    // the number decides: 5 belongs to the pair 5 and 6, which is Nav3.
    ai->number = 5;
    steps(1);
    EXPECT_EQ(ai->target->name(), "Nav3");

    // Arrival at a marker starts the look-around; after 8 s she walks on and the markers go.
    auto& third = noise(eng, {3, 0, -4});
    ai->hexmaHearObject = true;
    bool searched = false;
    for (int i = 0; i < 50 * 15 && !searched; ++i) {
        steps(1);
        searched = ai->startTimerSearch && ai->HexmaSearching;
    }
    ASSERT_TRUE(searched);
    EXPECT_EQ(ai->target.get(), &third);
    seconds(4);
    EXPECT_LT(engine::distance(hexma->position(), third.position()), 2.5f) << "she stays at the marker while looking";
    EXPECT_TRUE(ai->HexmaSearching);
    // 4 + 4.1 s ends just past the 8 s look-around, while the check before it falls in the middle.
    seconds(4.1);
    EXPECT_FALSE(ai->startTimerSearch);
    EXPECT_EQ(ai->target->name().rfind("Nav", 0), 0u);
    // The markers are checked one step after she has turned to a waypoint. The search goes by tag,
    // so it also covers the first marker, which was renamed long ago.
    steps(1);
    EXPECT_TRUE(eng.findAllWithTag("noiseobject").empty());
}

// Sees the player for a moment, loses him, and checks the chase lasts exactly howLongFollow.
static void chaseThenLoseSight(HexmaWorld& w, EnemyAIHexma& ai, engine::NavAgent& agent, engine::SceneObject& player,
                               float chaseSpeed, float howLong) {
    // Sight is set directly instead of relying on her eye, so the moment it is lost is exact and
    // howLong can be counted from there.
    ai.seePlayer = true;
    w.stepsPublic(3);
    EXPECT_TRUE(ai.huntPlayer);
    EXPECT_TRUE(ai.hexmaIsFollow);
    EXPECT_EQ(ai.target.get(), &player);
    EXPECT_FLOAT_EQ(agent.speed, chaseSpeed);
    ai.seePlayer = false;
    player.setPosition({-5, 0, -5});  // out of catch range
    // The two waits bracket the limit: with howLong 6 she must still follow at 5.9 s and have
    // given up at 6.1 s. The end of the chase must lead into the look-around, not straight back to
    // patrol.
    w.secondsPublic(howLong - 0.1);
    EXPECT_TRUE(ai.hexmaIsFollow) << "gave up early";
    w.secondsPublic(0.2);
    EXPECT_FALSE(ai.hexmaIsFollow);
    EXPECT_FALSE(ai.huntPlayer);
    EXPECT_TRUE(ai.startTimerSearch && ai.HexmaSearching);
}

TEST_F(HexmaWorld, OnEasySheChasesAtTwoAndAHalfForSixSecondsAfterLosingSight) {
    // Difficulty 1; the speed and duration passed below have to agree with its row in the table
    // test above.
    build({0, 0, -4}, 1, {3, 0, -4});
    chaseThenLoseSight(*this, *ai, *agent, *player, 2.5f, 6);
}

TEST_F(HexmaWorld, OnExtremeSheChasesAtEightAndAHalfForTwelveSecondsAfterLosingSight) {
    build({0, 0, -4}, 3, {3, 0, -4});
    chaseThenLoseSight(*this, *ai, *agent, *player, 8.5f, 12);
}

TEST_F(HexmaWorld, TheCatchNeedsMoreThanATenthOfSightInRangeAndRespectsTheExemptions) {
    struct Case { const char* name; float seenFor; bool notStand, inHole, coffin; bool caught; };
    const Case cases[] = {
        {"0.2 s is not enough", 0.2f, false, false, false, false},
        {"0.3 s catches", 0.3f, false, false, false, true},
        {"crouched under something low", 0.5f, true, false, false, false},
        {"in a crawl hole", 0.5f, false, true, false, false},
        {"in the coffin", 0.5f, false, false, true, false},
    };
    // One world serves all the cases, so each pass has to put back whatever the previous one may
    // have changed: the caught flags, the exemptions, the timer and both positions. The two start
    // 2 units apart.
    build({0, 0, -4}, 0, {0, 0, -2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* pc = player->getComponent<playerCaught>();
        pc->hexmaTakePlayer = false;
        player->getComponent<FPSControllerNEW>()->NotStand = c.notStand;
        ai->playerGetCaught = ai->attackingPlayer = false;
        ai->playerInHole = c.inHole;
        ai->playerHidingInCoffin = c.coffin;
        ai->beforeHitTimer = 0;
        hexma->setPosition({0, 0, -4});
        player->setPosition({0, 0, -2});
        ai->seePlayer = true;
        // Adding 0.5 rounds to the nearest step instead of cutting off: 0.2 s is 10 steps, 0.3 s
        // is 15 and 0.5 s is 25. The first two cases bracket the time she needs; the exempt ones
        // get longer than that, so time cannot be what spares him.
        steps(static_cast<int>(c.seenFor * 50 + 0.5f));
        EXPECT_EQ(ai->playerGetCaught, c.caught);
        EXPECT_EQ(pc->hexmaTakePlayer, c.caught);
        // Dropping sight for one step checks the reset and also leaves the timer at zero for the
        // next case.
        ai->seePlayer = false;
        steps(1);
        EXPECT_EQ(ai->beforeHitTimer, 0.0f) << "losing sight resets the timer";
    }
}

// Her figure and her eye stay upright: turning to a point above her (the player's head at the
// catch, him on a higher step while she closes in) turns her about the vertical only.
TEST_F(HexmaWorld, SheTurnsLevelTowardsAPlayerAboveHerAndAtTheCatch) {
    build({0, 0, -4}, 0, {1.5f, 0, -2.5f});
    // Her aim point becomes the camera, raised to 3.5, so turning straight at it would tip her
    // backwards.
    ai->playerPos = cam;
    cam->setLocalPosition({0, 3.5f, 0});
    ai->seePlayer = true;
    steps(25);
    // Without a catch the checks below would only describe the approach, so the test stops here.
    ASSERT_TRUE(ai->playerGetCaught);
    const engine::Vec3 up = hexma->up(), fwd = hexma->forward();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "not tipped back towards the head above her";
    EXPECT_NEAR(fwd.y, 0.0f, 1e-4f);
    // The player starts 1.5 to the side and 1.5 ahead of her, so facing him level gives x of about
    // 0.71; 0.6 leaves room for movement on the way.
    EXPECT_GT(fwd.x, 0.6f) << "facing the player";
}

TEST_F(HexmaWorld, ALockedDoorHoldsHerAtExactlyZeroVelocityThenTheGiveUpSendsHerElsewhere) {
    build({0, 0, -4});
    auto& door = make("LockedDoor");
    door.setTag("innerdoorLocked");
    door.setPosition({0, 1, 0});
    // The collider gives her door ray something to hit. It is 2 high and centred at height 1, so
    // it reaches from the floor up to 2.
    door.addComponent<engine::BoxCollider>()->setSize({1.4f, 2, 0.1f});
    auto* block = door.addComponent<engine::NavObstacle>();  // a locked door also closes the way
    block->size = {1.6f, 2, 0.3f};
    block->carve = true;
    ai->target = eng.find("Nav16");
    // She starts at z -4 and the door stands at z 0, so moving the waypoint to z 4 puts the door
    // between her and her target.
    eng.find("Nav16")->setPosition({0, 0, 4});  // behind the door, in the north room
    bool held = false;
    for (int i = 0; i < 50 * 10 && !held; ++i) {
        steps(1);
        held = ai->hexmaSeeLockedDoor;
    }
    ASSERT_TRUE(held) << "the door ray never saw the door";
    seconds(1.0);
    // Compared for exact equality on purpose: a tolerance would let a slow creep against the door
    // pass.
    EXPECT_EQ(agent->speed, 0.0f);
    const Vec3 v = agent->velocity();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    // 1 maps to Nav1, which steers the next choice away from Nav16; only 31 and 32 lead back
    // there.
    ai->number = 1;
    seconds(10.0);
    // Either state is accepted: the give-up flag is raised, or the locked-door flag has already
    // been cleared.
    EXPECT_TRUE(ai->stopSeeLockedDoor || !ai->hexmaSeeLockedDoor);
    EXPECT_NE(ai->target->name(), "Nav16") << "the give-up check sends her to another waypoint";
}

}  // namespace hexma::test
