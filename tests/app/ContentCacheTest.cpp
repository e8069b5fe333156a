// The build's content cache against the shipped scenes and the credits: every cached model and
// generated image is credited (models with the author and licence their catalogue gives), and
// every piece of furniture's collider is the size of the model it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <cctype>
#include <sstream>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "items/ItemTable.h"
#include "render/ModelFormat.h"
#include "tests/app/HouseScene.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// CREDITS.md rows by their first cell: the asset name, then what, author, licence, source.
std::map<std::string, std::vector<std::string>> creditRows(const fs::path& file) {
    std::map<std::string, std::vector<std::string>> rows;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| ", 0) != 0 || line.rfind("|---", 0) == 0) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line.substr(1));
        std::string cell;
        while (std::getline(ss, cell, '|')) {
            const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
            cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        }
        if (!cells.empty() && cells[0] != "asset") rows[cells[0]] = cells;
    }
    return rows;
}

class ContentCache : public hexma::test::HouseScene {
protected:
    fs::path cache() const { return eng.cacheDir(); }
    fs::path credits() const { return fs::path(eng.assetsDir()).parent_path() / "CREDITS.md"; }
};

TEST_F(ContentCache, EveryCachedModelIsCreditedWithItsCatalogueAuthorAndLicence) {
    std::ifstream in(cache() / "models" / "credits.json");
    ASSERT_TRUE(in) << "the build writes the models' credits beside them";
    const json models = json::parse(in);
    const auto rows = creditRows(credits());
    ASSERT_FALSE(models.empty());
    for (const json& m : models) {
        const std::string name = m["name"];
        auto it = rows.find(name);
        ASSERT_NE(it, rows.end()) << name << " has no row in CREDITS.md";
        ASSERT_GE(it->second.size(), 5u) << name;
        EXPECT_EQ(it->second[2], m["creator"].get<std::string>()) << name;
        EXPECT_EQ(it->second[3], m["licence"].get<std::string>()) << name;
        // Library models are CC0 or CC-BY; the few made of our own profiles are ours.
        if (m["catalogue"] == "ours") EXPECT_EQ(m["licence"], "this project's licence") << name;
        else EXPECT_TRUE(m["licence"] == "CC0 1.0" || m["licence"].get<std::string>().rfind("CC-BY 3.0", 0) == 0) << name;
    }
}

TEST_F(ContentCache, EveryGeneratedImageIsCredited) {
    const auto rows = creditRows(credits());
    int images = 0;
    for (const char* dir : {"textures", "ui"})
        for (const auto& f : fs::directory_iterator(cache() / dir)) {
            if (f.path().extension() != ".png") continue;
            ++images;
            EXPECT_TRUE(rows.count(f.path().stem().string())) << dir << "/" << f.path().filename().string() << " is not in CREDITS.md";
        }
    EXPECT_GT(images, 20);
}

TEST_F(ContentCache, FurnitureCollidersAreTheSizeOfTheModelsTheyShow) {
    std::vector<engine::MeshRenderer*> renderers;
    for (auto* r : eng.roots()) r->getComponentsInChildren(renderers);
    int checked = 0;
    for (engine::MeshRenderer* m : renderers) {
        auto* box = m->object().getComponent<engine::BoxCollider>();
        engine::Primitive p;
        if (!box || engine::primitiveFromName(m->mesh, p)) continue;
        // Items widen their colliders on purpose, so the view ray finds a key or a remote.
        if (hexma::itemForTag(m->object().tag()) || m->object().compareTag("ammo")) continue;
        engine::modelfile::Model model;
        std::string error;
        ASSERT_TRUE(engine::modelfile::read((cache() / "models" / (m->mesh + ".hxm")).string(), model, error)) << error;
        const engine::Vec3 size = box->size(), centre = box->center();
        const float extent[3] = {model.boundsMax[0] - model.boundsMin[0], model.boundsMax[1] - model.boundsMin[1],
                                 model.boundsMax[2] - model.boundsMin[2]};
        const float sizes[3] = {size.x, size.y, size.z};
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(sizes[a], extent[a], 0.08f * extent[a] + 0.02f) << m->object().path() << " axis " << a;
        EXPECT_NEAR(centre.y, 0.5f * (model.boundsMin[1] + model.boundsMax[1]), 0.1f) << m->object().path();
        ++checked;
    }
    EXPECT_GT(checked, 40) << "the house's furniture is drawn with cached models";
}

// The placements are edited by hand: no number carries a float artefact such as 0.9000000000000001.
TEST(HousePlacements, AreHandWrittenNumbersWithoutFloatArtefacts) {
    std::ifstream in(fs::path(engine::io::findAssetsDir(nullptr)) / "scenes" / "house" / "placements.json");
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A decimal point after a digit, followed by five digits or more.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != '.' || !std::isdigit(static_cast<unsigned char>(text[i - 1]))) continue;
        size_t digits = 0;
        while (i + 1 + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1 + digits]))) ++digits;
        EXPECT_LT(digits, 5u) << "a number like " << text.substr(i - 1, digits + 2);
    }
    EXPECT_GT(text.size(), 1000u);
}

}  // namespace
