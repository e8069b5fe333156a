// The floor-plan generator: walls shared by rooms, openings, cuts for stairs and holes, ramps,
// and the problems it reports for plans it cannot use.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/FloorPlan.h"

namespace {

using json = nlohmann::json;

json generate(const json& plan, std::vector<std::string>* problems = nullptr) {
    auto out = engine::content::generateFloorPlan({"plan.json", plan.dump(), "House"});
    if (problems) *problems = out.problems;
    else EXPECT_TRUE(out.problems.empty()) << out.problems.front();
    return json::parse(out.sceneJson)["objects"][0];
}

void collect(const json& o, const std::string& name, std::vector<json>& out) {
    if (o.value("name", "") == name) out.push_back(o);
    for (auto& c : o.value("children", json::array())) collect(c, name, out);
}

std::vector<json> named(const json& root, const std::string& name) {
    std::vector<json> out;
    collect(root, name, out);
    return out;
}

const json kSurfaces = {{"floor", "#111111"}, {"wall", "#222222"}, {"ceiling", "#333333"}, {"stairs", "#444444"}};

json twoRooms() {
    return {{"surfaces", kSurfaces},
            {"levels", {{{"name", "F1"}, {"y", 0}, {"height", 6.9}, {"floorTag", "golv"}, {"floorName", "golv"}, {"wallName", "W"}}}},
            {"rooms", {{{"name", "A"}, {"level", "F1"}, {"rect", {0, 0, 10, 10}}}, {{"name", "B"}, {"level", "F1"}, {"rect", {10, 0, 20, 10}}}}}};
}

// Total wall length along each axis: a shared edge must count once, an opening takes its width out.
float wallArea(const json& root) {
    float area = 0;
    for (auto& w : named(root, "W")) {
        auto s = w["scale"];
        area += std::max(s[0].get<float>(), s[2].get<float>()) * s[1].get<float>();
    }
    return area;
}

TEST(FloorPlan, SharedEdgesMakeOneWallAndOpeningsCutIt) {
    json root = generate(twoRooms());
    // Outline 60 long plus the shared wall 10, each 6.9 high; closing the corners and junctions
    // adds a few tenths of a unit each. A shared wall made twice would add 69.
    float full = wallArea(root);
    EXPECT_GT(full, (60 + 10) * 6.9f);
    EXPECT_LT(full, (60 + 10 + 3) * 6.9f);

    struct Case { float sill, top, width, removed; };
    const Case cases[] = {
        {0, 5.4f, 3, 3 * 5.4f},          // a door: gap to 5.4, lintel above
        {2, 5, 2, 2 * 3.0f},             // a window: sill and lintel stay
        {0, 9, 3, 3 * 6.9f},             // taller than the wall: a full gap, no lintel
    };
    for (const Case& c : cases) {
        json plan = twoRooms();
        plan["openings"] = {{{"level", "F1"}, {"at", {10, 5}}, {"width", c.width}, {"sill", c.sill}, {"height", c.top}}};
        EXPECT_NEAR(full - wallArea(generate(plan)), c.removed, 0.05f) << c.sill << " " << c.top;
    }
}

TEST(FloorPlan, RoomsAreLocalFramesAndFloorsCarryTheirTag) {
    json plan = twoRooms();
    plan["rooms"][1]["objects"] = {{{"name", "Chair"}, {"position", {1, 0, 2}}}};
    json root = generate(plan);
    auto b = named(root, "B");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]["position"], json({10, 0, 0}));
    EXPECT_EQ(named(b[0], "Chair").size(), 1u);
    auto floors = named(root, "golv");
    ASSERT_EQ(floors.size(), 2u);
    for (auto& f : floors) {
        EXPECT_EQ(f["tag"], "golv");
        EXPECT_LT(f["position"][1].get<float>(), 0.0f);  // the top face lies at the level's height
    }
}

TEST(FloorPlan, StairsCutTheFloorAboveAndClimbToIt) {
    json plan = twoRooms();
    plan["levels"].push_back({{"name", "F2"}, {"y", 7.5}, {"floorName", "golv2"}, {"wallName", "W2"}});
    plan["rooms"].push_back({{"name", "Up"}, {"level", "F2"}, {"rect", {0, 0, 10, 10}}});
    plan["stairs"] = {{{"name", "S"}, {"from", "F1"}, {"to", "F2"}, {"rect", {2, 0, 5, 10}}, {"up", "+z"}}};
    json root = generate(plan);
    // The upper floor is the room minus the stair's rectangle: two strips beside it.
    auto upper = named(root, "golv2");
    float area = 0;
    for (auto& f : upper) area += f["scale"][0].get<float>() * f["scale"][2].get<float>();
    EXPECT_NEAR(area, 100 - 30, 0.01f);
    auto ramp = named(named(root, "S")[0], "golv");
    ASSERT_EQ(ramp.size(), 1u);
    float pitch = ramp[0]["rotation"][0].get<float>();
    EXPECT_NEAR(pitch, -std::atan2(7.5f, 10.0f) * 180 / 3.14159265f, 0.01f);
    EXPECT_NEAR(ramp[0]["scale"][2].get<float>(), 12.5f, 0.01f);
}

TEST(FloorPlan, UnusablePlansAreReportedNotGuessed) {
    struct Case { json change; const char* expect; };
    const Case cases[] = {
        {{{"rooms", {{{"name", "X"}, {"level", "F9"}, {"rect", {0, 0, 1, 1}}}}}}, "unknown level"},
        {{{"rooms", {{{"name", "X"}, {"level", "F1"}, {"rect", {0, 0, 0, 5}}}}}}, "no area"},
        {{{"openings", {{{"level", "F1"}, {"at", {5, 5}}}}}}, "lies on no wall"},
        {{{"stairs", {{{"name", "S"}, {"from", "F1"}, {"to", "F1"}, {"rect", {0, 0, 2, 2}}, {"up", "up"}}}}}, "up must be"},
        {{{"surfaces", json::object()}}, "unknown surface"},
    };
    for (const Case& c : cases) {
        json plan = twoRooms();
        for (auto& [k, v] : c.change.items()) plan[k] = v;
        std::vector<std::string> problems;
        generate(plan, &problems);
        bool found = false;
        for (auto& p : problems) found = found || p.find(c.expect) != std::string::npos;
        EXPECT_TRUE(found) << c.expect;
    }
    auto out = engine::content::generateFloorPlan({"plan.json", "{not json", ""});
    ASSERT_EQ(out.problems.size(), 1u);
    EXPECT_EQ(json::parse(out.sceneJson)["objects"].size(), 0u);
}

}  // namespace
