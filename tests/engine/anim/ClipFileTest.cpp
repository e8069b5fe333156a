// Clip files: the shipped clips, sampling, the kit, generic tracks, errors, scene references.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/AnimatedProperties.h"
#include "engine/anim/Anim.h"
#include "engine/anim/HeadLookAt.h"
#include "engine/io/SceneFile.h"
#include "tests/support/Fixture.h"

namespace hexma::test {
namespace {

using engine::Quat;
using engine::Vec3;

// Feeds clip and animator JSON to the parser, loads shipped clips and scenes through the engine,
// and checks sampled values, moved objects and problem messages. Parsed content owns its clips, so
// tests sample them in place or hand them to the engine before playing. Bad input is expected to
// come back as entries in problems, with the valid rest still loaded where the JSON itself can be
// read. Turns about the vertical axis are measured by this helper, which rotates the forward axis
// and takes atan2(x, z), so results lie between -180 and 180 degrees.
float yawDegrees(Quat q) {
    Vec3 f = q * Vec3::forward();
    return std::atan2(f.x, f.z) * engine::kRadToDeg;
}

TEST(ClipFiles, ShippedClipsLoadWithoutProblems) {
    // checkClips returns its findings as text, so a failure prints them.
    EXPECT_EQ(engine::checkClips(engine::io::findAssetsDir(nullptr)), "");
}

// A shipped door clip through the asset loader: the cupboard's pivot swings out and back, and a
// closing clip played on a shut cupboard leaves it shut.
TEST_F(EngineTest, KitchenDoorOpensAndClosesAboutItsHinge) {
    // The loaders must be in place before the first clip is asked for by name.
    engine::installAnimLoaders(eng);
    auto& door = make("kitchenDoor1");
    auto& hinge = make("Hinge", &door);
    auto* player = door.addComponent<engine::ClipPlayer>();
    auto* open = eng.asset<engine::AnimationClip>("KitchenDoor1Open");
    ASSERT_NE(open, nullptr);
    EXPECT_FLOAT_EQ(open->length, 0.5f);
    player->addClip(open);
    player->addClip(eng.asset<engine::AnimationClip>("KitchenDoor1Close"));
    player->play("KitchenDoor1Close");
    runFor(0.3);
    EXPECT_NEAR(yawDegrees(hinge.localRotation()), 0, 1e-2) << "shut stays shut";
    player->play("KitchenDoor1Open");
    // Half of the 0.5 s clip gives half of the -90 degree swing. The tolerance of a whole degree
    // leaves room for a run that stops a frame off the exact middle.
    runFor(0.25);
    EXPECT_NEAR(yawDegrees(hinge.localRotation()), -45, 1.0f);
    runFor(0.35);
    EXPECT_NEAR(yawDegrees(hinge.localRotation()), -90, 1e-2);
    player->play("KitchenDoor1Close");
    runFor(0.6);
    EXPECT_NEAR(yawDegrees(hinge.localRotation()), 0, 1e-2);
    EXPECT_EQ(eng.asset<engine::AnimationClip>("NoSuchClip"), nullptr);
}

TEST(ClipTracks, SampleLinearlySphericallyAndByStepsHeldOutsideTheKeys) {
    // Each key is a [time, value] pair. No length is given, so it comes from the latest key over
    // all tracks, here 3 from the position track.
    engine::ClipFileContent f = engine::parseClipFile(R"({"clips": [{"name": "T", "tracks": [
        {"property": "position", "keys": [[1, [0, 0, 0]], [3, [2, 4, 0]]]},
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 170, 0]]]},
        {"property": "active", "keys": [[0, true], [0.5, false]]},
        {"property": "scale", "keys": [[0, 1], [1, [2, 2, 2]]]}]}]})", "t");
    ASSERT_TRUE(f.problems.empty()) << f.problems.front();
    const auto& tr = f.clips.front()->tracks;
    EXPECT_FLOAT_EQ(f.clips.front()->length, 3.0f);  // the last key
    // Time 0 lies before the first key at 1 and 9 lies after the last at 3, so both return the
    // nearest key's value. Time 2 is halfway, giving (1, 2, 0).
    EXPECT_EQ(tr[0].sampleVec3(0), Vec3(0, 0, 0));
    EXPECT_EQ(tr[0].sampleVec3(2), Vec3(1, 2, 0));
    EXPECT_EQ(tr[0].sampleVec3(9), Vec3(2, 4, 0));
    EXPECT_NEAR(yawDegrees(tr[1].sampleQuat(0.5f)), 85, 1e-3);  // spherical: half the angle
    // A step track changes at the key's own time, not after it: 0.49 still reads the first key,
    // 0.5 the second.
    EXPECT_TRUE(tr[2].sampleActive(0.49f));
    EXPECT_FALSE(tr[2].sampleActive(0.5f));
    EXPECT_NEAR(tr[3].sampleVec3(0.5f).y, 1.5f, 1e-5);
}

TEST(ClipKit, EachLineExpandsToTheMotionItNames) {
    engine::ClipFileContent f = engine::parseClipFile(R"({"clips": [
        {"name": "hinge", "kit": "hinge", "angle": -120, "length": 2},
        {"name": "slide", "kit": "slide", "target": "Drawer", "offset": [0, 0, 0.4], "fromCurrent": true},
        {"name": "spin", "kit": "spin", "axis": "z", "speed": 180, "length": 2},
        {"name": "rattle", "kit": "rattle", "angle": 4, "count": 2, "length": 0.4},
        {"name": "drop", "kit": "drop", "offset": [0, -2, 0], "length": 1},
        {"name": "path", "kit": "path", "points": [{"time": 0, "position": [0, 0.5, 0], "rotation": [80, 0, 0]},
                                                   {"time": 11, "position": [0, 1.7, 0.5], "rotation": [0, 0, 0]}]}]})",
                                                      "kit");
    ASSERT_TRUE(f.problems.empty()) << f.problems.front();
    // Looks a clip up by name and throws if it is absent, which fails the test. The reference
    // points to a clip owned by f, so f must outlive it.
    auto clip = [&](const char* n) -> const engine::AnimationClip& {
        for (auto& c : f.clips)
            if (c->name() == n) return *c;
        throw std::runtime_error(n);
    };
    EXPECT_NEAR(yawDegrees(clip("hinge").tracks[0].sampleQuat(2)), -120, 1e-2);
    EXPECT_NEAR(yawDegrees(clip("hinge").tracks[0].sampleQuat(1)), -60, 1e-2);
    EXPECT_TRUE(clip("hinge").tracks[0].relative);
    EXPECT_EQ(clip("slide").tracks[0].path, "Drawer");
    EXPECT_NEAR(clip("slide").tracks[0].sampleVec3(1).z, 0.4f, 1e-6);
    EXPECT_TRUE(clip("slide").tracks[0].fromCurrent);
    EXPECT_FALSE(clip("hinge").tracks[0].fromCurrent);
    EXPECT_TRUE(clip("spin").loop);
    // 180 degrees a second about z makes a half turn at 1 s. The yaw helper cannot measure a roll
    // about z, hence the comparison by the angle between two rotations.
    EXPECT_NEAR(engine::angleBetween(clip("spin").tracks[0].sampleQuat(1), engine::Quat::angleAxis(180, Vec3::forward())), 0, 0.1f);
    // The samples fit five equal steps of 0.4 / 5 = 0.08 s: count 2 gives two swings to each side,
    // and the last step returns to rest.
    EXPECT_NEAR(yawDegrees(clip("rattle").tracks[0].sampleQuat(0.08f)), 4, 1e-3);
    EXPECT_NEAR(yawDegrees(clip("rattle").tracks[0].sampleQuat(0.16f)), -4, 1e-3);
    EXPECT_NEAR(yawDegrees(clip("rattle").tracks[0].sampleQuat(0.32f)), -4, 1e-3);
    EXPECT_NEAR(yawDegrees(clip("rattle").tracks[0].sampleQuat(0.4f)), 0, 1e-3);
    // The fall grows with the square of time: half the time gives 0.5 * 0.5 = 0.25 of -2, so -0.5.
    EXPECT_NEAR(clip("drop").tracks[0].sampleVec3(0.5f).y, -0.5f, 1e-5);  // accelerating
    EXPECT_FLOAT_EQ(clip("path").length, 11.0f);
    EXPECT_FALSE(clip("path").tracks[0].relative);
    // 5.5 is halfway to the point at 11, so y is midway between 0.5 and 1.7.
    EXPECT_NEAR(clip("path").tracks[0].sampleVec3(5.5f).y, 1.1f, 1e-5);
}

struct BadCase {
    // One clip object, placed as it is into the clips list.
    const char* json;
    const char* problem;  // part of the expected message
};

class BadClipFiles : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadClipFiles, ReportTheProblemAndLoadTheRest) {
    // The broken clip comes first, so finding Good shows that the parser went on past it.
    std::string text = std::string(R"({"clips": [)") + GetParam().json +
                       R"(, {"name": "Good", "kit": "hinge", "angle": 90}]})";
    engine::ClipFileContent f = engine::parseClipFile(text, "bad.json");
    // One mistake must give exactly one message, with no follow-up errors.
    ASSERT_EQ(f.problems.size(), 1u);
    EXPECT_NE(f.problems[0].find(GetParam().problem), std::string::npos) << f.problems[0];
    // rfind with start 0 can match at the beginning only, so this checks that the message opens
    // with the file name.
    EXPECT_EQ(f.problems[0].rfind("bad.json: ", 0), 0u);
    ASSERT_FALSE(f.clips.empty());
    EXPECT_EQ(f.clips.back()->name(), "Good");
}

// The numbers test different limits. 1e39 is a valid double but exceeds the float maximum of about
// 3.4e38. 4294967296 is 2^32, one more than 32 unsigned bits hold. 1e30 fits in a float, but an
// axis of that size has a squared length of 1e60, which does not, and as an angle or speed it
// breaks the 36000 degree limit. The zero axis has no direction. The rattle count of 2000000000
// fits in a 32-bit int and is refused by the 1 to 400 range. A misspelt key is reported too, not
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, BadClipFiles,
    ::testing::Values(
        BadCase{R"({"length": 1})", "needs a 'name'"},
        BadCase{R"({"name": "X", "tracks": [{"property": "wobble", "keys": [[0, 1]]}]})", "is not one of"},
        BadCase{R"({"name": "X", "tracks": [{"property": "position", "keys": [[0, [1, 2]]]}]})", "must be [x, y, z]"},
        BadCase{R"({"name": "X", "tracks": [{"property": "position", "keys": [[1, [0,0,0]], [0, [0,0,0]]]}]})",
                "must not decrease"},
        BadCase{R"({"name": "X", "tracks": [{"property": "color", "keys": [[0, "#12"]]}]})", "#rrggbb"},
        BadCase{R"({"name": "X", "lenght": 2})", "unknown key 'lenght'"},
        BadCase{R"({"name": "X", "kit": "hinge"})", "needs an 'angle'"},
        BadCase{R"({"name": "X", "kit": "wiggle"})", "unknown kit"},
        BadCase{R"({"name": "X", "kit": "hinge", "angle": 90, "fromCurrent": 1})", "fromCurrent must be true or false"},
        BadCase{R"({"name": "X", "length": 1, "events": [{"time": 2, "method": "late"}]})", "after the clip's end"},
        BadCase{R"({"name": "X", "events": [{"time": 0.5}]})", "needs a number 'time' and a string 'method'"},
        // Wrong types and numbers that do not fit, in every main field: a problem, never a throw.
        BadCase{R"({"name": "X", "length": "long"})", "length must be a number"},
        BadCase{R"({"name": "X", "length": 1e39})", "length must be a number"},
        BadCase{R"({"name": "X", "loop": 1})", "loop must be true or false"},
        BadCase{R"({"name": "X", "tracks": {"property": "position"}})", "tracks must be a list"},
        BadCase{R"({"name": "X", "tracks": [{"property": 5, "keys": [[0, 1]]}]})", "property must be a string"},
        BadCase{R"({"name": "X", "tracks": [{"property": "float", "name": 3, "keys": [[0, 1]]}]})", "name must be a string"},
        BadCase{R"({"name": "X", "tracks": [{"property": "position", "relative": "yes", "keys": [[0, [0, 0, 0]]]}]})",
                "relative must be true or false"},
        BadCase{R"({"name": "X", "tracks": [{"property": "position", "keys": [["0", [0, 0, 0]]]}]})", "[time, value]"},
        BadCase{R"({"name": "X", "tracks": [{"property": "position", "keys": [[1e39, [0, 0, 0]]]}]})", "[time, value]"},
        BadCase{R"({"name": "X", "tracks": [{"property": "float", "name": "f", "keys": [[0, 1e39]]}]})", "a number"},
        BadCase{R"({"name": "X", "tracks": [{"property": "rotation", "keys": [[0, [0, 0, 0, 0]]]}]})", "quaternion"},
        BadCase{R"({"name": "X", "tracks": [{"property": "color", "keys": [[0, "#gggggg"]]}]})", "#rrggbb"},
        BadCase{R"({"name": "X", "events": [{"time": 0, "method": "m", "arg": [1]}]})", "event arg must be"},
        BadCase{R"({"name": "X", "events": [{"time": 0, "method": "m", "arg": 4294967296}]})", "event arg must be"},
        BadCase{R"({"name": "X", "kit": "hinge", "angle": "90"})", "needs an 'angle'"},
        BadCase{R"({"name": "X", "kit": "hinge", "angle": 90, "target": 1})", "target must be a string"},
        BadCase{R"({"name": "X", "kit": "hinge", "angle": 90, "length": "1"})", "length must be a number"},
        BadCase{R"({"name": "X", "kit": "hinge", "angle": 90, "ease": 2})", "ease must be a string"},
        BadCase{R"({"name": "X", "kit": "hinge", "angle": 90, "axis": [0, 0, 0]})", "axis must be"},
        BadCase{R"({"name": "X", "kit": "hinge", "angle": 90, "axis": [1e30, 0, 0]})", "axis must be"},
        BadCase{R"({"name": "X", "kit": "hinge", "angle": 1e30})", "turns more than 36000 degrees"},
        BadCase{R"({"name": "X", "kit": "spin", "speed": 1e30})", "turns more than 36000 degrees"},
        BadCase{R"({"name": "X", "kit": "spin", "loop": "yes"})", "loop must be true or false"},
        BadCase{R"({"name": "X", "kit": "rattle", "count": 2000000000})", "rattle count must be 1 to 400"},
        BadCase{R"({"name": "X", "kit": "rattle", "count": "3"})", "count must be a whole number"},
        BadCase{R"({"name": "X", "kit": "slide", "offset": [1, "0", 0]})", "offset must be [x, y, z]"},
        BadCase{R"({"name": "X", "kit": "path", "points": {"time": 0}})", "points must be a list"},
        BadCase{R"({"name": "X", "kit": "path", "points": [3]})", "a path point must be an object"},
        BadCase{R"({"name": "X", "kit": "path", "points": [{"time": "0"}]})", "time must be a number"}));

// The animator itself stays in the result, so a bad field is reported without losing the object
// around it.
TEST(ClipFiles, AnimatorsWithWrongTypesReportEachAndKeepTheRest) {
    struct Row {
        const char* animator;  // fields after the name
        const char* problem;
    };
    const Row rows[] = {
        {R"("parameters": {"name": "Walk"})", "parameters must be a list"},
        {R"("parameters": [3])", "each of parameters must be an object"},
        {R"("parameters": [{"name": 1}])", "name must be a string"},
        {R"("parameters": [{"name": "p", "type": "float", "default": "x"}])", "default must be a bool or a number"},
        {R"("states": "Idle")", "states must be a list"},
        {R"("states": [{"name": "Idle", "clip": "I", "speed": "fast"}])", "speed must be a number"},
        {R"("states": [{"name": "Idle", "clip": "I"}], "entry": 0)", "entry must be a string"},
        {R"("states": [{"name": "Idle", "clip": "I"}], "transitions": [{"to": "Idle", "fade": "slow"}])",
         "fade must be a number"},
        {R"("states": [{"name": "Idle", "clip": "I"}], "transitions": [{"to": "Idle", "when": {"param": "p"}}])",
         "when must be a list"},
        {R"("states": [{"name": "Idle", "clip": "I"}], "transitions": [{"to": "Idle", "when": [7]}])",
         "a condition must be an object"},
        {R"("states": [{"name": "Idle", "clip": "I"}], "transitions": [{"to": "Idle", "when": [{"param": "p", "greater": "1"}]}])",
         "needs 'is', 'greater' or 'less'"},
    };
    for (const Row& row : rows) {
        // Rows that give no states get a valid one, so the absence of states cannot add a second
        // problem or hide the one under test.
        std::string states = std::string(row.animator).find("\"states\"") == std::string::npos
                                 ? R"(, "states": [{"name": "Idle", "clip": "I"}])"
                                 : "";
        std::string text = std::string(R"({"animators": [{"name": "A", )") + row.animator + states + "}]}";
        engine::ClipFileContent f = engine::parseClipFile(text, "anim.json");
        SCOPED_TRACE(text);
        ASSERT_EQ(f.problems.size(), 1u) << f.problems[0];
        EXPECT_NE(f.problems[0].find(row.problem), std::string::npos) << f.problems[0];
        EXPECT_EQ(f.animators.size(), 1u);
    }
}

TEST(ClipFiles, MalformedTextIsAnErrorNotACrash) {
    // The brackets balance, so what is wrong is the depth of 300 and the list at the root.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // 1e400 is beyond even a double, whose maximum is about 1.8e308, so this text yields no clips
    // at all, unlike 1e39 above, which is one problem beside a clip that still loads.
    for (const std::string& text : {std::string(""), std::string("{"), std::string("[1, 2]"), std::string("{\"clips\": 3}"),
                                   std::string(R"({"clips": [{"name": "X", "length": 1e400}]})"), deep}) {
        engine::ClipFileContent f = engine::parseClipFile(text, "m.json");
        EXPECT_FALSE(f.problems.empty()) << text;
        EXPECT_TRUE(f.clips.empty());
    }
}

// Colour and float tracks land on AnimatedProperties for other modules; activation steps.
TEST_F(EngineTest, GenericTracksWriteNamedValuesAndActivation) {
    // Targets are paths below the object that holds the player, so Bulb/Flame is a grandchild of
    // Lamp. A colour may be four numbers or a #rrggbb string, and both forms meet in one track
    // here.
    engine::ClipFileContent f = engine::parseClipFile(R"({"clips": [{"name": "LampFlicker", "tracks": [
        {"target": "Bulb", "property": "color", "keys": [[0, [0, 0, 0, 1]], [1, "#ffffff"]]},
        {"target": "Bulb", "property": "float", "name": "intensity", "keys": [[0, 0], [1, 2]]},
        {"target": "Bulb/Flame", "property": "active", "keys": [[0, false], [0.5, true]]}]}]})", "lamp");
    ASSERT_TRUE(f.problems.empty()) << f.problems.front();
    auto& lamp = make("Lamp");
    auto& bulb = make("Bulb", &lamp);
    auto& flame = make("Flame", &bulb);
    auto* player = lamp.addComponent<engine::ClipPlayer>();
    // The raw pointer has to be taken before the move on the next line, which hands the clip to
    // the engine and leaves the entry in f null.
    player->addClip(f.clips.front().get());
    eng.addAsset(std::move(f.clips.front()));
    player->play("LampFlicker");
    runFor(0.25);
    EXPECT_FALSE(flame.activeSelf());
    // The test never adds this component: playing the tracks put it on Bulb.
    auto* props = bulb.getComponent<engine::AnimatedProperties>();
    ASSERT_NE(props, nullptr);
    engine::Color c;
    float intensity = 0;
    ASSERT_TRUE(props->color("color", c));
    ASSERT_TRUE(props->value("intensity", intensity));
    // At 0.25 s red is a quarter of the way from 0 to 1, and intensity a quarter of the way from 0
    // to 2.
    EXPECT_NEAR(c.r, 0.25f, 1e-3);
    EXPECT_NEAR(intensity, 0.5f, 1e-3);
    EXPECT_FALSE(props->value("missing", intensity));
    runFor(0.5);
    EXPECT_TRUE(flame.activeSelf());
}

TEST_F(EngineTest, SceneFilesCreatePlayersThatFindClipsByName) {
    // The scene loader needs these types registered before it meets them in the text.
    engine::registerAnimComponents();
    // KitchenDoor1Lockd names no clip, and the test expects that single problem while the rest of
    // the scene loads.
    const char* scene = R"({"objects": [{"name": "KitchenDoor1", "children": [{"name": "Hinge"}],
        "components": [{"type": "ClipPlayer", "clips": ["KitchenDoor1Open", "KitchenDoor1Lockd"],
                        "defaultClip": "KitchenDoor1Open"}]},
        {"name": "Hexma", "components": [{"type": "HeadLookAt", "target": "KitchenDoor1", "weight": 0.5},
                                         {"type": "StateAnimator", "speed": 2}]}]})";
    engine::io::LoadReport r = engine::io::loadSceneText(eng, scene, "test.json");
    ASSERT_EQ(r.problems.size(), 1u) << r.format();
    EXPECT_NE(r.problems[0].message.find("KitchenDoor1Lockd"), std::string::npos);
    auto* player = eng.find("KitchenDoor1")->getComponent<engine::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlaying("KitchenDoor1Open"));  // the default clip, on activation
    runFor(0.6);
    EXPECT_NEAR(yawDegrees(eng.find("Hinge")->localRotation()), -90, 1e-2);
    auto* look = eng.find("Hexma")->getComponent<engine::HeadLookAt>();
    ASSERT_NE(look, nullptr);
    EXPECT_FLOAT_EQ(look->weight, 0.5f);
    // The target was given by name and must resolve to the object built from the same text.
    EXPECT_EQ(look->target.get(), eng.find("KitchenDoor1"));
}

}  // namespace
}  // namespace hexma::test
