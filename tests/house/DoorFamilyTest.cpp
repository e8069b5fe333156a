// The door family: each member's clips, settled tags and settle time, how the player passes it,
// its carving, its rattle lock-out, the doors that close themselves, contact and Practice.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/Physics.h"
#include "tests/house/DoorWorld.h"

namespace hexma::test {
namespace {

using H = DoorRules::Handling;

struct Member {
    const char* name;
    std::function<DoorCycle&(DoorWorld&, DoorWorld::Door&)> build;
    const char* openClip;   // what the ray or she plays
    const char* closeClip;
    const char* startTag, *openTag, *closedTag;
    float settle;
    H handling;
    bool carves;
};
void PrintTo(const Member& m, std::ostream* os) { *os << m.name; }

class DoorFamily : public DoorWorld, public ::testing::WithParamInterface<Member> {
public:
    template <class T>
    static std::function<DoorCycle&(DoorWorld&, DoorWorld::Door&)> make(const char* tag, std::vector<std::string> clips,
                                                                       std::vector<std::string> aliases = {}) {
        return [=](DoorWorld& w, DoorWorld::Door& d) -> DoorCycle& {
            return static_cast<DoorFamily&>(w).door<T>("door", tag, clips, &d, aliases);
        };
    }
};

const std::vector<std::string> kInner = {"InnerdoorOpen", "InnerdoorClose", "InnerdoorLocked"};
const std::vector<std::string> kBack = {"BackDoorOpen", "BackDoorClose", "BackDoorLocked"};
const std::vector<std::string> kBackAliases = {"InnerdoorOpen=BackDoorOpen", "InnerdoorClose=BackDoorClose",
                                               "InnerdoorLocked=BackDoorLocked"};

TEST_P(DoorFamily, AClipMovesItThroughUntaggedToItsSettledTagsAtItsSettleTime) {
    const Member& m = GetParam();
    Door d;
    DoorCycle& door = m.build(*this, d);
    frames(1);
    // Shut, a door she walks through stands aside from her mesh (furniture has no say in it).
    EXPECT_FALSE(d.obstacle->enabled());

    d.clips->play(m.openClip);
    frames(1);
    EXPECT_EQ(d.leaf->tag(), "Untagged");
    EXPECT_TRUE(door.DoorOpen);
    ASSERT_EQ(events("door_moving").size(), 1u);
    EXPECT_EQ(events("door_moving")[0]["door"], "door");
    EXPECT_EQ(d.collider->enabled(), m.handling != H::ColliderOff) << "collider-off members drop their collider";
    EXPECT_FALSE(d.obstacle->enabled()) << "no cut of the doorway while the leaf still swings out of it";
    runFor(m.settle - 0.06);
    EXPECT_EQ(d.leaf->tag(), "Untagged") << "still settling";
    runFor(0.1);
    EXPECT_EQ(d.leaf->tag(), m.openTag);
    if (m.carves) {
        EXPECT_TRUE(d.obstacle->enabled());
        EXPECT_TRUE(d.obstacle->carve);
    }
    EXPECT_TRUE(d.collider->enabled());
    ASSERT_EQ(events("door_state").size(), 1u);
    EXPECT_EQ(events("door_state")[0]["tag"], m.openTag);

    d.clips->play(m.closeClip);
    frames(1);
    EXPECT_EQ(d.leaf->tag(), "Untagged");
    EXPECT_FALSE(door.DoorOpen);
    runFor(m.settle + 0.05);
    EXPECT_EQ(d.leaf->tag(), m.closedTag);
    EXPECT_FALSE(d.obstacle->enabled()) << "settled shut, the cut is taken away again";
    EXPECT_EQ(events("door_moving").size(), 2u);
    EXPECT_EQ(events("door_state").size(), 2u);
}

// Opening it again from its settled shut state, and giving a shut door its closing clip (as
// the morning does) changes nothing: no swing, no tag, no trace.
TEST_P(DoorFamily, AShutDoorGivenItsClosingClipStaysShut) {
    const Member& m = GetParam();
    Door d;
    DoorCycle& door = m.build(*this, d);
    frames(1);
    const engine::Quat pose = d.hinge->localRotation();
    const engine::Vec3 at = d.holder->localPosition();
    d.clips->play(m.closeClip);
    runFor(1.5);
    EXPECT_EQ(d.leaf->tag(), m.startTag);
    EXPECT_FALSE(door.DoorOpen);
    EXPECT_TRUE(events("door_moving").empty());
    EXPECT_LT(engine::angleBetween(d.hinge->localRotation(), pose), 0.01f) << "the leaf does not swing";
    EXPECT_LT(engine::distance(d.holder->localPosition(), at), 1e-3f) << "the drawer does not slide";
}

INSTANTIATE_TEST_SUITE_P(
    Members, DoorFamily,
    ::testing::Values(
        Member{"OpenCloseDoors", DoorFamily::make<OpenCloseDoors>("innerdoorClosed", kInner), "InnerdoorOpen",
               "InnerdoorClose", "innerdoorClosed", "innerdoorOpen", "innerdoorClosed", 0.4f, H::PassThrough, false},
        Member{"OpenCloseDoorVind", DoorFamily::make<OpenCloseDoorVind>("innerdoorClosed", kInner), "InnerdoorOpen",
               "InnerdoorClose", "innerdoorClosed", "innerdoorOpen", "innerdoorLocked", 1.0f, H::PassThrough, true},
        Member{"OpenCloseBackdoor", DoorFamily::make<OpenCloseBackdoor>("innerdoorClosed", kBack, kBackAliases),
               "InnerdoorOpen", "InnerdoorClose", "innerdoorClosed", "innerdoorOpen", "innerdoorLocked", 1.0f,
               H::PassThrough, true},
        Member{"OpenCloseSmallDoors",
               DoorFamily::make<OpenCloseSmallDoors>("smalldoorClosed", {"SmallDoorOpen", "SmallDoorClose", "SmallDoorLocked"}),
               "SmallDoorOpen", "SmallDoorClose", "smalldoorClosed", "smalldoorOpen", "smalldoorClosed", 1.0f,
               H::PassThrough, true},
        Member{"OpenCloseKyl", DoorFamily::make<OpenCloseKyl>("kylClosed", {"KylOpen", "KylClose"}), "KylOpen", "KylClose",
               "kylClosed", "kylOpen", "kylClosed", 0.5f, H::ColliderOff, true},
        Member{"OpenCloseKitchenDoor1",
               DoorFamily::make<OpenCloseKitchenDoor1>("kitchenDoor1Closed", {"KitchenDoor1Open", "KitchenDoor1Close"}),
               "KitchenDoor1Open", "KitchenDoor1Close", "kitchenDoor1Closed", "kitchenDoor1Open", "kitchenDoor1Closed",
               0.5f, H::ColliderOff, true},
        Member{"OpenCloseKitchenDoor2",
               DoorFamily::make<OpenCloseKitchenDoor2>("kitchenDoor2Closed", {"KitchenDoor2Open", "KitchenDoor2Close"}),
               "KitchenDoor2Open", "KitchenDoor2Close", "kitchenDoor2Closed", "kitchenDoor2Open", "kitchenDoor2Closed",
               0.5f, H::ColliderOff, false},
        Member{"OpenCloseGarde1", DoorFamily::make<OpenCloseGarde1>("garde1Closed", {"Garde1Open", "Garde1Close"}),
               "Garde1Open", "Garde1Close", "garde1Closed", "garde1Open", "garde1Closed", 0.5f, H::ColliderOff, true},
        Member{"openCloseVitrindoorR",
               DoorFamily::make<openCloseVitrindoorR>("vitrindoorRclosed", {"VitrindoorHallOpen", "VitrindoorHallClose"}),
               "VitrindoorHallOpen", "VitrindoorHallClose", "vitrindoorRclosed", "vitrindoorRopen", "vitrindoorRclosed",
               1.0f, H::ColliderOff, true},
        Member{"openCloseVitrindoorL",
               DoorFamily::make<openCloseVitrindoorL>("vitrindoorLclosed", {"VitrindoorHallLOpen", "VitrindoorHallLClose"}),
               "VitrindoorHallLOpen", "VitrindoorHallLClose", "vitrindoorLclosed", "vitrindoorLopen", "vitrindoorLclosed",
               1.0f, H::ColliderOff, true},
        Member{"openCloseVitrindoorVRL",
               DoorFamily::make<openCloseVitrindoorVRL>("vitrindoorVRLclosed", {"VitrindoorVRLOpen", "VitrindoorVRLClose"}),
               "VitrindoorVRLOpen", "VitrindoorVRLClose", "vitrindoorVRLclosed", "vitrindoorVRLopen",
               "vitrindoorVRLclosed", 1.0f, H::ColliderOff, true},
        Member{"openCloseVitrindoorVRR",
               DoorFamily::make<openCloseVitrindoorVRR>("vitrindoorVRRclosed", {"VitrindoorVRROpen", "VitrindoorVRRClose"}),
               "VitrindoorVRROpen", "VitrindoorVRRClose", "vitrindoorVRRclosed", "vitrindoorVRRopen",
               "vitrindoorVRRclosed", 1.0f, H::ColliderOff, true},
        Member{"OpenCloseLoda1", DoorFamily::make<OpenCloseLoda1>("loda1Closed", {"Loda1Open", "Loda1Close"}), "Loda1Open",
               "Loda1Close", "loda1Closed", "loda1Open", "loda1Closed", 0.5f, H::None, false},
        Member{"OpenCloseLoda2", DoorFamily::make<OpenCloseLoda2>("loda2Closed", {"Loda2Open", "Loda2Close"}), "Loda2Open",
               "Loda2Close", "loda2Closed", "loda2Open", "loda2Closed", 0.5f, H::PassThrough, false},
        Member{"openCloseMotorhuv", DoorFamily::make<openCloseMotorhuv>("motorhuvClosed", {"motorhuvOpen", "motorhuvClose"}),
               "motorhuvOpen", "motorhuvClose", "motorhuvClosed", "motorhuvOpen", "motorhuvClosed", 1.0f, H::PassThrough,
               false}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The boot lid keeps its state on three colliders; locked at first, once opened (with the car
// key, by the ray) it settles open and shut like the bonnet and never locks again.
TEST_F(DoorWorld, TheBootLidSettlesOnAllThreeCollidersAndNeverLocksAgain) {
    Door d;
    auto& lid = door<openCloseBaklucka>("baklucka", "bakluckaLocked", {"bakluckaOpen", "bakluckaClose"}, &d);
    engine::SceneObject* colls[] = {d.leaf, &make("tagColl2", d.hinge), &make("tagColl3", d.hinge)};
    for (auto* c : colls) c->setTag("bakluckaLocked");
    lid.tagColl1 = colls[0];
    lid.tagColl2 = colls[1];
    lid.tagColl3 = colls[2];
    frames(1);
    struct Step { const char* clip; const char* tag; };
    for (const Step s : {Step{"bakluckaOpen", "bakluckaOpen"}, Step{"bakluckaClose", "bakluckaClosed"},
                         Step{"bakluckaOpen", "bakluckaOpen"}, Step{"bakluckaClose", "bakluckaClosed"}}) {
        d.clips->play(s.clip);
        frames(1);
        for (auto* c : colls) EXPECT_EQ(c->tag(), "Untagged") << s.clip;
        runFor(1.05);
        for (auto* c : colls) EXPECT_EQ(c->tag(), s.tag) << s.clip;
    }
}

// A locked rattle plays its sound once per lock-out however long the rattle clip keeps
// playing: 0.5 s for inner doors, 1.3 s for the attic and back doors, 1 s for small doors.
TEST_F(DoorWorld, RattlesAreSpacedByTheMembersLockOut) {
    struct Case { const char* name; float lockOut; const char* clip; };
    const Case cases[] = {{"inner", 0.5f, "InnerdoorLocked"}, {"attic", 1.3f, "InnerdoorLocked"},
                          {"back", 1.3f, "InnerdoorLocked"}, {"small", 1.0f, "SmallDoorLocked"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearTrace();
        Door d;
        const std::string n = c.name;
        if (n == "inner") door<OpenCloseDoors>(n, "innerdoorLocked", kInner, &d);
        else if (n == "attic") door<OpenCloseDoorVind>(n, "innerdoorLocked", kInner, &d);
        else if (n == "back") door<OpenCloseBackdoor>(n, "innerdoorLocked", kBack, &d, kBackAliases);
        else door<OpenCloseSmallDoors>(n, "smalldoorLocked", {"SmallDoorOpen", "SmallDoorClose", "SmallDoorLocked"}, &d);
        frames(1);
        // She rattles it on every step for 2.6 s, as the brain does while it holds her.
        const double start = eng.time();
        while (eng.time() - start < 2.6) {
            d.clips->play(c.clip);
            frames(1);
        }
        auto all = events("door_rattle");
        std::vector<json> r;
        for (auto& e : all)
            if (e["door"] == n) r.push_back(e);
        ASSERT_GE(r.size(), 2u);
        const double gap = r[1]["t"].get<double>() - r[0]["t"].get<double>();
        EXPECT_GE(gap, c.lockOut - 1e-6);
        EXPECT_LE(gap, c.lockOut + 2.0 / 60) << "rattles " << r.size();
        EXPECT_EQ(d.leaf->tag(), n == "small" ? "smalldoorLocked" : "innerdoorLocked") << "a rattle opens nothing";
    }
}

// She opens a locked inner door after rattling it: closed again, it is an ordinary door.
TEST_F(DoorWorld, ALockedInnerDoorSheOpenedSettlesShutAsAnOrdinaryDoor) {
    Door d;
    door<OpenCloseDoors>("door", "innerdoorLocked", kInner, &d);
    frames(1);
    d.clips->play("InnerdoorOpen");
    runFor(0.5);
    EXPECT_EQ(d.leaf->tag(), "innerdoorOpen");
    d.clips->play("InnerdoorClose");
    runFor(0.5);
    EXPECT_EQ(d.leaf->tag(), "innerdoorClosed");
}

// The attic and back doors: open, settled 1 s later, closing themselves 3 s after that and
// locked again 1 s after they began to close; the back door is driven by the inner doors' names.
TEST_F(DoorWorld, TheAtticAndBackDoorsCloseThemselvesAndRelock) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "back door" : "attic door");
        clearTrace();
        Door d;
        if (back) door<OpenCloseBackdoor>("BackDoor", "innerdoorClosed", kBack, &d, kBackAliases);
        else door<OpenCloseDoorVind>("atticDoor", "innerdoorClosed", kInner, &d);
        frames(1);
        d.clips->play("InnerdoorOpen");
        const double t0 = eng.time();
        runFor(5.5);
        auto moving = events("door_moving");
        auto states = events("door_state");
        ASSERT_EQ(moving.size(), 2u);
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(moving[0]["clip"], back ? "BackDoorOpen" : "InnerdoorOpen");
        EXPECT_EQ(states[0]["tag"], "innerdoorOpen");
        EXPECT_NEAR(states[0]["t"].get<double>() - moving[0]["t"].get<double>(), 1.0, 0.02);
        EXPECT_EQ(moving[1]["clip"], back ? "BackDoorClose" : "InnerdoorClose");
        EXPECT_NEAR(moving[1]["t"].get<double>() - states[0]["t"].get<double>(), 3.0, 0.04);
        EXPECT_EQ(states[1]["tag"], "innerdoorLocked");
        EXPECT_NEAR(states[1]["t"].get<double>() - moving[1]["t"].get<double>(), 1.0, 0.02);
        EXPECT_NEAR(states[1]["t"].get<double>() - t0, 5.0, 0.1);
    }
}

// Contact: she pushes shut inner and small doors open by walking into them, never locked ones
// and never the attic door; a player in the trigger of a moving door passes through its leaf,
// and once it has settled the leaf is solid for him again.
TEST_F(DoorWorld, ContactOpensOnlyDoorsSheMayPushAndLetsThePlayerThroughWhileTheyMove) {
    auto& her = make("HexmaParent");
    her.setTag("hexma");
    auto* herCollider = her.addComponent<engine::CapsuleCollider>();
    struct Case { const char* what; std::function<ContactDoor&(Door&)> build; const char* opensWith; };
    const Case cases[] = {
        {"shut inner door", [&](Door& d) -> ContactDoor& { return door<OpenCloseDoors>("a", "innerdoorClosed", kInner, &d); },
         "InnerdoorOpen"},
        {"locked inner door", [&](Door& d) -> ContactDoor& { return door<OpenCloseDoors>("b", "innerdoorLocked", kInner, &d); },
         nullptr},
        {"attic door", [&](Door& d) -> ContactDoor& { return door<OpenCloseDoorVind>("c", "innerdoorClosed", kInner, &d); },
         nullptr},
        {"shut small door",
         [&](Door& d) -> ContactDoor& {
             return door<OpenCloseSmallDoors>("d", "smalldoorClosed", {"SmallDoorOpen", "SmallDoorClose", "SmallDoorLocked"}, &d);
         },
         "SmallDoorOpen"},
        {"locked small door",
         [&](Door& d) -> ContactDoor& {
             return door<OpenCloseSmallDoors>("e", "smalldoorLocked", {"SmallDoorOpen", "SmallDoorClose", "SmallDoorLocked"}, &d);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearTrace();
        Door d;
        ContactDoor& cd = c.build(d);
        frames(1);
        cd.contact(*herCollider, true);
        frames(1);
        if (c.opensWith) {
            EXPECT_TRUE(d.clips->isPlaying(c.opensWith));
            EXPECT_EQ(events("door_contact").size(), 1u);
        } else {
            EXPECT_FALSE(d.clips->isPlaying());
            EXPECT_TRUE(events("door_contact").empty());
        }
    }

    auto& player = make("Player");
    player.setTag("Player");
    auto* body = player.addComponent<engine::CapsuleCollider>();
    Door d;
    auto& inner = door<OpenCloseDoors>("f", "innerdoorClosed", kInner, &d);
    frames(1);
    d.clips->play("InnerdoorOpen");
    frames(1);
    inner.contact(*body, true);
    EXPECT_TRUE(engine::Physics::isIgnoring(*d.collider, *body)) << "moving, the leaf lets him through";
    runFor(0.5);
    inner.contact(*body, false);  // still inside the trigger once it has settled
    EXPECT_FALSE(engine::Physics::isIgnoring(*d.collider, *body)) << "settled, the leaf is solid again";
}

// Her navigation around a door: a door she opens stands aside while shut and is cut out while
// open; one she cannot open (locked for good, or a lock's "Untagged") is cut out while shut, and
// stands aside once its lock comes off; in Practice the obstacle stays off.
TEST_F(DoorWorld, DoorObstaclesFollowTheDoorAndWhetherSheMayPassIt) {
    Door steel;
    door<OpenCloseDoors>("steelDoor", "steeldoorLocked", kInner, &steel);
    Door inner;
    door<OpenCloseDoors>("door1", "innerdoorClosed", kInner, &inner);
    frames(1);
    EXPECT_TRUE(steel.obstacle->enabled());
    EXPECT_TRUE(steel.obstacle->carve);
    EXPECT_FALSE(inner.obstacle->enabled());
    steel.leaf->setTag("innerdoorClosed");  // the lock came off
    frames(1);
    EXPECT_FALSE(steel.obstacle->enabled());
    inner.clips->play("InnerdoorOpen");
    runFor(0.5);
    EXPECT_TRUE(inner.obstacle->enabled());
    EXPECT_TRUE(inner.obstacle->carve);

    engine::Store::write(keys::DiffData, 4);
    Door practice;
    door<OpenCloseDoors>("door2", "innerdoorClosed", kInner, &practice);
    frames(1);
    practice.clips->play("InnerdoorOpen");
    runFor(0.5);
    EXPECT_EQ(practice.leaf->tag(), "innerdoorOpen");
    EXPECT_FALSE(practice.obstacle->enabled()) << "Practice: no carving, also while open";
}

}  // namespace
}  // namespace hexma::test
