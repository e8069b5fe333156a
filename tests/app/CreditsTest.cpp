// CREDITS.md: its rows parse, and every file the game ships has a row with an accepted licence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/EngineModules.h"
#include "app/GameRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/SceneFile.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "menus/Credits.h"
#include "menus/CreditsPanel.h"

namespace {

namespace fs = std::filesystem;
using hexma::CreditEntry;
using hexma::parseCredits;

// The sample has two good rows, three broken ones and a line of prose that contains a bar but does
// not start with one. The heading, the table's two top lines and the prose must yield neither an
// entry nor a problem.
TEST(Credits, TableRowsAreEntriesAndBrokenRowsAreReported) {
    const char* text =
        "# Credits\n"
        "| asset | what it is | author | licence | source |\n"
        "|---|---|---|---|---|\n"
        "| knock | a knock | Someone | CC0 1.0 | a package |\n"
        "| `footstepWood*` | steps | Hexma developers | this project's licence | tools/soundgen |\n"
        "| creak | a creak | Someone | CC-BY-SA 3.0 | a package |\n"
        "| bell | a bell |  | CC-BY 3.0 | a package |\n"
        "| door | a door | Someone | CC-BY 3.0 |\n"
        "A line of prose | with a bar in it.\n";
    hexma::CreditsList list = parseCredits(text);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].asset, "knock");
    EXPECT_EQ(list.entries[0].author, "Someone");
    EXPECT_EQ(list.entries[0].line, 4);
    EXPECT_EQ(list.entries[1].asset, "footstepWood*");  // backticks are allowed around the name
    ASSERT_EQ(list.problems.size(), 3u);
    EXPECT_NE(list.problems[0].find("line 6"), std::string::npos);  // share-alike is refused
    EXPECT_NE(list.problems[0].find("CC-BY-SA 3.0"), std::string::npos);
    EXPECT_NE(list.problems[1].find("filled in"), std::string::npos);  // no author
    // The door row has no source, which leaves it with four cells.
    EXPECT_NE(list.problems[2].find("5 cells"), std::string::npos);
}

// The star also stands for nothing at all, so footstepWood itself is covered. The part before it
// must match from the start of the name, and a pattern without a star must match the whole name.
TEST(Credits, AStarStandsForTheNumberedVariantsOfAFamily) {
    struct Row {
        const char* pattern;
        const char* name;
        bool covered;
    } rows[] = {
        {"footstepWood*", "footstepWood3", true},
        {"footstepWood*", "footstepWood", true},
        {"footstepWood*", "footstepStone1", false},
        {"footstepWood*", "afootstepWood1", false},
        {"doorWoodOpen", "doorWoodOpen", true},
        {"doorWoodOpen", "doorWoodOpened", false},
    };
    for (const Row& r : rows) {
        CreditEntry e;
        e.asset = r.pattern;
        EXPECT_EQ(hexma::creditCovers(e, r.name), r.covered) << r.pattern << " vs " << r.name;
    }
}

// The names of the asset files under a root (sounds, textures, icons, models): every file but data
// and notes (JSON, Markdown, text), the build's stamps and dot-files.
std::vector<std::string> shippedFiles(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing root gives an empty list instead of an exception; the count check in the test
    // below catches a build that made too little.
    if (!fs::is_directory(root, ec)) return out;
    // increment(ec) is used because a plain ++ would throw on a folder that cannot be read.
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string(), name = it->path().filename().string();
        if (ext == ".json" || ext == ".md" || ext == ".txt" || ext == ".stamp" || name.starts_with(".")) continue;
        // Credits go by bare name, so both the folder and the extension are dropped.
        std::string stem = it->path().stem().string();
        // A model's own texture images (Barrel_0.png) belong to the model's row.
        if (it->path().parent_path().filename() == "models")
            if (size_t u = stem.rfind('_'); u != std::string::npos && u + 1 < stem.size() &&
                                             stem.find_first_not_of("0123456789", u + 1) == std::string::npos)
                stem.resize(u);
        // In a models folder, Barrel_0 has been cut to Barrel by now, while Barrel_a would keep
        // its full name because its ending is not all digits. A model and its images can therefore
        // add the same name several times, which does no harm to the searches made on this list.
        out.push_back(stem);
    }
    return out;
}

// Checks both directions: a file without a row is a missing credit, and a row without a file is a
// stale one.
TEST(Credits, EveryShippedAssetHasAnEntryAndEveryEntryNamesAShippedAsset) {
    std::ifstream in(fs::path(HEXMA_SOURCE_DIR) / "CREDITS.md");
    ASSERT_TRUE(in) << "CREDITS.md is missing";
    std::stringstream text;
    text << in.rdbuf();
    hexma::CreditsList list = parseCredits(text.str());
    // Each broken row is a failure of its own, and the test goes on, so one run lists them all.
    for (const std::string& p : list.problems) ADD_FAILURE() << "CREDITS.md " << p;

    std::vector<std::string> files = shippedFiles(fs::path(HEXMA_SOURCE_DIR) / "assets");
    // Files the build generates ship beside those in the source tree, so both sets need credits.
    for (auto& f : shippedFiles(HEXMA_CACHE_DIR)) files.push_back(f);
    // The on-screen font is read from the system, not from the assets, but ships all the same.
    const std::string font = fs::path(HEXMA_FONT_PATH).stem().string();
    files.push_back(font);
    // With an almost empty list the first loop below would pass without checking much, so the test
    // stops here.
    ASSERT_GT(files.size(), 50u) << "the build made no content: is " << HEXMA_CACHE_DIR << " built?";

    for (const std::string& f : files) {
        // One starred row may cover many files, so this asks for some matching row and not for one
        // row per file.
        bool covered = std::any_of(list.entries.begin(), list.entries.end(), [&](const CreditEntry& e) { return hexma::creditCovers(e, f); });
        EXPECT_TRUE(covered) << f << " has no entry in CREDITS.md";
    }
    for (const CreditEntry& e : list.entries) {
        // The same match the other way round: a starred row counts as used as soon as one file
        // fits it.
        bool used = std::any_of(files.begin(), files.end(), [&](const std::string& f) { return hexma::creditCovers(e, f); });
        EXPECT_TRUE(used) << "CREDITS.md line " << e.line << ": " << e.asset << " matches no shipped file";
    }
}

}  // namespace

namespace {

using hexma::CreditEntry;
using hexma::parseCredits;
namespace fs = std::filesystem;

// The menu as the game loads it; the credits button opens the panel over the title screen.
class MenuCredits : public ::testing::Test {
protected:
    // The lambda runs in place, so the engine is constructed with its assets folder already set.
    engine::Engine eng{[] {
        engine::EngineConfig c;
        c.assetsDir = engine::io::findAssetsDir(nullptr);
        return c;
    }()};
    void SetUp() override {
        // Component types, behaviours and loaders are registered before the scene that is built
        // from them is loaded. One frame of 1/60 s then runs before the test body looks at
        // anything.
        hexma::registerEngineComponents();
        hexma::registerGameBehaviours();
        hexma::installEngineLoaders(eng);
        ASSERT_TRUE(eng.loadSceneNow("Menu"));
        eng.frame(1.0 / 60);
    }
    // Finds an object by its slash-separated path: the first part names a root, each later part a
    // child of the object found so far. "MenuCanvas/CreditsPanel" takes two rounds, the second
    // starting at index 11, just past the slash. Returns null when a part is not found.
    engine::SceneObject* at(const char* path) {
        engine::SceneObject* o = nullptr;
        std::string p = path;
        for (size_t start = 0; start <= p.size();) {
            size_t slash = p.find('/', start);
            std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (!o) {
                for (auto* r : eng.roots())
                    if (r->name() == part) o = r;
            } else o = o->findChild(part);
            // Stopping at a missing part matters: with `o` null, the next round would search the
            // roots again and could return an unrelated object.
            if (!o || slash == std::string::npos) break;
            start = slash + 1;
        }
        return o;
    }
    // shown() and click() use the result of at() and its component unchecked, so the path must
    // exist and carry that component.
    std::string shown() { return at("MenuCanvas/CreditsPanel/CreditsText")->getComponent<engine::Text>()->text; }
    void click(const char* path) { at(path)->getComponent<engine::Button>()->click(); }
};

TEST_F(MenuCredits, TheCreditsButtonShowsEveryRowPageByPageAndBackCloses) {
    engine::SceneObject* panel = at("MenuCanvas/CreditsPanel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->activeSelf());
    click("MenuCanvas/Menubackground/allButtons/CreditsButton");
    EXPECT_TRUE(panel->activeInHierarchy());
    // The CreditsPanel behaviour sits on the button that opens the panel, not on the panel object.
    auto* credits = at("MenuCanvas/Menubackground/allButtons/CreditsButton")->getComponent<hexma::CreditsPanel>();
    ASSERT_TRUE(credits);
    // The paging checks below need several pages to mean anything.
    ASSERT_GT(credits->pageCount(), 3);
    EXPECT_EQ(shown(), credits->pages()[0]);
    EXPECT_EQ(at("MenuCanvas/CreditsPanel/PageLabel")->getComponent<engine::Text>()->text,
              "1 / " + std::to_string(credits->pageCount()));

    // Paging through shows every row of the list once: a CC-BY author, our sounds, the font.
    std::ifstream in(fs::path(HEXMA_SOURCE_DIR) / "CREDITS.md");
    std::stringstream text;
    text << in.rdbuf();
    hexma::CreditsList list = parseCredits(text.str());
    std::string all;
    // Reads a page before turning it. With four pages it collects 0 to 3 and clicks four times,
    // and the last click wraps round to page 0.
    for (int i = 0; i < credits->pageCount(); ++i) {
        all += shown();
        click("MenuCanvas/CreditsPanel/NextPageButton");
    }
    EXPECT_EQ(credits->page(), 0) << "past the last page comes the first";
    // Rebuilds the text the panel should show for each row, so a wrong author or description fails
    // as well as a missing row.
    for (const CreditEntry& e : list.entries) EXPECT_NE(all.find(e.asset + ": " + e.what + ". By " + e.author), std::string::npos) << e.asset;
    // The loop left page 0 showing, so one step back must wrap to the last page; page() counts
    // from 0, hence pageCount() - 1.
    click("MenuCanvas/CreditsPanel/PreviousPageButton");
    EXPECT_EQ(credits->page(), credits->pageCount() - 1);
    click("MenuCanvas/CreditsPanel/CloseCreditsButton");
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
