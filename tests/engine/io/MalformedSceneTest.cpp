// Scene files written wrong, as a modder or a damaged download leaves them: each mistake is one
// problem line naming the file and the field, and the load never crashes or throws.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Registry.h"
#include "engine/io/SceneFile.h"
#include "tests/support/Fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// One field of every kind a behaviour can declare.
class EveryKind : public Behaviour {
    HEXMA_TYPE(EveryKind)
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string clip;
    std::string mode = "Walk";
    Vec3 offset;
    Vec2 size;
    Color tint;
    LayerMask mask;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> names;
    std::vector<Vec3> points;
    std::vector<MethodCall> onClick;
    // Every key here is given a wrong value by at least one row of the table below.
    void fields(Fields& f) override {
        f("flag", flag);
        f("count", count);
        f("speed", speed);
        f("clip", clip);
        // The match is exact, case included: `run` is refused, and the problem line lists the
        // known values.
        f.choice("mode", mode, {"Walk", "Run"});
        f("offset", offset);
        f("size", size);
        f("tint", tint);
        f("mask", mask);
        f("ints", ints);
        f("floats", floats);
        f("names", names);
        f("points", points);
        f("onClick", onClick);
    }
};

class MalformedSceneTest : public hexma::test::EngineTest {
protected:
    fs::path dir;
    void SetUp() override {
        ComponentRegistry::add<EveryKind>();
        // The process id and the test's name keep runs side by side, and the tests of one run, out
        // of each other's files. What an earlier process with the same id left behind is removed
        // first.
        dir = fs::temp_directory_path() / ("hexma-malformed-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be loaded at once.
    void writeFile(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // Wraps inner in depth pairs: nested("[", "]", 2, "1") gives [[1]].
    static std::string nested(const std::string& open, const std::string& close, int depth, const std::string& inner) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += inner;
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    }
    // A chain of `depth` objects, each the only child of the one above.
    static std::string childChain(int depth) {
        std::string s = R"({"objects": [)";
        // childChain(2) gives L0 holding L1, whose own children list is empty. Each object adds
        // two levels of JSON, itself and its list, so 60 objects make 122 levels with the outer
        // two. That stays under the limit of 128 on JSON nesting, so the limit of 48 on objects is
        // the one that is met.
        for (int i = 0; i < depth; ++i) s += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
        for (int i = 0; i < depth; ++i) s += "]}";
        return s + "]}";
    }
};

// The fields follow a comma, so they can't be empty: that would leave a comma before the closing
// brace and turn the row into a JSON error.
std::string object(const std::string& fields) { return R"({"objects": [{"name": "X", )" + fields + "}]}"; }
// Puts the fields in an EveryKind component on X, so a wrong field is reported under `X`.
std::string component(const std::string& fields) {
    return object(R"("components": [{"type": "EveryKind", )" + fields + "}]");
}

TEST_F(MalformedSceneTest, EachMistakeIsOneProblemLineWithItsFieldAndNothingThrows) {
    struct Row {
        const char* what;
        std::string text;
        // Only a part of the line, so a row pins down the field and the kind of mistake without
        // fixing the whole wording.
        const char* line;  // what the one problem line says
    };
    // The numbers are chosen by the range they leave. 1e400 is too big for a double, so the text
    // doesn't parse at all; 1e39 parses but is above float's limit of about 3.4e38. 2147483648 is
    // 2^31, one more than an int holds. 8589934592 and 4294967296 are 2^33 and 2^32, whose low 32
    // bits are all zero, so a plain cut to 32 bits would quietly give 0.
    const Row rows[] = {
        {"a number too large for a double", object(R"("position": [1e400, 0, 0])"), "test.json: malformed JSON"},
        {"lists nested past the limit", object(R"("position": )" + nested("[", "]", 200, "1")), "nested deeper than 128"},
        {"a position past the float range", object(R"("position": [1e39, 0, 0])"), "X: position: wrong type"},
        {"a scale past the float range", object(R"("scale": 1e39)"), "X: scale: wrong type"},
        {"a float field past the float range", component(R"("speed": 1e39)"), "X: speed: number out of range for float"},
        {"an int field past 32 bits", component(R"("count": 2147483648)"), "X: count: number out of range for int"},
        {"an int field given a float", component(R"("count": 1.5)"), "X: count: wrong type: expected int, got float"},
        {"a bool field given a number", component(R"("flag": 1)"), "X: flag: wrong type: expected bool"},
        {"a string field given a list", component(R"("clip": ["a"])"), "X: clip: wrong type: expected string"},
        {"a name its field does not know", component(R"("mode": "run")"), "X: mode: unknown value 'run' (one of Walk, Run)"},
        {"a vector of two numbers", component(R"("offset": [1, 2])"), "X: offset: wrong type"},
        {"a size given a string", component(R"("size": "big")"), "X: size: wrong type"},
        {"a colour of bad hex digits", component(R"("tint": "#zzzzzz")"), "X: tint: wrong type: expected colour"},
        {"a colour of the wrong length", component(R"("tint": "#12345")"), "X: tint: wrong type: expected colour"},
        {"a colour by name", component(R"("tint": "red")"), "X: tint: wrong type: expected colour"},
        {"a colour component past the float range", component(R"("tint": [1e39, 0, 0])"), "X: tint: wrong type"},
        {"a negative layer mask", component(R"("mask": -1)"), "X: mask: wrong type: expected layer names or a 32-bit mask"},
        {"a layer mask past 32 bits", component(R"("mask": 8589934592)"), "X: mask: wrong type"},
        {"an int list with a float", component(R"("ints": [1, 2.5])"), "X: ints: wrong type: expected int list"},
        {"an int list with a huge int", component(R"("ints": [1, 99999999999])"), "X: ints: wrong type"},
        {"a float list with a huge number", component(R"("floats": [1e39])"), "X: floats: wrong type"},
        {"a name list with a number", component(R"("names": ["a", 3])"), "X: names: wrong type"},
        {"a point list with a short point", component(R"("points": [[1, 2]])"), "X: points: wrong type"},
        {"a method call with an object argument", component(R"("onClick": [{"target": "X", "method": "m", "arg": {}}])"),
         "X: onClick: wrong type"},
        {"a method call with a huge int argument",
         component(R"("onClick": [{"target": "X", "method": "m", "arg": 4294967296}])"), "X: onClick: wrong type"},
        {"a name that is a number", R"({"objects": [{"name": 5}]})", "name: object without a name"},
        {"a tag that is a number", object(R"("tag": 3)"), "X: tag: wrong type"},
        {"a layer that is a huge number", object(R"("layer": 4294967296)"), "X: layer: unknown layer"},
        {"active given a string", object(R"("active": "yes")"), "X: active: wrong type"},
        {"rotation given an object", object(R"("rotation": {"y": 90})"), "X: rotation: wrong type"},
        {"components given an object", object(R"("components": {"type": "EveryKind"})"), "X: components: wrong type"},
        {"children given a string", object(R"("children": "Y")"), "X: children: wrong type"},
        {"a component type that is a number", object(R"("components": [{"type": 7}])"), "unknown behaviour type"},
        {"enabled given a number", component(R"("enabled": 0)"), "EveryKind.enabled: wrong type"},
        {"objects given an object", R"({"objects": {"name": "X"}})", "objects: wrong type"},
        {"include given a string", R"({"include": "parts/a.json"})", "include: wrong type"},
        {"children nested past the limit", childChain(60), "objects nested deeper than 48 levels"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new engine for each row, so that no object or state of one broken scene reaches the
        // next.
        Engine scratch;
        io::LoadReport r = io::loadSceneText(scratch, row.text, "test.json", dir.string());
        const std::string lines = r.format();
        // Exactly one problem: a mistake must neither go unnoticed nor set off further complaints.
        // ASSERT stops the test here, as the checks after it look at that one line.
        ASSERT_EQ(r.problems.size(), 1u) << lines;
        EXPECT_NE(lines.find(row.line), std::string::npos) << lines;
        // One newline means the message itself does not break over several lines.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        scratch.frame(1.0 / 60.0);  // what loaded also activates and runs
    }
}

TEST_F(MalformedSceneTest, AFileMayIncludeTheSameFileManyTimesButNotItselfAndNotWithoutLimit) {
    writeFile("part.json", R"({"objects": [{"name": "Piece"}]})");
    std::string many = R"({"include": [)";
    // The separator is left out before the first entry, as JSON allows no leading comma.
    for (int i = 0; i < 100; ++i) many += std::string(i ? ", " : "") + "\"part.json\"";
    writeFile("many.json", many + "]}");
    {
        // More includes than the first block of kept documents: earlier ones must not move.
        Engine scratch;
        io::LoadReport r = io::loadSceneFile(scratch, (dir / "many.json").string());
        EXPECT_TRUE(r.ok()) << r.format();
        // Each mention loads the file again, so 100 includes of one Piece make 100 objects.
        EXPECT_EQ(scratch.findAll("Piece").size(), 100u);
    }
    writeFile("a.json", R"({"include": ["b.json"], "objects": [{"name": "A"}]})");
    writeFile("b.json", R"({"include": ["a.json"], "objects": [{"name": "B"}]})");
    {
        Engine scratch;
        io::LoadReport r = io::loadSceneFile(scratch, (dir / "a.json").string());
        ASSERT_EQ(r.problems.size(), 1u) << r.format();
        // The cycle is reported in b.json, the file whose include would return to one still being
        // loaded. Only that include is skipped: A and B are each loaded once.
        EXPECT_NE(r.format().find("b.json: include: include cycle: b.json -> a.json"), std::string::npos) << r.format();
        EXPECT_EQ(scratch.findAll("A").size(), 1u);
        EXPECT_EQ(scratch.findAll("B").size(), 1u);
    }
    // The shortest cycle, a file that leads straight back to itself.
    writeFile("self.json", R"({"include": ["self.json"]})");
    {
        Engine scratch;
        io::LoadReport r = io::loadSceneFile(scratch, (dir / "self.json").string());
        ASSERT_EQ(r.problems.size(), 1u) << r.format();
        EXPECT_NE(r.format().find("include cycle"), std::string::npos) << r.format();
    }
    // A chain of includes ten files deep stops at the nesting limit.
    for (int i = 0; i < 10; ++i)
        writeFile("chain" + std::to_string(i) + ".json", R"({"include": ["chain)" + std::to_string(i + 1) + R"(.json"]})");
    // Ends the chain in a file that exists, so the one problem expected is the nesting limit and
    // not a file that can't be found.
    writeFile("chain10.json", R"({"objects": [{"name": "Bottom"}]})");
    {
        Engine scratch;
        io::LoadReport r = io::loadSceneFile(scratch, (dir / "chain0.json").string());
        ASSERT_EQ(r.problems.size(), 1u) << r.format();
        // chain0 is the file loaded and chain1 to chain8 are eight levels of include, so chain8 is
        // read and its own include of chain9 is the one refused.
        EXPECT_NE(r.format().find("chain8.json: include: includes nested deeper than 8 files"), std::string::npos)
            << r.format();
        // Refusing an include isn't a failure of the whole load.
        EXPECT_FALSE(r.fatal);
    }
    // Past the count limit the rest are left out, with one line for all of them.
    std::string tooMany = R"({"include": [)";
    for (int i = 0; i < 600; ++i) tooMany += std::string(i ? ", " : "") + "\"part.json\"";
    writeFile("toomany.json", tooMany + "]}");
    {
        Engine scratch;
        io::LoadReport r = io::loadSceneFile(scratch, (dir / "toomany.json").string());
        // 600 includes against a limit of 512 leave 88 out, yet the report holds one problem and
        // 512 pieces are still loaded.
        ASSERT_EQ(r.problems.size(), 1u) << r.format();
        EXPECT_NE(r.format().find("more than 512 files included"), std::string::npos) << r.format();
        EXPECT_EQ(scratch.findAll("Piece").size(), 512u);
    }
}

}  // namespace
