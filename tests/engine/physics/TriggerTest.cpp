// Trigger rules: which pairs report, when enter/stay/exit fire, and who receives them.
#include <functional>

#include "engine/core/Asset.h"

#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using hexma::test::PhysicsTest;
using hexma::test::TriggerLog;

namespace {

// Checks which overlaps a trigger reports, in what order and to whom. The tests build small scenes
// with the fixture, attach a TriggerLog, step the engine and compare the fixture's journal with an
// exact list of strings. Loggers made by logOn append to that one journal, so the order of entries
// between objects is part of what is checked. Two tables feed parameterized tests, one for kinds
// of pairs and one for changes made to a pair between steps; the tests after them cover spawning,
// event order and sleeping bodies. A logger has to be attached before the step whose events it
// should record.
enum class Other { StaticSolid, StaticTrigger, KinematicSolid, KinematicTrigger, DynamicSolid, Mover, SameBodySolid };

// The name becomes the suffix of the generated test's name, so it must be unique and free of
// spaces or punctuation.
struct PairCase {
    const char* name;
    bool triggerOnBody;  // the trigger is the child of a kinematic body
    Other other;
    bool reports;
};

const PairCase kPairCases[] = {
    {"StaticTriggerStaticSolid", false, Other::StaticSolid, false},
    {"StaticTriggerStaticTrigger", false, Other::StaticTrigger, false},
    {"StaticTriggerKinematicSolid", false, Other::KinematicSolid, true},
    {"StaticTriggerKinematicTrigger", false, Other::KinematicTrigger, true},
    {"StaticTriggerDynamicSolid", false, Other::DynamicSolid, true},
    {"StaticTriggerMover", false, Other::Mover, true},
    {"BodyTriggerStaticSolid", true, Other::StaticSolid, true},
    {"BodyTriggerStaticTrigger", true, Other::StaticTrigger, true},
    {"BodyTriggerItsOwnBodysSolid", true, Other::SameBodySolid, false},
};

class TriggerPairs : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

}  // namespace

TEST_P(TriggerPairs, ReportOnlyWhenOneSideHasABodyAndNeverWithinOneBody) {
    const PairCase& c = GetParam();
    // Stays null for a static trigger, which then gets no parent. SameBodySolid also uses it as
    // parent, so that case needs triggerOnBody set, or its solid would be just another static one.
    SceneObject* holder = nullptr;
    if (c.triggerOnBody) {
        holder = &make("Holder");
        body(*holder, true);
    }
    // Spans -1 to 1 on each axis, while the boxes below span 0 to 1 in x, so the pair overlaps
    // from the first step.
    SceneObject& trig = box("T", {0, 0, 0}, {2, 2, 2}, true, holder);
    logOn(trig);
    SceneObject* other = nullptr;
    switch (c.other) {
        case Other::StaticSolid: other = &box("O", {0.5f, 0, 0}, {1, 1, 1}); break;
        case Other::StaticTrigger: other = &box("O", {0.5f, 0, 0}, {1, 1, 1}, true); break;
        case Other::KinematicSolid: other = &box("O", {0.5f, 0, 0}, {1, 1, 1}); body(*other, true); break;
        case Other::KinematicTrigger: other = &box("O", {0.5f, 0, 0}, {1, 1, 1}, true); body(*other, true); break;
        // Gravity is off so that the box does not fall out of the trigger during the five steps,
        // which would cut the stays short.
        case Other::DynamicSolid: other = &box("O", {0.5f, 0, 0}, {1, 1, 1}); body(*other, false, false); break;
        // Feet at y -1 put the capsule's centre at y 0, level with the trigger. The object is
        // named O so that the same journal strings fit this case.
        case Other::Mover: other = &mover({0.5f, -1, 0}, "O").object(); break;
        case Other::SameBodySolid: other = &box("O", {0.5f, 0, 0}, {1, 1, 1}, false, holder); break;
    }
    logOn(*other);
    steps(5);
    auto& log = *trig.getComponent<TriggerLog>();
    if (c.reports) {
        EXPECT_EQ(journal, (std::vector<std::string>{"T:enter:O", "O:enter:T"}));
        // Five steps give one enter and then four stays: the step that enters does not count as a
        // stay as well.
        EXPECT_EQ(log.stays, 4);  // every step after the enter
        EXPECT_EQ(other->getComponent<TriggerLog>()->stays, 4);
    } else {
        EXPECT_TRUE(journal.empty());
        EXPECT_EQ(log.stays, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerPairs, ::testing::ValuesIn(kPairCases),
                         [](const auto& p) { return std::string(p.param.name); });

namespace {

// A static trigger "T" and a kinematic box "O" inside it, both logging.
struct LifeCase {
    const char* name;
    // May be null, unlike the action after it, which is called without a check.
    std::function<void(SceneObject& trig, SceneObject& other, Engine& e)> before;  // before the first step
    std::function<void(SceneObject& trig, SceneObject& other, Engine& e)> after;   // after 3 steps
    std::vector<std::string> expected;  // both logs after 3 more steps
    bool staysAfter;                     // the pair still reports stays at the end
};

// The first two entries mean different things by row. Where nothing happens before the first step,
// they come from the first three steps, and an unchanged list proves that the action sent no exit.
// Where the pair starts inactive or apart, they can only come from the steps after the action.
const LifeCase kLifeCases[] = {
    {"DeactivatingTheOtherInsideSendsNoExit", nullptr,
     [](SceneObject&, SceneObject& o, Engine&) { o.setActive(false); }, {"T:enter:O", "O:enter:T"}, false},
    {"ReactivatedInsideEntersAgain", nullptr,
     [](SceneObject&, SceneObject& o, Engine&) { o.setActive(false); o.setActive(true); }, {"T:enter:O", "O:enter:T", "T:enter:O", "O:enter:T"}, true},
    {"DestroyingTheOtherInsideSendsNoExit", nullptr, [](SceneObject&, SceneObject& o, Engine& e) { e.destroy(&o); },
     {"T:enter:O", "O:enter:T"}, false},
    {"DisablingTheOtherColliderSendsNoExit", nullptr,
     [](SceneObject&, SceneObject& o, Engine&) { o.getComponent<BoxCollider>()->setEnabled(false); }, {"T:enter:O", "O:enter:T"}, false},
    {"DeactivatingTheTriggerSendsNoExit", nullptr, [](SceneObject& t, SceneObject&, Engine&) { t.setActive(false); },
     {"T:enter:O", "O:enter:T"}, false},
    {"ActivatedAroundAnOverlapEntersOnTheNextStep", [](SceneObject& t, SceneObject&, Engine&) { t.setActive(false); },
     [](SceneObject& t, SceneObject&, Engine&) { t.setActive(true); }, {"T:enter:O", "O:enter:T"}, true},
    {"MovingOutSendsOneExit", nullptr, [](SceneObject&, SceneObject& o, Engine&) { o.setPosition({10, 0, 0}); },
     {"T:enter:O", "O:enter:T", "T:exit:O", "O:exit:T"}, false},
    {"ScriptMovedBodyEnters", [](SceneObject&, SceneObject& o, Engine&) { o.setPosition({10, 0, 0}); },
     [](SceneObject&, SceneObject& o, Engine&) { o.setPosition({0.5f, 0, 0}); }, {"T:enter:O", "O:enter:T"}, true},
    {"IgnoringThePairSilencesIt", nullptr,
     [](SceneObject& t, SceneObject& o, Engine&) {
         Physics::ignoreCollision(*t.getComponent<BoxCollider>(), *o.getComponent<BoxCollider>());
     },
     {"T:enter:O", "O:enter:T"}, false},
};

class TriggerLifecycle : public PhysicsTest, public ::testing::WithParamInterface<LifeCase> {};

}  // namespace

TEST_P(TriggerLifecycle, FollowsActivationRules) {
    const LifeCase& c = GetParam();
    SceneObject& trig = box("T", {0, 0, 0}, {2, 2, 2}, true);
    auto& tlog = logOn(trig);
    SceneObject& other = box("O", {0.5f, 0, 0}, {1, 1, 1});
    body(other, true);
    logOn(other);
    if (c.before) c.before(trig, other, eng);
    steps(3);
    c.after(trig, other, eng);
    // Read after the action, so only stays from the last three steps count. A pair that enters
    // again spends the first of them on the enter and still gains stays from the other two. The
    // log sits on the trigger, which no row destroys; the other object may be gone by now and is
    // not touched again.
    int staysBefore = tlog.stays;
    steps(3);
    EXPECT_EQ(journal, c.expected);
    EXPECT_EQ(tlog.stays > staysBefore, c.staysAfter);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerLifecycle, ::testing::ValuesIn(kLifeCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, SpawnedTriggerOverlappingEntersOnTheNextStep) {
    SceneObject& other = box("O", {0.5f, 0, 0}, {1, 1, 1});
    body(other, true);
    steps(2);
    Template trap("Trap", [](SceneObject& root) {
        root.addComponent<BoxCollider>()->setTrigger(true);
    });
    SceneObject* t = eng.spawn(trap, {0, 0, 0});
    ASSERT_NE(t, nullptr);
    // Only the spawned trigger logs, so the journal gets one entry instead of a mirrored pair.
    logOn(*t);
    EXPECT_TRUE(journal.empty());
    steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Trap(Clone):enter:O"}));
}

TEST_F(PhysicsTest, EventsComeInCreationOrderAndTheOtherObjectIsTheCollidersOwn) {
    SceneObject& trig = box("T", {0, 0, 0}, {4, 2, 2}, true);
    logOn(trig);
    // An item whose collider sits on a tagged child: the child names the other side, and
    // the body's root hears the event too.
    SceneObject& item = make("Item");
    item.setPosition({-1, 0, 0});
    body(item, true);
    logOn(item);
    // Placed in world space at the item's own position, inside the trigger's x range of -2 to 2,
    // as is B at x 1.
    SceneObject& grip = box("Grip", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, false, &item);
    grip.setTag("golv");
    SceneObject& b = box("B", {1, 0, 0}, {0.5f, 0.5f, 0.5f});
    body(b, true);
    steps(1);
    // B has no logger, so its side of the enter leaves no entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"T:enter:Grip", "Item:enter:T", "T:enter:B"}));
    EXPECT_EQ(trig.getComponent<TriggerLog>()->otherTags, (std::vector<std::string>{"golv", "Untagged"}));
}

TEST_F(PhysicsTest, OnlyEnabledBehavioursReceiveAndSleepingBodiesKeepStaying) {
    floor();
    SceneObject& zone = box("Zone", {0, 1, 0}, {4, 2, 4}, true);
    auto& on = logOn(zone);
    auto& off = *zone.addComponent<TriggerLog>();
    // Disabled before the first step. Its log pointer is never set, so its stay count is what
    // shows that nothing reached it.
    off.setEnabled(false);
    SceneObject& item = box("Item", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    auto& rb = body(item, false);
    // A hull is measured by Bullet's contacts rather than the exact primitive test.
    SceneObject& hull = make("Hull");
    hull.setPosition({1, 0.3f, 1});
    auto* mesh = hull.addComponent<MeshCollider>();
    mesh->setConvex(true);
    mesh->setMesh({{-0.2f, -0.2f, -0.2f}, {0.2f, -0.2f, -0.2f}, {0, -0.2f, 0.2f}, {0, 0.2f, 0}}, {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3});
    auto& hullBody = body(hull, false);
    runFor(4.0);
    // The counts below are meant for sleeping bodies, so the test stops here if either is still
    // awake.
    ASSERT_TRUE(rb.isSleeping());
    ASSERT_TRUE(hullBody.isSleeping());
    int before = on.stays;
    steps(10);
    // Two bodies inside for ten steps give 20 stays.
    EXPECT_EQ(on.stays, before + 20);
    EXPECT_EQ(off.stays, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone:enter:Item", "Zone:enter:Hull"}));

    // The zone turned and moved by script off the sleeping bodies (their bounds still overlap)
    // and back: they leave and enter again, each on the next step, while they sleep on.
    zone.setPositionAndRotation({3, 1, 3}, Quat::euler(0, 45, 0));
    // Turned by 45 degrees, the zone's near face lies 2 from its centre along the diagonal. The
    // item is 3 * sqrt(2), about 4.24, away and the hull about 2.83, so both are outside, although
    // the zone's bounds reach down to about 0.17 in x and z.
    steps(1);
    zone.setPositionAndRotation({0, 1, 0}, Quat::identity());
    // The first step brings the enters back; the second shows that they are not repeated.
    steps(2);
    EXPECT_TRUE(rb.isSleeping());
    EXPECT_TRUE(hullBody.isSleeping());
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone:enter:Item", "Zone:enter:Hull", "Zone:exit:Item", "Zone:exit:Hull",
                                                 "Zone:enter:Item", "Zone:enter:Hull"}));
}
