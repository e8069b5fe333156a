// The floor-plan generator: walls shared by rooms, openings, cuts for stairs and holes, ramps,
// and the problems it reports for plans it cannot use.
#include <gtest/gtest.h>

#include <functional>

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

json withDoor(json opening) {
    json plan = twoRooms();
    plan["rooms"].push_back({{"name", "C"}, {"level", "F1"}, {"rect", {0, 10, 10, 20}}});
    plan["surfaces"]["door"] = "#555555";
    plan["doorKinds"] = {{"door", {{"tag", "innerdoorOpen"}, {"clips", {"DOpen", "DClose"}}, {"startAngle", 90},
                                   {"thickness", 0.2}, {"clearance", 0.1}, {"pivotName", "Hinge"},
                                   {"leafName", "Leaf"}, {"trigger", "Contact"}}}};
    opening["level"] = "F1";
    opening["kind"] = "door";
    plan["openings"] = {opening};
    return plan;
}

// The holder sits at the gap's edge on the wall's centre line; its yaw points its local +x along
// the gap, so that the pivot's positive turn (+x to -z) carries the leaf into the swing room.
TEST(FloorPlan, DoorLeavesHingeAtTheGapsEdgeAndTurnIntoTheSwingSide) {
    struct Case { json at; const char* swing; json position; float yaw; };
    const Case cases[] = {
        {{10, 5}, "+x", {10, 0, 3.5}, -90},  // wall along z: leaf along +z, opens to +x
        {{10, 5}, "-x", {10, 0, 6.5}, 90},   // leaf along -z, opens to -x
        {{5, 10}, "-z", {3.5, 0, 10}, 0},    // wall along x: leaf along +x, opens to -z
        {{5, 10}, "+z", {6.5, 0, 10}, 180},  // leaf along -x, opens to +z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swing);
        json root = generate(withDoor({{"at", c.at}, {"width", 3}, {"name", "d1"}, {"swing", c.swing}}));
        auto holder = named(root, "d1");
        ASSERT_EQ(holder.size(), 1u);
        EXPECT_EQ(holder[0]["position"], c.position);
        EXPECT_EQ(holder[0]["rotation"][1].get<float>(), c.yaw);
        EXPECT_EQ(holder[0]["components"][0]["clips"], json({"DOpen", "DClose"}));
        auto hinge = named(holder[0], "Hinge");
        ASSERT_EQ(hinge.size(), 1u);
        EXPECT_EQ(hinge[0]["rotation"][1].get<float>(), 90);  // starts open
        auto leaf = named(hinge[0], "Leaf");
        ASSERT_EQ(leaf.size(), 1u);
        EXPECT_EQ(leaf[0]["tag"], "innerdoorOpen");
        EXPECT_NEAR(leaf[0]["scale"][0].get<float>(), 2.9f, 1e-4f);          // width less the clearance
        EXPECT_NEAR(leaf[0]["position"][0].get<float>(), 1.5f, 1e-4f);       // from the hinge outwards
        bool obstacle = false;
        for (auto& comp : leaf[0]["components"])
            if (comp["type"] == "NavObstacle") obstacle = !comp["carve"].get<bool>();
        EXPECT_TRUE(obstacle) << "a non-carving obstacle on the leaf";
        auto contact = named(hinge[0], "Contact");
        ASSERT_EQ(contact.size(), 1u);
        EXPECT_TRUE(contact[0]["components"][0]["isTrigger"].get<bool>());
    }
    // An opening of another kind gets no leaf; an opening's own tag and clips win over its kind's.
    json plan = withDoor({{"at", {10, 5}}, {"name", "d1"}, {"swing", "+x"}, {"tag", "Untagged"}, {"clips", {"Own"}}});
    json root = generate(plan);
    EXPECT_FALSE(named(root, "Leaf")[0].contains("tag"));
    EXPECT_EQ(named(root, "d1")[0]["components"][0]["clips"], json({"Own"}));
    plan["openings"][0]["kind"] = "arch";
    EXPECT_TRUE(named(generate(plan), "d1").empty());

    // Part names may carry the door's own name, and the holder's player gets the aliases.
    plan = withDoor({{"at", {10, 5}}, {"name", "d1"}, {"swing", "+x"}, {"aliases", {"Shared=DOpen"}}});
    plan["doorKinds"]["door"]["leafName"] = "{name}Leaf";
    plan["doorKinds"]["door"]["trigger"] = "{name}Contact";
    root = generate(plan);
    EXPECT_EQ(named(root, "d1Leaf").size(), 1u);
    EXPECT_EQ(named(root, "d1Contact").size(), 1u);
    EXPECT_EQ(named(root, "d1")[0]["components"][0]["aliases"], json({"Shared=DOpen"}));
}

// A ladder is a flight of thin collider steps rising exactly to its top, with rungs and rails to
// see, and nothing in it is navigation input (the agents never climb it).
TEST(FloorPlan, LaddersAreColliderStepsUpToTheTopAndNoNavigationInput) {
    json plan = twoRooms();
    plan["ladders"] = {{{"name", "L"}, {"rect", {2, 2, 4, 5}}, {"y", {-2, 0}}, {"up", "-z"}, {"stepRise", 0.25},
                        {"stepName", "Step"}}};
    json root = generate(plan);
    auto ladder = named(root, "L");
    ASSERT_EQ(ladder.size(), 1u);
    EXPECT_EQ(ladder[0]["position"], json({3, 0, 3.5}));
    auto steps = named(ladder[0], "Step");
    ASSERT_EQ(steps.size(), 8u);
    float lastTop = -2, lastZ = 1e9f;
    for (auto& st : steps) {
        float top = st["position"][1].get<float>() + st["scale"][1].get<float>() / 2;
        EXPECT_NEAR(top - lastTop, 0.25f, 1e-4f);  // each step one rise above the last
        lastTop = top;
        float z = st["position"][2].get<float>() + st["scale"][2].get<float>() / 2;  // the riser, at the low edge
        EXPECT_LT(z, lastZ);  // climbing towards -z
        lastZ = z;
        EXPECT_EQ(st["components"], json::array({{{"type", "BoxCollider"}}}));
    }
    EXPECT_NEAR(lastTop, 0, 1e-4f);
    std::function<void(const json&)> noNav = [&](const json& o) {
        for (auto& comp : o.value("components", json::array())) EXPECT_NE(comp["type"], "NavGeometry") << o["name"];
        for (auto& ch : o.value("children", json::array())) noNav(ch);
    };
    noNav(ladder[0]);
    EXPECT_FALSE(named(ladder[0], "LRung").empty());
}

TEST(FloorPlan, UnusablePlansAreReportedNotGuessed) {
    struct Case { json change; const char* expect; };
    const Case cases[] = {
        {{{"rooms", {{{"name", "X"}, {"level", "F9"}, {"rect", {0, 0, 1, 1}}}}}}, "unknown level"},
        {{{"rooms", {{{"name", "X"}, {"level", "F1"}, {"rect", {0, 0, 0, 5}}}}}}, "no area"},
        {{{"openings", {{{"level", "F1"}, {"at", {5, 5}}}}}}, "lies on no wall"},
        {{{"stairs", {{{"name", "S"}, {"from", "F1"}, {"to", "F1"}, {"rect", {0, 0, 2, 2}}, {"up", "up"}}}}}, "up must be"},
        {{{"surfaces", json::object()}}, "unknown surface"},
        {{{"doorKinds", {{"door", json::object()}}}, {"openings", {{{"level", "F1"}, {"at", {10, 5}}, {"kind", "door"}}}}},
         "needs a name"},
        {{{"doorKinds", {{"door", json::object()}}},
          {"openings", {{{"level", "F1"}, {"at", {10, 5}}, {"kind", "door"}, {"name", "d"}, {"swing", "+z"}}}}},
         "swing must be +x or -x"},
        {{{"ladders", {{{"name", "L"}, {"rect", {0, 0, 1, 1}}, {"y", {1, 0}}}}}}, "y must be [bottom, top]"},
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

TEST(FloorPlan, AWrongTypeOrANumberThatDoesNotFitIsOneProblemNamingTheFieldAndTheRestIsBuilt) {
    struct Row {
        const char* what;
        json::json_pointer at;  // where in the two-room plan the bad value goes
        json value;
        const char* problem;
    };
    const json door = {{"level", "F1"}, {"at", {10, 5}}, {"kind", "door"}, {"name", "d"}, {"swing", "+x"}};
    const json ladder = {{"name", "L"}, {"rect", {0, 0, 1, 1}}, {"y", {0, 3}}};
    const json stairs = {{"name", "S"}, {"from", "F1"}, {"to", "F2"}, {"rect", {2, 2, 4, 8}}};
    auto with = [](json j, const char* key, json v) {
        j[key] = std::move(v);
        return json::array({j});
    };
    const Row rows[] = {
        {"levels as a string", json::json_pointer("/levels"), "F1", "levels: a plan needs a list of levels"},
        {"a level wall name as a number", json::json_pointer("/levels/0/wallName"), 1, "level F1: wallName must be a string"},
        {"a level height as a string", json::json_pointer("/levels/0/height"), "tall", "level F1: height must be a number"},
        {"a room that is not an object", json::json_pointer("/rooms/1"), 3, "room #2: must be an object"},
        {"a room height past the float range", json::json_pointer("/rooms/0/height"), 1e39, "room A: height must be a number"},
        {"a room rect past the coordinate range", json::json_pointer("/rooms/0/rect"), {0, 0, 1e7, 5},
         "room A: rect must be [x0, z0, x1, z1] within a million units"},
        {"a room floor flag as a number", json::json_pointer("/rooms/0/floor"), 0, "room A: floor must be true or false"},
        {"a room's open sides as a string", json::json_pointer("/rooms/0/open"), "-x", "room A: open must be a list of strings"},
        {"a room's objects as an object", json::json_pointer("/rooms/0/objects"), json::object(), "room A: objects must be a list"},
        {"an opening place as a string", json::json_pointer("/openings"), {{{"level", "F1"}, {"at", "10,5"}}},
         "opening ?: at must be [x, z] on a wall"},
        {"an opening width as a string", json::json_pointer("/openings"), {{{"level", "F1"}, {"at", {10, 5}}, {"width", "3"}}},
         "opening #1: width must be a number"},
        {"door kinds as a list", json::json_pointer("/doorKinds"), json::array(), "plan: doorKinds must be an object"},
        {"a door kind's angle as a string", json::json_pointer("/doorKinds"), {{"door", {{"openAngle", "90"}}}},
         "door kind door: openAngle must be a number"},
        {"a surface colour of bad digits", json::json_pointer("/surfaces/wall"), "#zzzzzz", "surface wall: must be a colour"},
        {"a textured surface with a bad colour", json::json_pointer("/surfaces/wall"), {{"color", "#12"}, {"texture", "Plaster"}},
         "surface wall: must be a colour"},
        {"a textured surface with a tiling string", json::json_pointer("/surfaces/wall"), {{"texture", "Plaster"}, {"tiling", "5"}},
         "surface wall: must be a colour"},
        {"a ladder step rise so small it makes millions of steps", json::json_pointer("/ladders"),
         with(ladder, "stepRise", 1e-9), "ladder L: stepRise must be above 0"},
        {"a ladder with no rung spacing", json::json_pointer("/ladders"), with(ladder, "rungSpacing", 0),
         "ladder L: rungSpacing must be above 0"},
        {"stairs with no step rise", json::json_pointer("/stairs"), with(stairs, "stepRise", 0),
         "stairs S: stepRise must be above 0"},
        {"a fence end as a string", json::json_pointer("/fences"), {{{"name", "F"}, {"from", "0,0"}, {"to", {5, 0}}}},
         "fence F: from and to must be [x, z] points"},
        {"a yard's walkable flag as a string", json::json_pointer("/yards"),
         {{{"name", "Y"}, {"rect", {0, 0, 5, 5}}, {"surface", "floor"}, {"walkable", "yes"}}}, "yard Y: walkable must be true or false"},
        {"the catch floor as a number", json::json_pointer("/catchFloor"), 5, "catchFloor: must be an object"},
        {"the slab as a string", json::json_pointer("/slab"), "thick", "plan: slab must be a number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        json plan = twoRooms();
        plan["levels"].push_back({{"name", "F2"}, {"y", 6.9}});
        plan["surfaces"]["door"] = "#555555";
        plan["openings"] = {door};
        plan["doorKinds"] = {{"door", json::object()}};
        plan[row.at] = row.value;
        std::vector<std::string> problems;
        json root = generate(plan, &problems);
        ASSERT_EQ(problems.size(), 1u) << problems.front() << " | " << problems.back();
        EXPECT_NE(problems[0].find(row.problem), std::string::npos) << problems[0];
        EXPECT_TRUE(root.is_object());
    }
    // Texts the library cannot hold as numbers, and nesting past the limit.
    for (const std::string& text : {std::string(R"({"slab": 1e400, "levels": []})"),
                                   R"({"objects": )" + std::string(200, '[') + std::string(200, ']') + "}"}) {
        auto out = engine::content::generateFloorPlan({"plan.json", text, ""});
        ASSERT_EQ(out.problems.size(), 1u) << text;
        EXPECT_EQ(out.problems[0].rfind("plan: ", 0), 0u) << out.problems[0];
    }
}

}  // namespace
