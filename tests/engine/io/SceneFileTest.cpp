// Scene files: objects, fields and references from data, and a report of every problem.
#include <filesystem>
#include <fstream>

#include "engine/core/Asset.h"
#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/io/SceneFile.h"
#include "tests/support/Fixture.h"

using namespace engine;
using hexma::test::EngineTest;

namespace {

// Test component with fields of the kinds that scene data fills in this document: numbers, a flag,
// text, a vector, a layer mask, references to objects and to components, a list of references and
// a list of method calls. SetUp registers it, so scene text can name it as "DoorLike".
class DoorLike : public Behaviour {
    HEXMA_TYPE(DoorLike)
public:
    float walkSpeed = 1;
    int count = 0;
    bool locked = false;
    std::string clip;
    Vec3 offset;
    LayerMask mask;
    Ref<SceneObject> target;
    Ref<DoorLike> other;
    std::vector<Ref<SceneObject>> navs;
    std::vector<MethodCall> onClick;
    int clicks = 0;
    // The strings are the keys that scene text uses, and the near-miss suggestions in the error
    // cases quote them, such as 'walkSpeed' for 'walkSped'. clicks is left out, so data does not
    // set it and it counts just the calls of TaskOnClick.
    void fields(Fields& f) override {
        f("walkSpeed", walkSpeed);
        f("count", count);
        f("locked", locked);
        f("clip", clip);
        f("offset", offset);
        f("mask", mask);
        f("target", target);
        f("other", other);
        f("navs", navs);
        f("onClick", onClick);
    }
    void TaskOnClick() { ++clicks; }
    // onClick entries find a method by the name listed here. "Nope" is not listed, which is what
    // the bad method case relies on.
    void methods(Methods& m) override { m("TaskOnClick", &DoorLike::TaskOnClick); }
};

class SceneFileTest : public EngineTest {
protected:
    // Registration has to come before load, because the type name in the scene text is looked up
    // while loading.
    void SetUp() override { ComponentRegistry::add<DoorLike>(); }
    // "test.json" is just a label for the report. No such file is read, but problems must carry
    // the name.
    io::LoadReport load(const std::string& text) { return io::loadSceneText(eng, text, "test.json"); }
};

// Door comes first and refers to "Later" and "Later/Child", which appear further down the text.
// The references can therefore be filled only once the later objects exist too.
TEST_F(SceneFileTest, BuildsObjectsFieldsAndResolvesReferencesAfterTheWholeScene) {
    auto r = load(R"({"objects": [
      {"name": "Door", "tag": "innerdoor", "layer": "Ignore Raycast", "position": [1, 2, 3], "rotation": [0, -90, 0],
       "components": [{"type": "DoorLike", "walkSpeed": 2.5, "count": 3, "locked": true, "clip": "KitchenDoor1Open",
                       "offset": [0, 1, 0], "mask": ["Default", "Water"], "target": "Later/Child", "other": "Later",
                       "navs": ["Later", "Later/Child"],
                       "onClick": [{"target": "Door", "method": "TaskOnClick"}]}]},
      {"name": "Later", "active": false, "components": [{"type": "DoorLike", "enabled": false}],
       "children": [{"name": "Child"}]}
    ]})");
    ASSERT_TRUE(r.ok()) << r.format();
    SceneObject* door = eng.find("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->tag(), "innerdoor");
    EXPECT_EQ(door->layer(), 2);
    EXPECT_EQ(door->position(), Vec3(1, 2, 3));
    auto* d = door->getComponent<DoorLike>();
    EXPECT_EQ(d->walkSpeed, 2.5f);
    EXPECT_EQ(d->count, 3);
    EXPECT_TRUE(d->locked);
    EXPECT_EQ(d->clip, "KitchenDoor1Open");
    // Each layer name sets one bit: "Default" is layer 0 and "Water" is layer 4, so the mask is 1
    // | 16 = 17.
    EXPECT_EQ(d->mask.bits, (1u << 0) | (1u << 4));
    ASSERT_TRUE(d->target);
    EXPECT_EQ(d->target->name(), "Child");
    ASSERT_TRUE(d->other);
    // A reference may point to a disabled component on an inactive object. It still resolves, and
    // the "enabled" key has been applied.
    EXPECT_FALSE(d->other->enabled());
    EXPECT_EQ(d->navs.size(), 2u);
    EXPECT_EQ(eng.find("Later"), nullptr) << "inactive in the scene";
    ASSERT_EQ(d->onClick.size(), 1u);
    // Runs the call built from data. Its target "Door" is the object that holds the list, so
    // clicks on this same component goes from 0 to 1.
    d->onClick[0].invoke();
    EXPECT_EQ(d->clicks, 1);
}

// Each row holds one mistake, and the test wants exactly one problem for it, so a follow-on report
// about the same mistake would fail too. expectText is just a part of the message.
TEST_F(SceneFileTest, ReportsEachKindOfProblemWithFileObjectAndField) {
    struct Case { const char* what; const char* object; const char* expectObject; const char* expectField; const char* expectText; };
    const Case cases[] = {
        {"unknown type", R"({"name": "A", "components": [{"type": "DoorLyke"}]})", "A", "", "did you mean 'DoorLike'"},
        {"unknown field", R"({"name": "A", "components": [{"type": "DoorLike", "walkSped": 1}]})", "A", "DoorLike.walkSped", "did you mean 'walkSpeed'"},
        {"wrong type", R"({"name": "A", "components": [{"type": "DoorLike", "count": 1.5}]})", "A", "count", "expected int"},
        {"unresolved", R"({"name": "A", "children": [{"name": "B", "components": [{"type": "DoorLike", "target": "Nowhere"}]}]})", "A/B", "target", "unresolved reference 'Nowhere'"},
        {"no such component", R"({"name": "A", "components": [{"type": "DoorLike", "other": "C"}]}, {"name": "C"})", "A", "other", "'C' has no DoorLike"},
        {"bad method", R"({"name": "A", "components": [{"type": "DoorLike", "onClick": [{"target": "A", "method": "Nope"}]}]})", "A", "onClick", "has a method 'Nope'"},
        {"unknown object key", R"({"name": "A", "positon": [0, 0, 0]})", "A", "positon", "did you mean 'position'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row is pasted between the brackets of the objects array, so it may hold several
        // objects, as the "no such component" row does with A and C.
        auto r = load(std::string(R"({"objects": [)") + c.object + "]}");
        ASSERT_EQ(r.problems.size(), 1u) << r.format();
        EXPECT_EQ(r.problems[0].file, "test.json");
        // Nested objects are reported by path: the fault on B inside A gives "A/B".
        EXPECT_EQ(r.problems[0].object, c.expectObject);
        // An unknown key is reported with its component type, "DoorLike.walkSped", while a bad
        // value in a known field gives just the field, "count". An unknown type has no field to
        // name, so the text is empty.
        EXPECT_EQ(r.problems[0].field, c.expectField);
        EXPECT_NE(r.problems[0].message.find(c.expectText), std::string::npos) << r.problems[0].message;
        EXPECT_FALSE(r.fatal) << "the rest still loads";
    }
}

TEST_F(SceneFileTest, PartFilesAddObjectsAndExtendObjectsMadeElsewhere) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("hexma-parts-" + std::to_string(::getpid()));
    fs::create_directories(dir / "parts");
    // The first extension reaches into what the second adds.
    std::ofstream(dir / "parts" / "player.json") << R"({"objects": [
        {"extend": "Player/Eyes", "children": [{"name": "Lens"}]},
        {"extend": "Player", "components": [{"type": "DoorLike", "target": "Player/Eyes"}], "children": [{"name": "Eyes"}]},
        {"extend": "Nobody", "components": []},
        {"name": "Lamp"}]})";
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before loadSceneFile opens it. The include path is relative to the folder of Main.json.
    std::ofstream(dir / "Main.json") << R"({"include": ["parts/player.json"], "objects": [{"name": "Player"}]})";
    io::LoadReport r = io::loadSceneFile(eng, (dir / "Main.json").string());
    // The one problem is "Nobody". Extending "Player/Eyes" before the next entry has added Eyes
    // must not count as a second one.
    ASSERT_EQ(r.problems.size(), 1u) << r.format();
    EXPECT_EQ(r.problems[0].file, (dir / "parts" / "player.json").string());
    EXPECT_NE(r.problems[0].message.find("no object 'Nobody'"), std::string::npos);
    SceneObject* player = eng.find("Player");
    ASSERT_NE(player, nullptr);
    auto* d = player->getComponent<DoorLike>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->target.get(), player->findChild("Eyes"));
    // Needed beside the comparison above, which would also hold if both the reference and the
    // child were null.
    ASSERT_NE(player->findChild("Eyes"), nullptr);
    EXPECT_NE(player->findChild("Eyes")->findChild("Lens"), nullptr);
    EXPECT_NE(eng.find("Lamp"), nullptr);
    fs::remove_all(dir);
}

TEST_F(SceneFileTest, MalformedJsonIsAClearFatalErrorNotACrash) {
    auto r = load(R"({"objects": [ {"name": "A", )");
    EXPECT_TRUE(r.fatal);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].message.find("malformed JSON"), std::string::npos);
    // Not even A, whose name was complete before the text broke off, may be left in the engine.
    EXPECT_EQ(eng.roots().size(), 0u);
}

// "Jaw" is a path inside the template. After spawning it must lead to the child of the copy, even
// though the root of the copy has another name, "Trap(Clone)".
TEST_F(SceneFileTest, TemplatesSpawnWithInternalReferences) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hexma-tmpl-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "Trap.json") << R"({"name": "Trap", "components": [{"type": "DoorLike", "target": "Jaw"}],
                                           "children": [{"name": "Jaw"}]})";
    io::LoadReport report;
    auto tmpl = io::loadTemplateFile((dir / "Trap.json").string(), "Trap", report);
    ASSERT_TRUE(tmpl) << report.format();
    SceneObject* copy = eng.spawn(*tmpl, {0, 0, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Trap(Clone)");
    auto* d = copy->getComponent<DoorLike>();
    ASSERT_TRUE(d->target);
    EXPECT_EQ(d->target.get(), copy->findChild("Jaw"));
    fs::remove_all(dir);
}

}  // namespace
