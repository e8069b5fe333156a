// The lint catches the wiring faults the house had: in a copy of the shipped assets with one fix
// undone, hexma --check-scenes fails and prints the line that names it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/SceneFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each test works on a scratch copy of the assets: it damages one JSON file there, runs the real
// executable on the copy as a child process, and reads back its exit code and printed text.
// copyAssets has to come first, since it sets the path that the editing helpers and checkScenes
// build on. The helpers load a whole document, change it in memory and write it back.
class LintCatches : public ::testing::Test {
protected:
    fs::path dir, assets;
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory; the removal below clears what an earlier run with the same id may have left.
        dir = fs::temp_directory_path() / ("hexma-lint-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A fresh copy of the shipped assets.
    void copyAssets() {
        assets = dir / "assets";
        // Removing the old copy brings back files a case deleted and drops its edits; fs::copy
        // with only the recursive option would also fail on files already there.
        fs::remove_all(assets);
        fs::copy(engine::io::findAssetsDir(nullptr), assets, fs::copy_options::recursive);
    }
    json read(const std::string& file) {
        std::ifstream in(assets / "scenes" / file);
        return json::parse(in);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // child process reads it.
    void write(const std::string& file, const json& doc) { std::ofstream(assets / "scenes" / file) << doc.dump(1); }
    void edit(const std::string& file, const std::function<void(json&)>& change) {
        // A change that matches nothing is not noticed here: the document goes back with the same
        // content, and the test sees it only when the lint still exits with 0.
        json doc = read(file);
        change(doc);
        write(file, doc);
    }
    // Edits the first component of `type` in a part file.
    void setField(const std::string& file, const std::string& type, const std::string& field, const json& value) {
        json doc = read(file);
        // Depth first, an object's own components before its children; true ends the search at the
        // first match. It is a std::function because a lambda held in auto could not call itself
        // by name.
        std::function<bool(json&)> visit = [&](json& o) {
            if (o.contains("components"))
                for (json& c : o["components"])
                    if (c.value("type", "") == type) return c[field] = value, true;
            if (o.contains("children"))  // by reference: a conditional with a temporary would copy them
                for (json& ch : o["children"])
                    if (visit(ch)) return true;
            return false;
        };
        bool done = false;
        for (json& o : doc["objects"])
            if (!done) done = visit(o);
        // A failed assertion leaves only this helper, with the file unwritten; the calling case
        // still runs on.
        ASSERT_TRUE(done) << type << " in " << file;
        write(file, doc);
    }
    // Removes the object of that name (and what it holds) from a scene or part file.
    void removeObject(const std::string& file, const std::string& name) {
        json doc = read(file);
        int removed = 0;
        std::function<void(json&)> prune = [&](json& list) {
            for (auto it = list.begin(); it != list.end();) {
                if (it->value("name", "") == name) {
                    // erase returns the element after the removed one, so stepping on as well
                    // would skip a neighbour.
                    it = list.erase(it);
                    ++removed;
                    continue;
                }
                if (it->contains("children")) prune((*it)["children"]);
                ++it;
            }
        };
        prune(doc["objects"]);
        // Both a missing name and a duplicate fail before anything is written. Matches inside a
        // removed object are not counted, as they went with it.
        ASSERT_EQ(removed, 1) << name << " in " << file;
        write(file, doc);
    }
    std::string checkScenes(int& code) {
        const fs::path out = dir / "out";
        // The variable is set for this one command only. Both output streams go to a file beside
        // the assets, outside the tree being checked.
        const std::string cmd = "HEXMA_ASSETS='" + assets.string() + "' '" + HEXMA_EXE + "' --check-scenes >'" +
                                out.string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        // system returns a wait status, not the exit code itself: an exit with 1 is usually stored
        // as 256. -1 marks an abnormal end and equals neither code the test expects.
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(LintCatches, EachFixUndoneInACopyOfTheAssetsIsReported) {
    struct Case {
        const char* fix;
        std::function<void()> undo;
        const char* line;  // a part of the line the lint prints for it
    };
    // The lambdas reach assets through the fixture when called, so they see the path copyAssets
    // has set by then.
    const Case cases[] = {
        {"the teddy's template for the morning reset", [&] { fs::remove(assets / "templates" / "Teddy.json"); },
         "parts/daycycle.json: GameController: Teddy: unresolved reference 'Teddy' (Template)"},
        {"her eye colour on her real eye", [&] { removeObject("parts/house.json", "HexmaEyeColor"); },
         "parts/daycycle.json: GameController: HexmaEyeColor: unresolved reference"},
        {"the limp flags to the head-bob that carries the footsteps",
         [&] { setField("parts/daycycle.json", "StartNewDay", "playerCam", "Player/PlayerHead/Main Camera"); },
         "StartNewDay.playerCam: 'Player/PlayerHead/Main Camera' is the wrong kind of object: it carries no Footsteps"},
        {"the bed buttons' real group",
         [&] { setField("parts/daycycle.json", "StartNewDay", "allBedButtons", "Player/CheckGround"); },
         "StartNewDay.allBedButtons: 'Player/CheckGround' is the wrong kind of object: an empty one, where a group is expected"},
        {"the creaking boards inside the group the day cycle switches",
         [&] {
             // Every object that extends the group is moved to House, which leaves the group
             // empty.
             edit("parts/noise.json", [](json& doc) {
                 for (json& o : doc["objects"])
                     if (o.value("extend", "") == "DifficultyObjects/KnarrandeGolv") o["extend"] = "House";
             });
         },
         "StartNewDay.KnarrandeGolv: 'DifficultyObjects/KnarrandeGolv' is the wrong kind of object: an empty one, where a group is expected"},
        {"the morning reset of each door, by the door's name",
         [&] { setField("parts/captures.json", "resetDay", "door6", "House/F1/Doors/door5"); },
         "resetDay.door6: points at 'House/F1/Doors/door5', not at the scene's 'House/Cellar/Doors/door6'"},
        {"her start points, each the one of its number",
         [&] { setField("parts/daycycle.json", "StartNewDay", "HexmaStartPos2", "House/Cellar/CellarRoom/HexmaStartPos1"); },
         "StartNewDay.HexmaStartPos2: points at 'House/Cellar/CellarRoom/HexmaStartPos1', not at the scene's "
         "'House/F2/Landing/HexmaStartPos2'"},
        {"her sight aimed at his side as well as his middle",
         [&] { setField("parts/enemy.json", "EnemyEye", "targetR", nullptr); },
         "parts/enemy.json: HexmaParent/HexmaEye: EnemyEye.targetR: required reference not set"},
        {"the crouch button that gives the crouched catch range",
         [&] { setField("parts/captures.json", "playerCaught", "playerHukaKnapp", nullptr); },
         "parts/captures.json: Player: playerCaught.playerHukaKnapp: required reference not set"},
        {"the spawn point the controller looks up", [&] { removeObject("house/placements.json", "PlayerSpawn"); },
         "Scene.json: PlayerSpawn: no object of this name (FPSControllerNEW looks it up)"},
    };
    int code = 0;
    copyAssets();
    const std::string clean = checkScenes(code);
    // Without this baseline, an exit code of 1 further down could come from the assets themselves
    // instead of the undone fix.
    ASSERT_EQ(code, 0) << "the copy as shipped is clean: " << clean;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fix);
        copyAssets();
        c.undo();
        const std::string out = checkScenes(code);
        EXPECT_EQ(code, 1);
        // The exit code alone would accept any complaint; the text ties it to this fault. Other
        // lines may be printed too.
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
    }
}

}  // namespace
