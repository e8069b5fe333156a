// The `goto` and `lookat` actions of input scripts: a body driven only by the stick and the look
// pad walks a path to the nearest object of a name and turns its view to an object, and every
// way of not getting there ends the action with ok false and a warning.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Bindings.h"
#include "engine/input/InputScript.h"
#include "tests/support/Fixture.h"

using engine::Vec3;

namespace {

// A stand-in for the game's controller: walks at 6 units/s along the stick, relative to where
// it faces, turns 90°/s with the look pad and pitches its eye 45°/s (at most 80° up or down).
class StickBody : public engine::Behaviour {
    HEXMA_TYPE(StickBody)
public:
    engine::Ref<engine::SceneObject> eye;
    float pitch = 0;
    float longestStep = 0;  // units moved in one frame
    void onFrame() override {
        auto& in = object().engine().service<engine::InputState>();
        const float dt = engine::Time::deltaTime();
        const Vec3 before = object().position();
        // The turn comes before right() and forward() are read, so this frame's step already
        // follows the new heading. With the look pad fully over, a frame of 1/60 s turns 1.5
        // degrees.
        object().rotate(Vec3::up(), in.axis("LookHorizontal") * 90.0f * dt, engine::Space::World);
        const Vec3 move = object().right() * in.axis("Horizontal") + object().forward() * in.axis("Vertical");
        // A stick fully forward moves 6 / 60 = 0.1 units in a frame. The two axes are added
        // without normalising, so a full diagonal would move about 0.141 and break the bound the
        // path test puts on longestStep.
        object().setPosition(before + move * 6.0f * dt);
        longestStep = std::max(longestStep, engine::distance(before, object().position()));
        pitch = engine::clampf(pitch + in.axis("LookVertical") * 45.0f * dt, -80, 80);
        if (eye) eye->setLocalEulerAngles({-pitch, 0, 0});
    }
};

// The eye is a child of the player, so the body's yaw carries it round while the pitch tilts it
// locally. The tests never hand the script the body or the eye; these are marked by their tags
// alone.
class ScriptedWalkTest : public hexma::test::EngineTest {
protected:
    engine::InputState& in = eng.service<engine::InputState>();
    engine::ScriptedInput& script = eng.service<engine::ScriptedInput>();
    hexma::test::LogCapture log;
    engine::SceneObject& player = make("Player");
    engine::SceneObject& eye = make("Eye", &player);
    StickBody* body = nullptr;

    void SetUp() override {
        engine::Trace::captureToMemory();
        player.setTag("Player");
        eye.setTag("MainCamera");
        eye.setLocalPosition({0, 3.5f, 0});
        body = player.addComponent<StickBody>();
        body->eye = &eye;
    }
    void TearDown() override { engine::Trace::close(); }
    // Steps whole frames of 1/60 s until the time is up. The order matters: the script acts first,
    // the bindings are then applied to the input state, and the frame comes last, so StickBody
    // reads this frame's axes. The 1e-9 keeps rounding in the summed time from adding a frame:
    // run(3) is 180 frames.
    void run(double seconds) {
        const double end = eng.time() + seconds;
        while (eng.time() < end - 1e-9) {
            script.beforeFrame();
            eng.service<engine::DesktopBindings>().apply(in);
            eng.frame(1.0 / 60.0);
        }
    }
    // Picks captured trace lines by their text. The closing quote in the pattern makes the match
    // exact, so "goto" does not pick up "goto_done".
    std::vector<std::string> traced(const std::string& event) const {
        std::vector<std::string> out;
        for (const std::string& l : engine::Trace::captured())
            if (l.find("\"event\": \"" + event + "\"") != std::string::npos) out.push_back(l);
        return out;
    }
};

TEST_F(ScriptedWalkTest, GotoWalksThePathToTheNearestObjectOfItsNameWithTheStickAlone) {
    make("Crate").setPosition({20, 0, 10});  // farther
    make("Crate").setPosition({10, 0, 10});  // nearer: the one he walks to
    // The path turns a corner at (0, 0, 10), as round a wall.
    std::vector<Vec3> asked;
    script.setPathFinder([&](Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
        asked.push_back(to);
        corners = {from, to};
        // Once he is past z = 9.5 the corner is left out, so a path asked for on the last leg
        // leads straight on and not back to (0, 0, 10).
        if (from.z < 9.5f) corners.insert(corners.begin() + 1, Vec3{0, 0, 10});
        return true;
    });
    ASSERT_TRUE(script.loadText("0.5 goto Crate\n"
                                "on goto_done:Crate +0 key e\n"
                                "on goto_done:Barrel +0 key q\n",
                                "s"));
    bool pressedE = false, pressedQ = false, passedCorner = false;
    Vec3 end;
    // One frame per pass, so that a key held only briefly and the last position before goto_done
    // are both seen. The walk is about 18.5 units, some 3.1 s, plus the 0.5 s start and the turns,
    // which fits within 8 s.
    for (int i = 0; i < 8 * 60; ++i) {
        run(1.0 / 60);
        const Vec3 p = player.position();
        passedCorner = passedCorner || (std::fabs(p.x) < 1.0f && std::fabs(p.z - 10) < 1.0f);
        if (traced("goto_done").empty()) end = p;
        pressedE = pressedE || in.keyPressed("e");
        pressedQ = pressedQ || in.keyPressed("q");
    }
    ASSERT_EQ(traced("goto_done").size(), 1u) << testing::PrintToString(log.warnings);
    EXPECT_NE(traced("goto_done")[0].find("\"name\": \"Crate\", \"ok\": true"), std::string::npos) << traced("goto_done")[0];
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), (Vec3{10, 0, 10})) << "the nearer crate";
    EXPECT_TRUE(passedCorner) << "he follows the path round the corner";
    EXPECT_LE(std::hypot(end.x - 10, end.z - 10), 1.5f + 0.11f) << "stops within 1.5 units (one frame's walk of slack)";
    EXPECT_LT(engine::distance(player.position(), end), 0.2f) << "and stays there";
    EXPECT_LE(body->longestStep, 6.0f / 60 + 1e-4f) << "no teleport: never faster than the stick walks";
    EXPECT_GT(player.forward().x, 0.9f) << "faces the way he walked the last leg";
    EXPECT_EQ(in.axis("Vertical"), 0.0f) << "the stick is let go";
    EXPECT_TRUE(pressedE) << "on goto_done:Crate fires";
    EXPECT_FALSE(pressedQ) << "a filter for another name does not";
}

TEST_F(ScriptedWalkTest, AGotoThatCannotArriveEndsNotOkWithAWarning) {
    make("Crate").setPosition({30, 0, 0});
    struct Case {
        const char* label;
        const char* script;
        bool pathExists;
        const char* warning;
    };
    // The crate is 30 units away, about five seconds' walk, and each row runs for three, so no row
    // is decided by a near miss.
    const Case cases[] = {
        {"no object of that name", "0 goto Barrel\n", true, "goto Barrel: no active object of that name"},
        {"no path on the mesh", "0 goto Crate\n", false, "goto Crate: no path on the navigation mesh"},
        {"out of time", "0 goto Crate 1.5\n", true, "goto Crate did not arrive"},
        {"a stick line takes the stick", "0 goto Crate\n1 stick 1 0 0.5\n", true, "goto Crate did not arrive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Trace::captureToMemory();
        log.warnings.clear();
        // The rows share one player, so the walk of the row before is undone here; the heading is
        // not reset.
        player.setPosition({0, 0, 0});
        engine::ScriptedInput& s = eng.service<engine::ScriptedInput>();
        s.setPathFinder([&](Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
            corners = {from, to};
            // The corners are filled even when the answer is false, so the row shows that the
            // returned value decides.
            return c.pathExists;
        });
        ASSERT_TRUE(s.loadText(c.script, c.label));
        run(3);
        auto done = traced("goto_done");
        ASSERT_EQ(done.size(), 1u);
        EXPECT_NE(done[0].find("\"ok\": false"), std::string::npos) << done[0];
        EXPECT_TRUE(log.contains(c.warning)) << testing::PrintToString(log.warnings);
        EXPECT_LT(player.position().x, 25.0f) << "he never got there";
    }
}

TEST_F(ScriptedWalkTest, LookatTurnsTheViewToTheObjectAndGivesUpPastThePitchLimit) {
    struct Case {
        const char* label;
        Vec3 at;
        bool ok;
    };
    // The eye sits at height 3.5. The first lamp is then 4.5 up over 7.2 across, a pitch of about
    // 32 degrees; the last is 36.5 up over 0.5, about 89 degrees, which the clamp at 80 never
    // reaches.
    const Case cases[] = {
        {"behind, to the left and above", {-6, 8, -4}, true},
        {"ahead and below", {1, 0, 6}, true},
        {"straight overhead: past the 80 degree limit", {0, 40, 0.5f}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Trace::captureToMemory();
        auto& target = make("Lamp");
        target.setPosition(c.at);
        const std::string go = "go" + std::to_string(n++);
        ASSERT_TRUE(script.loadText("on " + go + " +0 lookat Lamp\n", c.label));
        run(1.0 / 60);  // the script's clock starts with its first frame
        // A trace line named like the event is what sets off the script's `on` line.
        engine::Trace::line(go).end();
        run(6);
        auto done = traced("lookat_done");
        ASSERT_EQ(done.size(), 1u);
        EXPECT_NE(done[0].find(c.ok ? "\"ok\": true" : "\"ok\": false"), std::string::npos) << done[0];
        const Vec3 want = (c.at - eye.position()).normalized();
        if (c.ok) {
            EXPECT_LT(engine::angleBetween(eye.forward(), want), 2.0f);
        }
        EXPECT_EQ(in.axis("LookHorizontal"), 0.0f) << "the look pad is let go";
        // Each row makes its own Lamp, so the old one has to go before lookat searches by name
        // again. The view is not turned back: the next row starts from where this one left it.
        eng.destroy(&target);
        run(0.1);
    }
}

}  // namespace
