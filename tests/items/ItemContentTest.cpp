// The items of the shipped house as the game loads them, checked against the item table: what the
// view ray can hit, what the hand holds, and what a drop spawns.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#if defined(HEXMA_WITH_PHYSICS) && defined(HEXMA_WITH_RENDER)
#include "enemy/FloorTriggers.h"
#include "enemy/NoiseMakers.h"
#include "engine/core/Asset.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "items/ItemTable.h"
#include "items/Weapons.h"
#include "tests/app/HouseScene.h"

namespace {

using json = nlohmann::ordered_json;  // keeps the table's order

json itemTable() {
    std::ifstream in(HEXMA_ITEM_TABLE);
    return json::parse(in);
}

std::set<std::string> itemTags(const json& table) {
    std::set<std::string> tags{"ammo"};
    for (auto& it : table["items"])
        if (it["tag"].is_string()) tags.insert(it["tag"].get<std::string>());
    return tags;
}

void forEachObject(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& fn) {
    fn(o);
    for (auto* c : o.children()) forEachObject(*c, fn);
}

int collidersBelow(engine::SceneObject& o) {
    int n = 0;
    for (auto* c : o.children()) forEachObject(*c, [&](engine::SceneObject& d) { n += d.getComponent<engine::Collider>() != nullptr; });
    return n;
}

// The code's list of items and texts names the same fields, in the same order, as the item table
// the content is generated from.
TEST(ItemTable, TheCodesItemsAndTextsAreTheContentTablesInItsOrder) {
    const json table = itemTable();
    ASSERT_EQ(table["items"].size(), hexma::kItemCount);
    for (size_t i = 0; i < hexma::kItemCount; ++i) {
        const json& it = table["items"][i];
        const hexma::ItemInfo& code = hexma::info(static_cast<hexma::Item>(i));
        SCOPED_TRACE(it["template"].get<std::string>());
        EXPECT_EQ(code.held, it["held"].is_string() ? it["held"].get<std::string>() : "");
        EXPECT_EQ(code.tmpl, it["template"].get<std::string>());
        EXPECT_EQ(code.flag, it["flag"].get<std::string>());
        EXPECT_EQ(code.tag, it["tag"].is_string() ? it["tag"].get<std::string>() : "");
        EXPECT_EQ(code.nameText ? std::string(hexma::nameTextField(*code.nameText)) : "",
                  it["nameText"].is_string() ? it["nameText"].get<std::string>() : "");
        if (!code.tag.empty()) {
            EXPECT_EQ(hexma::itemForTag(code.tag), static_cast<hexma::Item>(i));
        }
    }
    size_t n = 0;
    for (auto& [field, words] : table["nameTexts"].items())
        EXPECT_EQ(field, hexma::nameTextField(static_cast<hexma::NameText>(n++)));
    EXPECT_EQ(n, hexma::kNameTextCount);
    size_t h = 0;
    for (auto& [field, words] : table["hintTexts"].items())
        EXPECT_EQ(field, hexma::hintField(static_cast<hexma::Hint>(h++)));
    EXPECT_EQ(h, hexma::kHintCount);
}

using ItemContent = hexma::test::HouseScene;

// The pickup removes the object its ray hit: that must be the whole visible item, so the tag,
// the collider and a renderer sit on the root and nothing below it can be hit.
TEST_F(ItemContent, EveryPickableIsHitOnItsRootAndCarriesItsWholeModel) {
    const auto tags = itemTags(itemTable());
    int pickables = 0;
    for (auto* root : eng.roots())
        forEachObject(*root, [&](engine::SceneObject& o) {
            if (!tags.count(o.tag())) return;
            SCOPED_TRACE(o.path());
            ++pickables;
            auto* col = o.getComponent<engine::Collider>();
            ASSERT_NE(col, nullptr);
            EXPECT_FALSE(col->isTrigger());
            EXPECT_EQ(o.layer(), 0) << "the pick-up ray ignores only \"Ignore Raycast\"";
            EXPECT_NE(o.getComponent<engine::MeshRenderer>(), nullptr);
            EXPECT_EQ(collidersBelow(o), 0);
            EXPECT_EQ(o.getComponent<engine::Rigidbody>(), nullptr) << "a pickable lies still, also in a drawer";
        });
    // 19 items in five layouts, the fixed homes, the code notes and batteries.
    EXPECT_GE(pickables, 95 + 30);
}

TEST_F(ItemContent, HeldCopiesAreInactiveAndHaveNoCollider) {
    auto* hand = anywhere("hand");
    ASSERT_NE(hand, nullptr);
    const json table = itemTable();
    for (auto& it : table["items"]) {
        if (!it["held"].is_string()) continue;
        const std::string name = it["held"].get<std::string>() + "Held";
        SCOPED_TRACE(name);
        auto* held = hand->findChild(name);
        ASSERT_NE(held, nullptr);
        EXPECT_FALSE(held->activeSelf());
        EXPECT_EQ(held->tag(), "Untagged");
        EXPECT_EQ(held->getComponent<engine::Collider>(), nullptr);
        EXPECT_EQ(collidersBelow(*held), 0);
        EXPECT_NE(held->getComponent<engine::MeshRenderer>(), nullptr);
    }
}

// A dropped copy must fall, be picked up again by its tag, and make its landing noise from its
// trigger (the teddy only comes back from the catch floor; the dart's trigger waits for the weapons).
TEST_F(ItemContent, EveryDropTemplateSpawnsATaggedFallingCopyWithItsLandingTrigger) {
    const json table = itemTable();
    for (auto& it : table["items"]) {
        const std::string name = it.value("templateAsset", it["template"].get<std::string>());
        SCOPED_TRACE(name);
        auto* tmpl = eng.asset<engine::Template>(name);
        ASSERT_NE(tmpl, nullptr);
        engine::SceneObject* copy = eng.spawn(*tmpl, {0, 40, 0});
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name(), name + "(Clone)");
        EXPECT_EQ(copy->tag(), it["tag"].is_string() ? it["tag"].get<std::string>() : "Untagged");
        auto* body = copy->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic());
        auto* trigger = copy->findChild("landTrigger");
        ASSERT_NE(trigger, nullptr);
        auto* col = trigger->getComponent<engine::Collider>();
        ASSERT_NE(col, nullptr);
        EXPECT_TRUE(col->isTrigger());
        const std::string tmplName = it["template"].get<std::string>();
        auto* noise = trigger->getComponent<hexma::HandObjectFalls>();
        auto* teddy = trigger->getComponent<hexma::teddyFalls>();
        if (name == "Teddy") {
            ASSERT_NE(teddy, nullptr);
            EXPECT_EQ(teddy->ParentObject.get(), copy);
            EXPECT_EQ(noise, nullptr) << "the teddy lands silently";
        } else if (tmplName == "newArrow") {
            auto* dart = trigger->getComponent<hexma::arrowFalls>();
            ASSERT_NE(dart, nullptr) << "the dart has its own landing";
            EXPECT_EQ(dart->ParentObject.get(), copy);
            EXPECT_NE(dart->spawnObject.get(), nullptr);
        } else {
            ASSERT_NE(noise, nullptr);
            EXPECT_EQ(noise->ParentObject.get(), copy) << "the noise names the dropped copy";
            EXPECT_NE(noise->spawnObject.get(), nullptr);
            EXPECT_NE(noise->ObjectLjud.get(), nullptr);
        }
        eng.destroy(copy);
    }
}

}  // namespace
#endif
