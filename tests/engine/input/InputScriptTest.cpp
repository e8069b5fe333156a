// Scripted input: parsing with line-numbered errors, timing of held and tapped actions, actions
// after trace events, and presses of named controls (hidden, missing, visible).
#include "engine/core/Input.h"
#include "engine/core/Trace.h"
#include "engine/input/Bindings.h"
#include "engine/input/InputScript.h"
#include "tests/support/Fixture.h"

using engine::InputState;
using engine::PointerEvent;
using engine::ScriptedInput;

namespace {

// Follows scripted input from its text to the events the game sees. parseInputScript turns each
// line into an action or an error, and ScriptedInput then starts the actions when engine time
// reaches them, or a set delay after a trace event. The fixture's step() runs one frame, after
// which a test reads the keys, axes and pointer events of that frame from InputState. Presses of a
// named control also need a locator, which turns the object into a screen position.
TEST(InputScriptParse, EveryDocumentedLineParses) {
    const char* text = R"(# a comment line
2.0  stick 0 1 3.0                  # hold the movement stick
5.0  look 1 0 0.5
6.0  press pickUpButton
6.5  hold fuelButton 2.0
7.0  key e
7.1  keydown LEFT
7.2  keyup left
7.5  mousemove 40 0
7.6  mousebutton left down
8.0  click 0.5 0.8
9.0  press "Main Camera"
on control_granted +2.0 stick 0 1 3
on control_granted +1 goto ViewHall
on goto_done:ViewHall +0.5 lookat "Main Door" # wait for the walk to end
9.5  goto Nav3 30
)";
    engine::ParsedScript p = engine::parseInputScript(text, "play.txt");
    EXPECT_TRUE(p.errors.empty()) << testing::PrintToString(p.errors);
    ASSERT_EQ(p.actions.size(), 15u);
    EXPECT_EQ(p.actions[1].vec, (engine::Vec2{1, 0}));
    EXPECT_EQ(p.actions[2].name, "pickUpButton");
    EXPECT_EQ(p.actions[3].duration, 2.0);
    EXPECT_EQ(p.actions[5].name, "left") << "key names are case-insensitive";
    // Quotes let a name contain a space; without them the second word would be read as another
    // argument.
    EXPECT_EQ(p.actions[10].name, "Main Camera");
    EXPECT_EQ(p.actions[11].onEvent, "control_granted");
    // In an 'on' line this field holds the delay after the event, not a time since the start.
    EXPECT_EQ(p.actions[11].time, 2.0);
    EXPECT_EQ(p.actions[11].line, 13);
    EXPECT_EQ(p.actions[12].kind, engine::ScriptAction::Kind::Goto);
    EXPECT_EQ(p.actions[12].name, "ViewHall");
    EXPECT_EQ(p.actions[12].duration, 0.0) << "no timeout given: the default";
    // The text is split at the colon: the event goes into onEvent and the name after it into
    // onName, so the line waits for that one target.
    EXPECT_EQ(p.actions[13].onEvent, "goto_done");
    EXPECT_EQ(p.actions[13].onName, "ViewHall");
    EXPECT_EQ(p.actions[13].kind, engine::ScriptAction::Kind::LookAt);
    EXPECT_EQ(p.actions[13].name, "Main Door");
    EXPECT_EQ(p.actions[14].duration, 30.0);
}

TEST(InputScriptParse, BadLinesAreReportedWithTheirLineNumbers) {
    struct Case { const char* line; const char* error; };
    // Numbers fail in two ways. 1e39 fits a double but not a float, whose limit is about 3.4e38,
    // and gets the message about range. 1e999 does not even fit a double, so as a time it is
    // refused like a word or a negative number.
    const Case cases[] = {
        {"2.0 jump", "unknown action 'jump'"},
        {"soon key e", "expected a time"},
        {"-1 key e", "expected a time"},
        {"1 stick 0 1", "usage: stick X Y SECONDS"},
        {"1 stick 0 one 2", "usage: stick"},
        {"1 hold fuelButton", "usage: hold NAME SECONDS"},
        {"1 click 1.5 0", "between 0 and 1"},
        {"1 mousebutton middle down", "usage: mousebutton"},
        {"on control_granted 2 key e", "usage: on EVENT[:NAME] +SECONDS"},
        {"3.0", "missing action"},
        {"1 goto", "usage: goto NAME [TIMEOUT]"},
        {"1 goto Nav1 soon", "usage: goto NAME [TIMEOUT]"},
        {"1 goto Nav1 0", "usage: goto NAME [TIMEOUT]"},
        {"1 lookat", "usage: lookat NAME"},
        {"on goto_done: +1 key e", "usage: on EVENT[:NAME] +SECONDS"},
        {"on :Nav1 +1 key e", "usage: on EVENT[:NAME] +SECONDS"},
        // Values the float axes and the mouse cannot hold would turn into infinity and NaN there.
        {"21 look 1e39 0 1", "number out of range: 1e39"},
        {"1 stick 0 -3.5e38 1", "number out of range: -3.5e38"},
        {"1 mousemove 1e300 0", "number out of range: 1e300"},
        {"1 look 0 1 1e39", "number out of range: 1e39"},
        {"1 look nan 0 1", "usage: look"},
        {"1 look inf 0 1", "usage: look"},
        {"1e999 key e", "expected a time"},
    };
    for (const Case& c : cases) {
        // The bad line is always the third: a good line and a blank one come before it. The
        // expected 3 shows that blank lines are counted too.
        std::string text = std::string("1.0 key e\n\n") + c.line + "\n";
        engine::ParsedScript p = engine::parseInputScript(text, "s.txt");
        // Exactly one error is allowed, so a bad line must not set off further messages about its
        // remaining words.
        ASSERT_EQ(p.errors.size(), 1u) << c.line;
        EXPECT_NE(p.errors[0].find("s.txt:3: "), std::string::npos) << p.errors[0];
        EXPECT_NE(p.errors[0].find(c.error), std::string::npos) << p.errors[0];
        EXPECT_EQ(p.actions.size(), 1u) << "good lines still load";
    }
}

class InputScriptTest : public hexma::test::EngineTest {
protected:
    InputState& in = eng.service<InputState>();
    ScriptedInput& script = eng.service<ScriptedInput>();
    hexma::test::LogCapture log;
    // One frame as the game loop runs it: script, bindings, then the engine.
    void step() {
        // The script goes first so that the keys and sticks it moves reach the bindings and the
        // engine within the same frame. Run after apply(), a stick would show up one frame late.
        script.beforeFrame();
        eng.service<engine::DesktopBindings>().apply(in);
        eng.frame(1.0 / 60.0);
    }
    size_t downs(int pointer = -1) const {
        size_t n = 0;
        for (const PointerEvent& e : in.pointerEvents())
            n += e.type == PointerEvent::Type::Down && (pointer < 0 || e.id == pointer);
        return n;
    }
};

TEST_F(InputScriptTest, AStickIsHeldFromItsTimeForItsDuration) {
    ASSERT_TRUE(script.loadText("2.0 stick 0.5 1 3.0\n", "s"));
    int held = 0;
    double first = -1, last = -1;
    for (int i = 0; i < 7 * 60; ++i) {
        // The time is taken before the step because the frame moves it on. An action due at 2.0 s
        // is thus recorded with the frame that starts at 2.0 s.
        double start = eng.time();
        step();
        // Both values are exact in binary, so == is enough. Their vector is longer than 1 and
        // still arrives unscaled, unlike two keys held on a diagonal.
        if (in.axis("Horizontal") == 0.5f && in.axis("Vertical") == 1.0f) {
            ++held;
            if (first < 0) first = start;
            last = start;
        }
    }
    EXPECT_EQ(held, 180) << "3.0 s of 1/60 s frames";
    EXPECT_NEAR(first, 2.0, 1e-6);
    // The hold covers the frames that start from 2.0 s up to, but not including, 5.0 s. The last
    // one therefore starts one frame before the end.
    EXPECT_NEAR(last, 5.0 - 1.0 / 60, 1e-6);
    EXPECT_EQ(in.axis("Vertical"), 0.0f) << "released afterwards";
}

TEST_F(InputScriptTest, AKeyTapIsPressedInExactlyOneFrame) {
    ASSERT_TRUE(script.loadText("1.0 key e\n1.5 keydown c\n2.0 keyup c\n", "s"));
    int pressedFrames = 0, heldFrames = 0, crouchFrames = 0, pickUps = 0;
    double pressedAt = -1;
    for (int i = 0; i < 3 * 60; ++i) {
        double start = eng.time();
        step();
        // keyPressed is true only in the frame where the key goes down, while key() lasts as long
        // as it is held. For a tap both must count exactly one frame.
        if (in.keyPressed("e")) { ++pressedFrames; pressedAt = start; }
        heldFrames += in.key("e");
        crouchFrames += in.key("Crouch");
        pickUps += in.keyPressed("PickUp");
    }
    EXPECT_EQ(pressedFrames, 1);
    EXPECT_EQ(heldFrames, 1);
    EXPECT_NEAR(pressedAt, 1.0, 1e-6);
    EXPECT_EQ(pickUps, 1) << "the key also presses its on-screen action";
    // The key is down from 1.5 s to 2.0 s, and 0.5 s at 60 frames per second makes 30 frames.
    EXPECT_EQ(crouchFrames, 30);
}

TEST_F(InputScriptTest, OnLinesActAfterEveryOccurrenceOfTheirEvent) {
    ASSERT_TRUE(script.loadText("on control_granted +0.5 key q\n", "s"));
    std::vector<double> presses;
    for (int i = 0; i < 4 * 60; ++i) {
        double start = eng.time();
        step();
        // The event is written after the step, when 30 frames have passed for i = 29 and 150 for i
        // = 149. Adding the script's delay of 0.5 s gives presses at 1.0 s and 3.0 s.
        if (i == 29 || i == 149) engine::Trace::line("control_granted").end();  // at 0.5 s and 2.5 s
        if (in.keyPressed("q")) presses.push_back(start);
    }
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_NEAR(presses[0], 1.0, 1e-6);
    EXPECT_NEAR(presses[1], 3.0, 1e-6);
}

TEST_F(InputScriptTest, OnLinesThatFireOneAnotherAreCutOffWithOneErrorAndTheRestRuns) {
    // A goto to nothing ends at once; two lines restarting it on its goto_done double every frame.
    ASSERT_TRUE(script.loadText("0 goto Nowhere\n"
                                "on goto_done:Nowhere +0 goto Nowhere\n"
                                "on goto_done:Nowhere +0 goto Nowhere\n"
                                "0.5 key q\n",
                                "s"));
    int presses = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        // Checked in every frame. Doubling would reach 2^10 = 1024 waiting actions after ten
        // frames, so staying within 129 shows that the chain is cut early.
        EXPECT_LE(script.pendingActions(), 2u * 64 + 1) << "frame " << i;
        presses += in.keyPressed("q");
    }
    EXPECT_EQ(presses, 1) << "the script's own lines still run";
    size_t cut = 0;
    // The errors are counted over the whole run: the chain is reported once, not again in each of
    // the 60 frames.
    for (const std::string& e : log.errors) cut += e.find("fire one another") != std::string::npos;
    EXPECT_EQ(cut, 1u) << testing::PrintToString(log.errors);
}

TEST_F(InputScriptTest, PressesReachVisibleControlsOnlyAndProblemsAreNamed) {
    auto& button = make("pickUpButton");
    auto& hidden = make("fuelButton");
    // An inactive object is missed by a plain find(). The script must tell it apart from a name
    // that does not exist, as the two warnings below differ.
    hidden.setActive(false);
    // The locator answers true for the hidden button as well, so skipping that button has to be
    // the script's own decision.
    script.setLocator([&](const engine::SceneObject& o, engine::Vec2& px) {
        px = o.name() == "pickUpButton" ? engine::Vec2{100, 50} : engine::Vec2{200, 50};
        return true;
    });
    ASSERT_TRUE(script.loadText("0.5 press fuelButton\n1.0 press noSuchButton\n1.5 press pickUpButton\n", "s"));
    size_t total = 0;
    engine::Vec2 downAt, upAt;
    int upFrame = -1, downFrame = -1;
    for (int i = 0; i < 2 * 60; ++i) {
        step();
        // The list holds the events of the current frame only, so it has to be read after each
        // step or a tap would be missed.
        for (const PointerEvent& e : in.pointerEvents()) {
            if (e.type == PointerEvent::Type::Down) { ++total; downAt = e.pos; downFrame = i; }
            if (e.type == PointerEvent::Type::Up) { upAt = e.pos; upFrame = i; }
        }
    }
    EXPECT_EQ(total, 1u) << "only the visible control is pressed";
    EXPECT_EQ(downAt, (engine::Vec2{100, 50}));
    // The finger lifts where it went down; a release somewhere else might not count as a press of
    // the control.
    EXPECT_EQ(upAt, downAt);
    EXPECT_EQ(upFrame, downFrame + 1) << "a press is a tap: up in the next frame";
    EXPECT_TRUE(log.contains("line 1: 'fuelButton' is hidden")) << testing::PrintToString(log.warnings);
    EXPECT_TRUE(log.contains("line 2: no object named 'noSuchButton'")) << testing::PrintToString(log.warnings);
    (void)button;
}

TEST_F(InputScriptTest, ClicksAndTheMouseUseScreenPixels) {
    // A click is given as a share of the screen. With 200 by 100 pixels, 0.25 and 0.5 become (50,
    // 50).
    in.setScreenSize({200, 100});
    ASSERT_TRUE(script.loadText("0 click 0.25 0.5\n0.1 mousemove 10 -20\n0.2 mousebutton left down\n", "s"));
    std::vector<PointerEvent> seen;
    // Twenty frames last a third of a second, enough to pass the last action at 0.2 s.
    for (int i = 0; i < 20; ++i) {
        step();
        seen.insert(seen.end(), in.pointerEvents().begin(), in.pointerEvents().end());
    }
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0].type, PointerEvent::Type::Down);
    EXPECT_EQ(seen[0].pos, (engine::Vec2{50, 50}));
    EXPECT_NE(seen[0].id, 0) << "a click is a finger, not the mouse";
    EXPECT_EQ(seen[1].type, PointerEvent::Type::Up);
    EXPECT_EQ(seen[2].type, PointerEvent::Type::Move);
    EXPECT_EQ(seen[2].id, 0);
    // Mouse moves are relative: from the centre (100, 50), a move of (10, -20) leads to (110, 30).
    EXPECT_EQ(seen[2].pos, (engine::Vec2{110, 30})) << "the mouse starts at the screen centre";
    EXPECT_EQ(seen[3].type, PointerEvent::Type::Down);
    // The button line gives no position of its own, so the press must happen where the last move
    // left the mouse.
    EXPECT_EQ(seen[3].pos, (engine::Vec2{110, 30}));
}

}  // namespace
