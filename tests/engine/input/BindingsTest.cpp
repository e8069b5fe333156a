// Desktop bindings: keys and sticks into the movement stick, mouse into the look pad, keys into
// on-screen actions; finger ids into stable pointer ids.
#include <cmath>
#include <limits>

#include "engine/core/Input.h"
#include "engine/input/Bindings.h"
#include "tests/support/Fixture.h"

using engine::DesktopBindings;
using engine::InputState;

namespace {

// Feeds key, gamepad and mouse input into the desktop bindings and reads back the axes and actions
// that game code sees. The axes are brought up to date by apply(), so move() and look() call it
// before they read. That call also uses up the mouse motion gathered so far, which is why a second
// look() reads zero. The finger ids are tested on their own and need no engine.
class BindingsTest : public hexma::test::EngineTest {
protected:
    InputState& in = eng.service<InputState>();
    DesktopBindings& bind = eng.service<DesktopBindings>();
    engine::Vec2 move() {
        bind.apply(in);
        return {in.axis("Horizontal"), in.axis("Vertical")};
    }
    engine::Vec2 look() {
        bind.apply(in);
        return {in.axis("LookHorizontal"), in.axis("LookVertical")};
    }
};

TEST_F(BindingsTest, HeldKeysGiveTheStickValuesAPlayerExpects) {
    // About 0.707, the share of each axis on a diagonal. It keeps the stick's length at 1, so two
    // keys together push no harder than one.
    const float d = std::sqrt(0.5f);
    struct Case { std::vector<const char*> keys; float x, y; };
    const Case cases[] = {
        {{}, 0, 0},           {{"w"}, 0, 1},         {{"s"}, 0, -1},       {{"a"}, -1, 0},
        {{"d"}, 1, 0},        {{"up"}, 0, 1},        {{"left"}, -1, 0},    {{"w", "d"}, d, d},
        {{"s", "left"}, -d, -d}, {{"w", "s"}, 0, 0}, {{"a", "d", "w"}, 0, 1}, {{"e"}, 0, 0},
    };
    for (const Case& c : cases) {
        for (const char* k : c.keys) bind.key(in, k, true);
        engine::Vec2 v = move();
        EXPECT_NEAR(v.x, c.x, 1e-5f) << testing::PrintToString(c.keys);
        EXPECT_NEAR(v.y, c.y, 1e-5f) << testing::PrintToString(c.keys);
        for (const char* k : c.keys) bind.key(in, k, false);
        // Compared exactly, because any remainder after the release would keep the stick pushed.
        // It also gives the next row a clean start.
        EXPECT_EQ(move(), engine::Vec2{}) << "released " << testing::PrintToString(c.keys);
    }
}

TEST_F(BindingsTest, TwoKeysForOneDirectionReleaseOnlyWhenBothAreUp) {
    bind.key(in, "w", true);
    bind.key(in, "up", true);
    // Both keys stand for the same direction, so the bindings must know which keys are still down.
    // Clearing the direction on the first release would stop the player while the other key is
    // held.
    bind.key(in, "w", false);
    EXPECT_EQ(move().y, 1.0f);
    bind.key(in, "up", false);
    EXPECT_EQ(move().y, 0.0f);
    bind.key(in, "up", false);  // a stray release (focus change) must not drive the stick backwards
    bind.key(in, "down", true);
    EXPECT_EQ(move().y, -1.0f);
}

TEST_F(BindingsTest, GamepadStickHasADeadZoneAndIsUpPositive) {
    bind.controllerAxis(in, "lefty", -0.1f);
    EXPECT_EQ(move(), engine::Vec2{});
    bind.controllerAxis(in, "lefty", -1.0f);  // SDL's y grows downwards: pushed forward
    EXPECT_NEAR(move().y, 1.0f, 1e-5f);
    bind.controllerAxis(in, "lefty", -0.6f);
    float half = move().y;
    // The bounds are wide on purpose: a stick at 0.6 must give something between rest and full,
    // but the exact curve past the dead zone is left open.
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.8f);
    // A held key is full deflection and wins over a half-pushed stick.
    bind.key(in, "d", true);
    engine::Vec2 v = move();
    // The stick is still at -0.6 while the key is down. The combined vector must have length 1 and
    // lean clearly to the right.
    EXPECT_NEAR(v.length(), 1.0f, 1e-5f);
    EXPECT_GT(v.x, 0.5f);
}

TEST_F(BindingsTest, MouseLooksOnlyWithTheButtonHeldOrTheMouseCaptured) {
    // Motion of a free mouse is dropped, not saved up. If it were kept, the next look would start
    // from 70 and not from 30.
    bind.mouseMotion({40, 0});
    EXPECT_EQ(look(), engine::Vec2{}) << "a free mouse pointing at the UI does not turn the view";
    bind.setLookButton(true);
    bind.mouseMotion({30, 0});
    bind.mouseMotion({0, 40});  // motions of one frame add up; screen y down is look down
    engine::Vec2 v = look();
    // The motions add up to (30, 40), which has length 50. Dividing by it and turning y round
    // gives (0.6, -0.8).
    EXPECT_NEAR(v.x, 0.6f, 1e-5f);
    EXPECT_NEAR(v.y, -0.8f, 1e-5f);
    EXPECT_EQ(look(), engine::Vec2{}) << "at rest the look pad reads zero";
    bind.setLookButton(false);
    bind.setMouseCaptured(true);
    bind.mouseMotion({-5, 0});
    // Capture is enough without the button. A motion of only 5 already gives full deflection, so
    // the look pad carries direction and not speed.
    EXPECT_EQ(look(), (engine::Vec2{-1, 0}));
}

TEST_F(BindingsTest, HugeMouseMotionsKeepTheirDirectionAndNeverMakeTheLookNaN) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float d = std::sqrt(0.5f);
    struct Case { std::vector<engine::Vec2> motions; float x, y; };
    // The largest float is about 3.4e38, so these sums and squares overflow. An infinite part
    // outweighs a finite one, two infinite parts count as a diagonal, and a NaN in either part
    // makes the motion count as none. So does 1e-30, whose square is already zero as a float.
    const Case cases[] = {
        {{{3e38f, 0}, {3e38f, 0}}, 1, 0},   // their sum overflows to infinity
        {{{3e38f, 3e38f}}, d, -d},          // the squared length overflows
        {{{-inf, 5}}, -1, 0},
        {{{inf, inf}}, d, -d},
        {{{nan, 1}}, 0, 0},
        {{{1e-30f, 0}}, 0, 0},
    };
    bind.setLookButton(true);
    for (const Case& c : cases) {
        for (engine::Vec2 m : c.motions) bind.mouseMotion(m);
        // Reading uses up the motion, so an infinity from one row must not leak into the next.
        engine::Vec2 v = look();
        EXPECT_NEAR(v.x, c.x, 1e-6f) << c.motions[0].x;
        EXPECT_NEAR(v.y, c.y, 1e-6f) << c.motions[0].x;
    }
}

TEST_F(BindingsTest, KeysAndButtonsStandForTheOnScreenControls) {
    struct Case { bool pad; const char* name; const char* action; };
    const Case cases[] = {{false, "e", "PickUp"},  {false, "q", "Drop"}, {false, "c", "Crouch"},
                          {false, "escape", "Options"}, {true, "a", "PickUp"}, {true, "start", "Options"},
                          {false, "f", "OpenDoor"}, {true, "y", "OpenDoor"}};
    for (const Case& c : cases) {
        if (c.pad) bind.button(in, c.name, true);
        else bind.key(in, c.name, true);
        // The press is looked for only after a frame has been stepped.
        frames(1);
        EXPECT_TRUE(in.keyPressed(c.action)) << c.name;
        if (c.pad) bind.button(in, c.name, false);
        else bind.key(in, c.name, false);
        frames(1);
        // This asks key() and not keyPressed(): a press lasts one frame, so keyPressed() would be
        // false here even if the action were stuck down.
        EXPECT_FALSE(in.key(c.action)) << c.name;
    }
}

TEST(PointerIds, EachFingerKeepsItsIdUntilLiftedAndIdsAreReused) {
    engine::PointerIds ids;
    const int64_t screen = 7;
    // Ids for fingers start at 1 because 0 belongs to the mouse.
    EXPECT_EQ(ids.down(screen, 1001), 1);
    EXPECT_EQ(ids.down(screen, 1002), 2);
    EXPECT_EQ(ids.down(screen, 1001), 1) << "a repeated down keeps the id";
    EXPECT_EQ(ids.find(screen, 1002), 2);
    EXPECT_EQ(ids.up(screen, 1001), 1);
    EXPECT_EQ(ids.find(screen, 1001), -1);
    EXPECT_EQ(ids.down(screen, 1003), 1) << "the lowest free id is reused, never the mouse's 0";
    EXPECT_EQ(ids.find(screen, 1002), 2) << "other fingers keep theirs";
    // A finger is known by its device and its own id together. Ids 1 and 2 are in use on the first
    // screen, so this one gets 3.
    EXPECT_EQ(ids.down(8, 1002), 3) << "the same finger id on another device is another finger";
    // A finger that was never down gives -1, as find() does, so callers must test for it before
    // using the id.
    EXPECT_EQ(ids.up(screen, 9999), -1);
}

}  // namespace
