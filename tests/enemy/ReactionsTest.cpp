// Her reactions to the weapons and traps: the hit dispatch, the bodies that replace her, the gone
// texts, the return countdowns, the statue, the car and the pepper blindness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemy/HexmaReactions.h"
#include "enemy/HexmaSenses.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Asset.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "flow/hexmaRestart.h"
#include "flow/playerDead.h"
#include "tests/enemy/HexmaWorld.h"
#include "themes_audio/HuntMusic.h"
#include "utilities/WeaponStates.h"

namespace hexma::test {

using engine::SceneObject;
using engine::Vec3;

// The shared scene for the tests below. house() builds her, a game controller, her visible body,
// the eight texts and the body templates; a test then raises a flag on the brain or calls a
// trigger by hand and lets time run. Results are read both from live fields and from the trace
// lines events() returns, so renaming a trace event or changing its text breaks tests here just as
// a change in behaviour does.
class ReactionsTest : public HexmaWorld {
protected:
    SceneObject* controller = nullptr;
    SceneObject* body = nullptr;
    hexmaRestart* restart = nullptr;
    playerDead* dead = nullptr;
    // The order is Normal, Easy, Hard, Extreme for the plain texts, then the same four for the
    // shot texts. Index 0 is therefore the plain Normal text, which the five-second test picks by
    // number.
    SceneObject* texts[8] = {};
    // The three bodies as the house makes them: the limp ones lie fadeStartTime, then fade 5 s.
    engine::Template limp{"HexmaRagdoll", [](SceneObject& o) { lying<RagdollFade>(o); }};
    engine::Template shot{"HexmaForceRagdoll", [](SceneObject& o) { lying<RagdollShotFade>(o); }};
    // Only parent is set, to the copy itself, so the wait before the statue goes is the
    // component's own default. The freeze rows of ReturnTable depend on it: 47.5 s less the 2.5 s
    // delay and a 30 s countdown leaves 15 s for the statue.
    engine::Template statue{"HexmaFreezedoll", [](SceneObject& o) {
        auto* b = o.addComponent<HexmaBreak>();
        b->parent = &o;
    }};

    // The template lambdas above can call this before its declaration because default member
    // initialisers see the whole class. Any fade type with these three fields will do.
    template <class Fade>
    static void lying(SceneObject& o) {
        auto* f = o.addComponent<Fade>();
        f->ragdollFade = false;
        // The wait and the fade add up to 15 s from the body's arrival to the end of its fade, a
        // part of each arrow, car and gun time in ReturnTable.
        f->fadeStartTime = 10;
        f->timerCount = 5;
    }

    void house(int difficulty) {
        // Capture starts before the scene is built, so events() can also return lines written
        // during the build.
        engine::Trace::captureToMemory();
        build({0, 0, -4}, difficulty);
        controller = &make("GameController");
        restart = controller->addComponent<hexmaRestart>();
        dead = controller->addComponent<playerDead>();
        restart->Hexma = hexma;
        body = &make("HexmaBody", hexma);
        restart->HexmaBody = body;
        // The four start places are waypoints 3, 6, 9 and 12.
        for (int k = 1; k <= 4; ++k) {
            auto& start = make("HexmaStartPos" + std::to_string(k));
            start.setPosition(waypoint(k * 3));
            // The restart has four separate fields rather than an array, so this table maps k = 1
            // to HexmaStartPos1 and so on up to 4.
            engine::Ref<SceneObject>* slots[] = {&restart->HexmaStartPos1, &restart->HexmaStartPos2,
                                                 &restart->HexmaStartPos3, &restart->HexmaStartPos4};
            *slots[k - 1] = &start;
        }
        // This list and the field list below are paired by index. Moving a name in one without the
        // other would hang a text on the wrong difficulty, and the tests compare texts by these
        // names.
        const char* names[] = {"hexmaGoneNormalText1",    "hexmaGoneEasyText1",    "hexmaGoneHardText1",
                               "hexmaGoneExtremeText1",   "hexmaGoneNormalShotText", "hexmaGoneEasyShotText",
                               "hexmaGoneHardShotText",   "hexmaGoneExtremeShotText"};
        engine::Ref<SceneObject>* fields[] = {&ai->hexmaGoneNormalText1,    &ai->hexmaGoneEasyText1,
                                              &ai->hexmaGoneHardText1,      &ai->hexmaGoneExtremeText1,
                                              &ai->hexmaGoneNormalShotText, &ai->hexmaGoneEasyShotText,
                                              &ai->hexmaGoneHardShotText,   &ai->hexmaGoneExtremeShotText};
        for (int i = 0; i < 8; ++i) {
            texts[i] = &make(names[i]);
            // No image is given to these texts. textOn() reads the textOnOff flag alone, and the
            // one test that checks an image supplies its own.
            texts[i]->addComponent<HexmaGoneText>();
            *fields[i] = texts[i];
        }
        ai->gameController = controller;
        // The brain and hexmaRestart share this one object: it goes inactive when a body replaces
        // her and is active again after her return, which BodyDelay and ReturnTable check through
        // the same pointer.
        ai->hexmaDisaper = body;
        ai->hexmaRagdoll = &limp;
        ai->hexmaForceRagdoll = &shot;
        ai->hexmaFreezedoll = &statue;
        // The brain is enabled as the last step, after the controller, texts and templates it may
        // use are in place.
        ai->setEnabled(true);
    }

    bool& flag(std::string_view name) {
        if (name == "hitByArrow") return ai->hitByArrow;
        if (name == "hitByGun") return ai->hitByGun;
        if (name == "hitByCar") return ai->hitByCar;
        // Any name other than the three above ends up here, which is how the "freeze" rows reach
        // their flag.
        return ai->freeze;
    }
    // Gives the name of the first lit text in array order, or null when none is lit. It looks at
    // the flag and not at what is drawn.
    const char* textOn() const {
        for (SceneObject* t : texts)
            if (t->getComponent<HexmaGoneText>()->textOnOff) return t->name().c_str();
        return nullptr;
    }
    // Seconds from now until her return countdown brings her back (-1 within `limit`).
    double secondsUntilRespawn(double limit) {
        const double start = eng.time();
        // Counting the earlier returns first means that only a new one ends the wait, even if the
        // trace already holds some.
        const size_t before = events("hexma_respawn").size();
        while (eng.time() - start < limit) {
            // The trace is looked at every 5 steps, which is 0.1 s at 50 steps a second, so the
            // result can be up to that much late. Callers allow for it in their tolerance.
            steps(5);
            if (events("hexma_respawn").size() > before) return eng.time() - start;
        }
        return -1;
    }
};

// acts is the text expected inside the single hexma_hit line, naming the flag that won. tag is
// what she carries right after the hit.
struct DispatchCase {
    const char* label;
    bool arrow, gun, car, freeze;
    const char* acts;
    const char* tag;
};
class Dispatch : public ReactionsTest, public ::testing::WithParamInterface<DispatchCase> {};

// The flags are raised together before a step runs, so the brain meets them at the same moment and
// must choose. The rows prove the order arrow, gun, car, freeze by pairing neighbours.
TEST_P(Dispatch, OnlyTheFirstHitFlagInDispatchOrderActsAndOnlyOnce) {
    const DispatchCase& c = GetParam();
    house(0);
    ai->hitByArrow = c.arrow;
    ai->hitByGun = c.gun;
    ai->hitByCar = c.car;
    ai->freeze = c.freeze;
    steps(2);
    const auto hits = events("hexma_hit");
    // This has to be a fatal check, since the next line reads hits[0] and would go out of bounds
    // on an empty list.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(has(hits[0], c.acts)) << hits[0];
    EXPECT_TRUE(ai->ragdollSpawn);
    EXPECT_EQ(hexma->tag(), c.tag);
    EXPECT_FLOAT_EQ(agent->speed, 0.0f);
    EXPECT_FALSE(ai->huntPlayer);
    // A later hit of another kind changes nothing while the body is replaced.
    ai->hitByGun = true;
    // Four seconds outlast the longest body delay, the arrow's 3 s, so the replacement has
    // happened in every row by the time it is counted.
    steps(50 * 4);
    EXPECT_EQ(events("hexma_hit").size(), 1u);
    EXPECT_EQ(events("hexma_replaced").size(), 1u);
}

// The gun row is the odd one: she keeps the tag hexma after a shot, while the other three leave
// her Untagged.
INSTANTIATE_TEST_SUITE_P(Rows, Dispatch, ::testing::Values(
    DispatchCase{"ArrowBeforeGun", true, true, false, false, "hitByArrow", "Untagged"},
    DispatchCase{"GunBeforeCarAndTheGunLeavesHerTag", false, true, true, true, "hitByGun", "hexma"},
    DispatchCase{"CarBeforeFreeze", false, false, true, true, "hitByCar", "Untagged"},
    DispatchCase{"FreezeAlone", false, false, false, true, "freeze", "Untagged"}),
    [](const auto& row) { return std::string(row.param.label); });

// The brain reaches the music through HexmaHuntMusicHolder and clears both startFade and musicOn.
// The gun flag stays up until her return, far longer than the few steps run here.
TEST_F(ReactionsTest, WhileAHitFlagHoldsTheHuntMusicStops) {
    house(0);
    auto& music = make("hunt");
    auto* fader = music.addComponent<fadeUpDownHexmaHunt>();
    ai->HexmaHuntMusicHolder = &music;
    fader->startFade = true;
    steps(2);
    // Without this check the later expectations of silence would also pass for music that had
    // never started.
    ASSERT_TRUE(fader->musicOn) << "the hunt music plays";
    ai->hitByGun = true;
    steps(2);
    EXPECT_FALSE(fader->musicOn);
    EXPECT_FALSE(fader->startFade);
    // A flag still set keeps telling it, so a chase cannot start the music again.
    fader->startFade = true;
    // The flag is raised from outside just before these steps, as a new chase would do, and the
    // hit flag that is still set must win over it.
    steps(2);
    EXPECT_FALSE(fader->musicOn);
}

// Seconds from the hit to her return: the body's wait and fade, then the countdown.
struct ReturnCase {
    const char* flag;
    int diff;
    double seconds;
};
class ReturnTable : public ReactionsTest, public ::testing::WithParamInterface<ReturnCase> {};

// Covers the whole chain in one measurement: the hit, the body's delay, its wait and fade, the
// countdown and the respawn. A change to any link shifts the total.
TEST_P(ReturnTable, HerReturnComesAfterTheKnockOutsTimeOnEachDifficulty) {
    const ReturnCase& c = GetParam();
    house(c.diff);
    flag(c.flag) = true;
    // The limit is 5 s beyond the expected time. If she doesn't come back by then the result is
    // -1, which fails the comparison below.
    const double took = secondsUntilRespawn(c.seconds + 5);
    // The tolerance must stay above the 0.1 s between two looks at the trace, with a little room
    // for the steps in which one stage hands over to the next.
    EXPECT_NEAR(took, c.seconds, 0.15);
    // Back on her feet: the flags are clear, she is tagged again and her body shows.
    EXPECT_FALSE(ai->hitFlagSet());
    EXPECT_FALSE(ai->ragdollSpawn);
    EXPECT_EQ(hexma->tag(), "hexma");
    EXPECT_TRUE(body->activeSelf());
}

// Take the body's delay and its 15 s off each time and the countdown remains. For the arrow that
// is 48 - 3 - 15 = 30 s on difficulty 0, then 90, 0 and 5 s; the car (no delay) and the freeze
// (2.5 s) leave the same four. The gun leaves 60, 120, 30 and 20 s, so a shot keeps her away
// longer on each difficulty.
INSTANTIATE_TEST_SUITE_P(Rows, ReturnTable, ::testing::Values(
    ReturnCase{"hitByArrow", 0, 48}, ReturnCase{"hitByArrow", 1, 108}, ReturnCase{"hitByArrow", 2, 18},
    ReturnCase{"hitByArrow", 3, 23}, ReturnCase{"hitByCar", 0, 45}, ReturnCase{"hitByCar", 1, 105},
    ReturnCase{"hitByCar", 2, 15}, ReturnCase{"hitByCar", 3, 20}, ReturnCase{"hitByGun", 0, 75},
    ReturnCase{"hitByGun", 1, 135}, ReturnCase{"hitByGun", 2, 45}, ReturnCase{"hitByGun", 3, 35},
    ReturnCase{"freeze", 0, 47.5}, ReturnCase{"freeze", 1, 107.5}, ReturnCase{"freeze", 2, 17.5},
    ReturnCase{"freeze", 3, 22.5}),
    [](const auto& row) { return std::string(row.param.flag) + "OnDifficulty" + std::to_string(row.param.diff); });

// delay is in seconds from the hit. copy is the name the spawned body has in the scene: the
// template's name with "(Clone)" added.
struct BodyCase {
    const char* flag;
    double delay;
    const char* copy;
};
class BodyDelay : public ReactionsTest, public ::testing::WithParamInterface<BodyCase> {};

// Looks just before and just after the delay. For the arrow the scene is searched at about 2.9 s,
// when her own body must still show, and again at about 3.1 s, when the copy must be there and her
// body hidden.
TEST_P(BodyDelay, TheBodyReplacesHerAfterItsDelayAndHidesHers) {
    const BodyCase& c = GetParam();
    house(0);
    flag(c.flag) = true;
    steps(1);
    // Rows without a delay skip the wait, so their body must be in the scene after the single step
    // above.
    if (c.delay > 0) {
        secondsPublic(c.delay - 0.1);
        EXPECT_EQ(eng.find(c.copy), nullptr);
        EXPECT_TRUE(body->activeSelf());
        secondsPublic(0.2);
    }
    EXPECT_NE(eng.find(c.copy), nullptr);
    EXPECT_FALSE(body->activeSelf());
}

// The car and the arrow use the same limp body and differ only in the delay. The gun and the
// freeze each have a body of their own.
INSTANTIATE_TEST_SUITE_P(Rows, BodyDelay, ::testing::Values(
    BodyCase{"hitByArrow", 3.0, "HexmaRagdoll(Clone)"}, BodyCase{"freeze", 2.5, "HexmaFreezedoll(Clone)"},
    BodyCase{"hitByGun", 0.0, "HexmaForceRagdoll(Clone)"}, BodyCase{"hitByCar", 0.0, "HexmaRagdoll(Clone)"}),
    [](const auto& row) { return std::string(row.param.flag); });

// goneTextFor() is asked directly for each difficulty, including odd ones: 5 gives the same texts
// as 3, while 4 and -1 give none, so a caller must be ready for null.
TEST_F(ReactionsTest, TheDifficultyChoosesTheTextAndOnlyTheGunUsesTheShotTexts) {
    struct Case { int diff; const char* plain; const char* shot; };
    const Case cases[] = {{0, "hexmaGoneNormalText1", "hexmaGoneNormalShotText"},
                          {1, "hexmaGoneEasyText1", "hexmaGoneEasyShotText"},
                          {2, "hexmaGoneHardText1", "hexmaGoneHardShotText"},
                          {3, "hexmaGoneExtremeText1", "hexmaGoneExtremeShotText"},
                          {4, nullptr, nullptr},
                          {5, "hexmaGoneExtremeText1", "hexmaGoneExtremeShotText"},
                          {-1, nullptr, nullptr}};
    house(0);
    for (const Case& c : cases) {
        for (bool shotText : {false, true}) {
            SceneObject* t = ai->goneTextFor(c.diff, shotText);
            const char* want = shotText ? c.shot : c.plain;
            if (!want) {
                EXPECT_EQ(t, nullptr) << c.diff;
                continue;
            }
            ASSERT_NE(t, nullptr) << c.diff;
            EXPECT_EQ(t->name(), want) << c.diff << (shotText ? " shot" : "");
        }
    }
    // The car is a plain knock-out: the plain text of the difficulty, shown at once.
    engine::Store::write(keys::DiffData, 2);
    ai->hitByCar = true;
    steps(2);
    ASSERT_NE(textOn(), nullptr);
    EXPECT_STREQ(textOn(), "hexmaGoneHardText1");
}

// The flag alone starts the display. At 4.9 s the image is still on and at 5.1 s it is off, with
// the flag and the timer back at rest so that the next showing gets its full time.
TEST_F(ReactionsTest, AGoneTextShowsForFiveSeconds) {
    house(0);
    auto& label = make("label");
    auto* img = label.addComponent<engine::Image>();
    img->setEnabled(false);
    auto* text = texts[0]->getComponent<HexmaGoneText>();
    text->text = img;
    text->textOnOff = true;
    runFor(4.9);
    EXPECT_TRUE(img->enabled());
    runFor(0.2);
    EXPECT_FALSE(img->enabled());
    EXPECT_FALSE(text->textOnOff);
    EXPECT_FLOAT_EQ(text->timer, 0.0f);
    const auto lines = events("gone_text");
    // Two lines are expected, one for the text going on and one for it going off. The second is
    // checked below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(has(lines[1], "\"on\": false"));
}

// A shot normally brings its body within one step, so 3 s without one shows that the end scene
// holds it back. The hit flag isn't used up: it stays set the whole time.
TEST_F(ReactionsTest, WhileAnEndSceneRunsNothingReplacesHerAndSheStaysSuspended) {
    house(0);
    dead->endSceneRunning = true;
    ai->hitByGun = true;
    steps(50 * 3);
    EXPECT_EQ(eng.find("HexmaForceRagdoll(Clone)"), nullptr);
    EXPECT_TRUE(body->activeSelf());
    EXPECT_EQ(textOn(), nullptr);
    EXPECT_TRUE(ai->hitByGun);
    EXPECT_STREQ(ai->situation(), "disabled");
}

// A car hit on this difficulty normally takes 45 s. With the player fallen, the 10 s wait and the
// 30 s countdown drop out and only the 5 s fade remains.
TEST_F(ReactionsTest, TheFallenPlayerBringsTheFadeForwardAndHerBackAtOnce) {
    house(0);
    ai->hitByCar = true;
    steps(2);
    restart->playerFallDead = true;
    // The fade starts at once (5 s), the countdown then ends at once on the fallen player.
    const double took = secondsUntilRespawn(10);
    EXPECT_NEAR(took, 5.0, 0.2);
}

TEST_F(ReactionsTest, ABodySpawnerSwapsItselfForALimpBodyFiveSecondsLater) {
    house(0);
    auto& holder = make("shotBody");
    // The holder stands away from the origin so that a copy left at the default position would
    // fail the distance check.
    holder.setPosition({1, 0, 2});
    holder.addComponent<spawnRagdoll>()->hexmaRagdoll = &limp;
    // One frame lets the spawner start before its five seconds are measured.
    frames(1);
    runFor(4.9);
    EXPECT_EQ(eng.find("HexmaRagdoll(Clone)"), nullptr);
    runFor(0.2);
    SceneObject* copy = eng.find("HexmaRagdoll(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_LT(engine::distance(copy->position(), Vec3{1, 0, 2}), 1e-4f);
    EXPECT_EQ(eng.find("shotBody"), nullptr);
}

// Both the sauna and the gun bring in a body of their own. ragdollSpawn, set by the sauna kill at
// once and before its body appears, is what must keep the shot from adding another.
TEST_F(ReactionsTest, TheSaunaKillCountsAsHerBodyReplacedSoAShotSpawnsNoSecondBody) {
    house(0);
    ai->hexmaInBastu = ai->bastuswitchOn = ai->bastuBomNere = true;
    // 0.01 s is less than one 0.02 s step, so the kill falls within the two steps that follow.
    ai->bastuTimer = 0.01f;
    steps(2);
    ASSERT_TRUE(ai->bastuKilled);
    EXPECT_TRUE(ai->ragdollSpawn);
    ai->hitByGun = true;  // a shot at her hidden body
    // Four seconds run past the sauna body's 3 s, so both the body that should come and the one
    // that shouldn't have had their time.
    secondsPublic(4);
    EXPECT_EQ(eng.find("HexmaForceRagdoll(Clone)"), nullptr);
    EXPECT_NE(eng.find("HexmaRagdoll(Clone)"), nullptr) << "the sauna's own body after 3 s";
    EXPECT_EQ(events("hexma_replaced").size(), 1u);
}

// The first contact, with her beside the car, must leave noMoreHit alone, or the second contact
// could never count. After a real hit noMoreHit stays set even when the hit flag is cleared.
TEST_F(ReactionsTest, TheCarHitsHerOncePerSceneAndNeverBesideTheCar) {
    house(0);
    auto& front = make("CarHitTriggers");
    auto* car = front.addComponent<carHitHexma>();
    auto* capsule = hexma->addComponent<engine::CapsuleCollider>();
    frames(1);
    ai->hexmaStandBesideCar = true;
    car->onTriggerEnter(*capsule);
    EXPECT_FALSE(ai->hitByCar);
    EXPECT_FALSE(car->noMoreHit);
    ai->hexmaStandBesideCar = false;
    car->onTriggerEnter(*capsule);
    EXPECT_TRUE(ai->hitByCar);
    // Cleared by hand, as no step runs here and the brain never gets to act on the hit. The third
    // contact then shows whether the trigger would raise the flag again.
    ai->hitByCar = false;
    car->onTriggerEnter(*capsule);
    EXPECT_FALSE(ai->hitByCar) << "noMoreHit holds for the scene";
}

class Statue : public ReactionsTest, public ::testing::WithParamInterface<bool> {};

// The statue goes 15 s after it starts, however it broke. On the floor path that is 10.0 s (still
// there), then 15.2 s (gone). On the standing path it is 9.9 + 0.2 + 4.8 = 14.9 s, then 15.3 s.
// Breaking early doesn't make it vanish early.
TEST_P(Statue, BreaksOnTheFloorAtOnceOrAfterItsWaitAndGoesFiveSecondsAfterTheWait) {
    const bool floor = GetParam();
    {
        house(0);
        auto& st = make("statue");
        auto& top = make("top", &st);
        // The piece starts kinematic, under the statue and with a mesh that was not made convex,
        // so the checks after the break see each of these change.
        top.addComponent<engine::Rigidbody>()->setKinematic(true);
        // Four corners and four triangles, a small tetrahedron.
        top.addComponent<engine::MeshCollider>()->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                                          {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3});
        auto* brk = st.addComponent<HexmaBreak>();
        brk->parent = &st;
        brk->top = &top;
        brk->fadeStartTime = 10;
        frames(2);
        if (floor) {
            auto& slab = make("slab");
            // The trigger is handed a collider with the tag golv, and the trace then gives "floor"
            // as the cause of the break.
            slab.setTag("golv");
            auto* c = slab.addComponent<engine::BoxCollider>();
            brk->onTriggerEnter(*c);
            EXPECT_TRUE(brk->haveBreaked);
            EXPECT_EQ(top.parent(), nullptr) << "the pieces come apart";
            EXPECT_FALSE(top.getComponent<engine::Rigidbody>()->isKinematic());
            EXPECT_TRUE(top.getComponent<engine::MeshCollider>()->convex());
        } else {
            runFor(9.9);
            EXPECT_FALSE(brk->haveBreaked);
            runFor(0.2);
            EXPECT_TRUE(brk->haveBreaked);
        }
        runFor(floor ? 10.0 : 4.8);
        EXPECT_NE(eng.find("statue"), nullptr) << floor;
        EXPECT_FALSE(restart->startTimer) << floor;
        runFor(floor ? 5.2 : 0.4);
        EXPECT_EQ(eng.find("statue"), nullptr) << floor;
        EXPECT_EQ(eng.find("top"), nullptr) << floor;
        EXPECT_TRUE(restart->startTimer) << floor;
        // The countdown is already running when it is read, a few tenths after the statue went, so
        // it may be slightly under 30.
        EXPECT_NEAR(restart->timerCount, 30.0f, 0.5f) << "setTime on Normal";
        const auto broken = events("statue_broken");
        // On the floor path the 10 s wait still runs out later, and it must not break the statue a
        // second time.
        ASSERT_EQ(broken.size(), 1u) << floor << " (it breaks once)";
        EXPECT_TRUE(has(broken[0], floor ? "\"floor\"" : "\"timer\"")) << broken[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Statue, ::testing::Values(true, false),
                         [](const auto& row) { return row.param ? "ToppledOntoTheFloor" : "Standing"; });

// The trap's armed state as the freeze trap keeps it.
class TrapStandIn : public FreezeTrapState {
    // Adds only a type name. The trapActivated flag that the rows set comes from FreezeTrapState.
    HEXMA_TYPE(TrapStandIn)
};
struct FrostCase {
    const char* label;
    bool hasTrap, armed, catching, freezes;
};
class Frost : public ReactionsTest, public ::testing::WithParamInterface<FrostCase> {};

// The flag is read straight after the trigger call with no step between, so the trigger itself
// must raise it and the brain has no chance to change it.
TEST_P(Frost, FreezesHerOnlyOnAnArmedTrapAndNotDuringACatch) {
    const FrostCase& c = GetParam();
    house(0);
    auto& trap = make("trap");
    // The row without a trap leaves this component off, and the touch must then do nothing.
    if (c.hasTrap) trap.addComponent<TrapStandIn>()->trapActivated = c.armed;
    auto* frost = trap.addComponent<HexmaFreeze>();
    frames(1);
    ASSERT_EQ(frost->Hexma.get(), hexma) << "found by name";
    ai->playerGetCaught = c.catching;
    auto* capsule = hexma->addComponent<engine::CapsuleCollider>();
    frost->onTriggerEnter(*capsule);
    EXPECT_EQ(ai->freeze, c.freezes);
}

INSTANTIATE_TEST_SUITE_P(Rows, Frost, ::testing::Values(
    FrostCase{"Armed", true, true, false, true},
    FrostCase{"OnABedNotArmed", true, false, false, false},
    FrostCase{"ArmedButSheIsCatchingHim", true, true, true, false},
    FrostCase{"NoTrapBehaviour", false, false, false, false}),
    [](const auto& row) { return std::string(row.param.label); });

class PepperTest : public ReactionsTest {
protected:
    SceneObject* closeSensor = nullptr;
    PepperSprayHit* spray = nullptr;
    SceneObject* head = nullptr;
    // Builds what blindness switches. The close sensor starts inactive, and her eye and her own
    // collider start on; a spray turns each of these round, and the end of the blindness turns
    // them back.
    void blindable() {
        house(0);
        addEye();
        closeSensor = &make("HexmaCloseSensor", hexma);
        closeSensor->setActive(false);
        ai->hexmaCloseTrigger = closeSensor;
        auto& lock = make("HexmaEyeLock", hexma);
        lock.setActive(false);
        ai->hexmaLock = &lock;
        hexma->addComponent<engine::CapsuleCollider>();
        head = &make("Bip01 Head", hexma);
        // The head is a child object with her tag, so a particle that strikes it counts as a hit
        // on her.
        head->setTag("hexma");
        auto& particles = make("sprayParticle");
        spray = particles.addComponent<PepperSprayHit>();
        spray->hexma = hexma;
        spray->HexmaClosetrigger = closeSensor;
        frames(1);
    }
};

// The second spray comes after 20 s and sets the timer back to 30 instead of adding to the 10 s
// left. Blindness therefore ends about 50 s after the first spray.
TEST_F(PepperTest, ASprayBlindsHerForThirtySecondsAndASecondResetsTheTimeAndReplaysTheReaction) {
    blindable();
    spray->particleHit(*head);
    steps(2);
    EXPECT_TRUE(ai->hitByPepper);
    EXPECT_TRUE(closeSensor->activeSelf());
    EXPECT_FALSE(hexma->getComponent<engine::Collider>()->enabled()) << "her own collider is off while blind";
    EXPECT_FALSE(eye->getComponent<EnemyEye>()->enabled());
    EXPECT_EQ(events("hexma_blind").size(), 1u);
    secondsPublic(20);
    EXPECT_TRUE(ai->hitByPepper);
    spray->particleHit(*head);  // sprayed again
    steps(1);
    EXPECT_NEAR(ai->blindTimer, 30.0f, 0.05f);
    EXPECT_EQ(events("hexma_blind").size(), 1u) << "still the one blindness";
    EXPECT_TRUE(ai->hexmaPepperReact) << "the reaction played again";
    // Just short of 30 s after the second spray. If the first one still counted, she would have
    // been seeing again for about 20 s.
    secondsPublic(29.8);
    EXPECT_TRUE(ai->hitByPepper);
    ai->seePlayer = true;  // whatever her eye had last said: blind, she sees nothing
    steps(1);
    EXPECT_FALSE(ai->seePlayer);
    secondsPublic(0.4);
    EXPECT_FALSE(ai->hitByPepper) << "30 s after the last hit";
    EXPECT_TRUE(hexma->getComponent<engine::Collider>()->enabled());
    EXPECT_TRUE(eye->getComponent<EnemyEye>()->enabled());
    EXPECT_FALSE(closeSensor->activeSelf());
    const auto blind = events("hexma_blind");
    // One line for the start and one for the end. The second spray added none.
    ASSERT_EQ(blind.size(), 2u);
    EXPECT_TRUE(has(blind[1], "\"end\""));
    EXPECT_TRUE(events("catch_request").empty());
}

// The spray's particles fly from the can along its forward axis; a wall in between holds them back.
class SprayReach : public PepperTest, public ::testing::WithParamInterface<bool> {};

// The can is 3.6 m from the near side of her head (z from -0.5 to 3.1). A particle flies 6 m/s for
// 0.7 s, which is 4.2 m, so it gets there with little to spare. Shortening the lifetime or the
// speed could make the open case fail for want of reach.
TEST_P(SprayReach, ParticlesThatReachHerBlindHerAndAWallStopsThem) {
    const bool wall = GetParam();
    blindable();
    hexma->setPosition({0, 0, 3.5f});
    head->setPosition({0, 1.0f, 3.5f});
    head->addComponent<engine::SphereCollider>()->setRadius(0.4f);
    if (wall) {
        auto& w = make("wall");
        w.setPosition({0, 1.0f, 1.5f});
        w.addComponent<engine::BoxCollider>()->setSize({4, 4, 0.2f});
    }
    SceneObject& can = spray->object();
    can.setPosition({0, 1.0f, -0.5f});
    // Turns the can's up axis to +z, the side where her head and the wall are.
    can.setRotation(engine::Quat::fromTo(Vec3::up(), Vec3::forward()));
    auto* ps = can.addComponent<engine::ParticleSystem>();
    // Kept from starting by itself, so the settings below are in place before play() is called.
    ps->playOnAwake = false;
    ps->rate = 60;
    ps->lifetime = 0.7f;
    ps->speed = 6;
    ps->coneAngle = 10;
    ps->collision = true;
    ps->play();
    runFor(1.0);
    EXPECT_EQ(ai->hitByPepper, !wall);
    // Also keeps the loop below from passing on an empty list.
    EXPECT_GT(ps->particleCount(), 0u) << "the spray still flies";
    // No particle gets beyond the wall.
    for (const auto& p : ps->particles()) EXPECT_LT(p.pos.z, wall ? 1.5f : 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SprayReach, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "BehindAWall" : "InTheOpen"; });

class PepperEnd : public PepperTest, public ::testing::WithParamInterface<bool> {};

// Two seconds into the thirty, either event must end the blindness within one step and give back
// her eye and collider, with the same "end" trace line as when the time runs out.
TEST_P(PepperEnd, BeingCaughtOrTouchingHerEndsTheBlindnessAtOnce) {
    const bool caught = GetParam();
    blindable();
    spray->particleHit(*head);
    secondsPublic(2);
    ASSERT_TRUE(ai->hitByPepper);
    if (caught) {
        player->getComponent<FPSControllerNEW>()->playerCaught = true;
    } else {
        // blindable() makes only the sensor's object. The behaviour is added here, once the spray
        // has made that object active.
        auto* sensor = closeSensor->addComponent<HexmaCloseSensor>();
        sensor->hexma = hexma;
        sensor->hexmaEye = eye;
        auto* him = player->addComponent<engine::SphereCollider>();
        sensor->onTriggerEnter(*him);
    }
    steps(1);
    EXPECT_FALSE(ai->hitByPepper);
    EXPECT_TRUE(eye->getComponent<EnemyEye>()->enabled());
    EXPECT_TRUE(hexma->getComponent<engine::CapsuleCollider>()->enabled());
    const auto blind = events("hexma_blind");
    ASSERT_EQ(blind.size(), 2u);
    EXPECT_TRUE(has(blind[1], "\"end\""));
}

INSTANTIATE_TEST_SUITE_P(Cases, PepperEnd, ::testing::Values(true, false),
                         [](const auto& row) { return row.param ? "Caught" : "Touched"; });

}  // namespace hexma::test
