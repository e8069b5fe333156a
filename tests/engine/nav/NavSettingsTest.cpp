// Navigation settings from scene data: values the bake cannot use are problems in the scene
// check, and at run time they (or an area too large to bake) give no mesh and one error line,
// never a crash, an overflow or a bake that does not end.
#include "engine/io/SceneFile.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/Navigation.h"
#include "tests/support/Fixture.h"

using namespace engine;

namespace {

TEST(NavSettings, ValuesTheBakeCannotUseAreOneProblemEachInTheSceneCheck) {
    struct Row {
        const char* fields;
        const char* problem;
    };
    const Row rows[] = {
        {R"("cellSize": 0)", "cellSize: must be 0.02 to 10 m, not 0"},
        {R"("cellSize": -0.2)", "cellSize: must be 0.02 to 10 m"},
        {R"("cellSize": 0.001)", "cellSize: must be 0.02 to 10 m"},
        {R"("cellHeight": 0)", "cellHeight: must be 0.01 to 10 m"},
        {R"("agentRadius": 0)", "agentRadius: must be 0.01 to 50 m"},
        {R"("agentHeight": -1)", "agentHeight: must be 0.01 to 100 m"},
        {R"("agentClimb": -0.1)", "agentClimb: must be 0 to 100 m"},
        {R"("agentSlope": 120)", "agentSlope: must be 0 to 90 degrees"},
        {R"("tileSize": 0)", "tileSize: must be 8 to 250 voxels"},
        {R"("tileSize": 100000)", "tileSize: must be 8 to 250 voxels"},
        // Fine alone, but a tile with its border would be wider than a layer can hold.
        {R"("agentRadius": 25, "cellSize": 0.2)", "agentRadius: a tile of tileSize voxels plus a border"},
        {R"("agentHeight": 30, "cellHeight": 0.1)", "agentHeight: agentHeight and agentClimb must be at most 255 voxels"},
    };
    registerNavComponents();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fields);
        Engine eng;
        std::string text = std::string(R"({"objects": [{"name": "Nav", "components": [{"type": "NavMeshSettings", )") +
                           row.fields + "}]}]}";
        io::LoadReport r = io::loadSceneText(eng, text, "nav.json", "", false);
        ASSERT_EQ(r.problems.size(), 1u) << r.format();
        // "field: what" comes out as "file: object: Type.field: bad value: what".
        const std::string p = row.problem;
        const std::string line = "nav.json: Nav: NavMeshSettings." + p.substr(0, p.find(':')) + ": bad value:" +
                                 p.substr(p.find(':') + 1);
        EXPECT_NE(r.format().find(line), std::string::npos) << r.format();
    }
}

TEST(NavSettings, UnusableSettingsOrAnAreaTooLargeToBakeGiveNoMeshAndOneError) {
    struct Row {
        const char* what;
        float cellSize;
        Vec3 floor;  // size of the one walkable box
        const char* error;
    };
    const Row rows[] = {
        {"a zero cell size", 0.0f, {20, 1, 20}, "navigation: not baked: cellSize"},
        {"a floor a hundred kilometres wide", 0.2f, {100000, 1, 100000}, "navigation: not baked: the geometry spans"},
        {"a floor past a million units", 0.2f, {4e6f, 1, 10}, "navigation: not baked: geometry lies beyond"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        hexma::test::LogCapture log;
        Engine eng;
        Navigation::of(eng).setCacheEnabled(false);
        SceneObject& settings = eng.createObject("Settings");
        settings.addComponent<NavMeshSettings>()->cellSize = row.cellSize;
        SceneObject& floor = eng.createObject("Floor");
        floor.addComponent<NavGeometry>()->size = row.floor;
        EXPECT_FALSE(Navigation::of(eng).ready());
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(log.errors[0].rfind(row.error, 0), 0u) << log.errors[0];
        eng.frame(1.0 / 60.0);  // agents and obstacles run without a mesh
    }
}

}  // namespace
