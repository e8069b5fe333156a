// CREDITS.md: its rows parse, and every file the game ships has a row with an accepted licence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "menus/Credits.h"

namespace {

namespace fs = std::filesystem;
using hexma::CreditEntry;
using hexma::parseCredits;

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
    EXPECT_NE(list.problems[2].find("5 cells"), std::string::npos);
}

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
    if (!fs::is_directory(root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string(), name = it->path().filename().string();
        if (ext == ".json" || ext == ".md" || ext == ".txt" || ext == ".stamp" || name.starts_with(".")) continue;
        std::string stem = it->path().stem().string();
        // A model's own texture images (Barrel_0.png) belong to the model's row.
        if (it->path().parent_path().filename() == "models")
            if (size_t u = stem.rfind('_'); u != std::string::npos && u + 1 < stem.size() &&
                                             stem.find_first_not_of("0123456789", u + 1) == std::string::npos)
                stem.resize(u);
        out.push_back(stem);
    }
    return out;
}

TEST(Credits, EveryShippedAssetHasAnEntryAndEveryEntryNamesAShippedAsset) {
    std::ifstream in(fs::path(HEXMA_SOURCE_DIR) / "CREDITS.md");
    ASSERT_TRUE(in) << "CREDITS.md is missing";
    std::stringstream text;
    text << in.rdbuf();
    hexma::CreditsList list = parseCredits(text.str());
    for (const std::string& p : list.problems) ADD_FAILURE() << "CREDITS.md " << p;

    std::vector<std::string> files = shippedFiles(fs::path(HEXMA_SOURCE_DIR) / "assets");
    for (auto& f : shippedFiles(HEXMA_CACHE_DIR)) files.push_back(f);
    // The on-screen font is read from the system, not from the assets, but ships all the same.
    const std::string font = fs::path(HEXMA_FONT_PATH).stem().string();
    files.push_back(font);
    ASSERT_GT(files.size(), 50u) << "the build made no content: is " << HEXMA_CACHE_DIR << " built?";

    for (const std::string& f : files) {
        bool covered = std::any_of(list.entries.begin(), list.entries.end(), [&](const CreditEntry& e) { return hexma::creditCovers(e, f); });
        EXPECT_TRUE(covered) << f << " has no entry in CREDITS.md";
    }
    for (const CreditEntry& e : list.entries) {
        bool used = std::any_of(files.begin(), files.end(), [&](const std::string& f) { return hexma::creditCovers(e, f); });
        EXPECT_TRUE(used) << "CREDITS.md line " << e.line << ": " << e.asset << " matches no shipped file";
    }
}

}  // namespace
