// The house's doors as the game loads them: each family object's scene value, pose and tag agree,
// and the morning's reset closes exactly its list and nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#if defined(HEXMA_WITH_PHYSICS) && defined(HEXMA_WITH_ANIM)
#include "engine/anim/ClipPlayer.h"
#include "flow/endDay.h"
#include "house/DoorFamily.h"
#include "house/HouseShared.h"
#include "tests/app/HouseScene.h"

namespace {

using hexma::DoorCycle;

std::vector<DoorCycle*> familyOf(engine::Engine& eng) {
    std::vector<DoorCycle*> out;
    for (auto* r : eng.roots()) r->getComponentsInChildren(out);
    return out;
}

// The turn of a hinged leaf's pivot, or the slide of a drawer from where it rests, in one number.
float openness(const DoorCycle& d) {
    if (auto* hinge = d.object().findChild("Hinge")) {
        const engine::Vec3 f = hinge->localRotation() * engine::Vec3::forward();
        return std::fabs(std::atan2(f.x, f.z)) * engine::kRadToDeg;  // degrees
    }
    return std::fabs(d.object().localRotation().eulerAngles().x) > 1.0f ? 90.0f : 0.0f;  // lids start down
}

class HouseDoors : public hexma::test::HouseScene {};

TEST_F(HouseDoors, EachDoorsSceneValuePoseAndTagAgree) {
    auto doors = familyOf(eng);
    // 20 doors of the plan, 3 wardrobes, 12 drawers, the fridge, 6 cupboards, 4 glass doors, 2 lids.
    ASSERT_EQ(doors.size(), 48u);
    int open = 0;
    for (DoorCycle* d : doors) {
        SCOPED_TRACE(d->object().path());
        ASSERT_FALSE(d->stateObjects().empty()) << "its tag carrier is set";
        const std::string& tag = d->stateTag();
        if (d->DoorOpen) {
            ++open;
            EXPECT_EQ(tag, d->rules().openTag);
            EXPECT_NEAR(openness(*d), 90.0f, 1.0f);
        } else {
            // Shut: its closed tag, the lock it starts with, or (the attic and back doors, which
            // relock once shut) the inner door's closed tag the player passes once.
            const bool relocks = d->rules().closesItself && tag == "innerdoorClosed";
            const std::set<std::string> locks = {"steeldoorLocked", "smalldoorLocked", "bakluckaLocked", "Untagged"};
            EXPECT_TRUE(tag == d->rules().closedTag || locks.count(tag) || relocks) << tag;
            EXPECT_NEAR(openness(*d), 0.0f, 1.0f);
        }
        auto* clips = hexma::nearestClipPlayer(&d->object());
        ASSERT_NE(clips, nullptr);
        EXPECT_EQ(clips, d->object().getComponent<engine::ClipPlayer>()) << "the named object carries its clips";
        EXPECT_TRUE(clips->has(d->rules().openClip));
        EXPECT_TRUE(clips->has(d->rules().closeClip));
    }
    EXPECT_EQ(open, 3) << "the living-room, kitchen and pantry doors stand open";
}

// Everything open, then the morning: the objects resetDays lists shut, and only those.
TEST_F(HouseDoors, TheMorningResetClosesExactlyItsList) {
    auto* reset = eng.find("GameController")->getComponent<hexma::resetDay>();
    ASSERT_NE(reset, nullptr);
    // The morning's list: door1-door10, the twelve drawers, the fridge, six cupboards, four glass doors.
    std::set<std::string> listed = {"kylDoor"};
    for (int i = 1; i <= 10; ++i) listed.insert("door" + std::to_string(i));
    for (int i = 1; i <= 12; ++i) listed.insert("loda" + std::to_string(i));
    for (int i = 1; i <= 6; ++i) listed.insert("kitchenDoor" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) listed.insert("vitrinDoor" + std::to_string(i));

    for (int i = 0; i < 2; ++i) eng.frame(1.0 / 60.0);
    auto doors = familyOf(eng);
    for (DoorCycle* d : doors) {
        if (d->DoorOpen) continue;
        if (d->stateTag() == "Untagged" || d->stateTag().find("Locked") != std::string::npos) continue;  // locks hold them
        d->object().getComponent<engine::ClipPlayer>()->play(d->rules().openClip);
    }
    for (int i = 0; i < 75; ++i) eng.frame(1.0 / 60.0);  // settled open; the attic and back doors not yet shut again
    reset->resetDays();
    for (int i = 0; i < 75; ++i) eng.frame(1.0 / 60.0);
    int closedByReset = 0;
    for (DoorCycle* d : doors) {
        SCOPED_TRACE(d->object().path());
        const bool inList = listed.count(d->object().name()) > 0;
        if (inList) {
            EXPECT_FALSE(d->DoorOpen);
            EXPECT_EQ(d->stateTag(), d->rules().closedTag);
            ++closedByReset;
        } else if (d->stateTag().find("Locked") == std::string::npos && d->stateTag() != "Untagged") {
            EXPECT_TRUE(d->DoorOpen) << "not on the morning's list";
        }
    }
    EXPECT_EQ(closedByReset, 33);
}

}  // namespace
#endif
