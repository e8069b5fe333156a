#pragma once
// The shipped house loaded as the game loads it, for tests that look at its content.
#include <gtest/gtest.h>

#include <string>

#include "app/EngineModules.h"
#include "app/GameRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/SceneFile.h"

namespace hexma::test {

class HouseScene : public ::testing::Test {
protected:
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.assetsDir = engine::io::findAssetsDir(nullptr);
        return c;
    }
    engine::Engine eng{config()};

    void SetUp() override {
        hexma::registerEngineComponents();
        hexma::registerGameBehaviours();
        hexma::installEngineLoaders(eng);
        ASSERT_TRUE(eng.loadSceneNow("Scene"));
    }
    // An object of the scene by name, active or not (the player and his controls wait switched off).
    engine::SceneObject* anywhere(const std::string& name) {
        for (auto* r : eng.roots()) {
            if (r->name() == name) return r;
            if (auto* o = r->findDescendant(name)) return o;
        }
        return nullptr;
    }
    // The object's one copy in the scene.
    engine::SceneObject* only(const std::string& name) {
        auto all = eng.findAll(name);
        EXPECT_EQ(all.size(), 1u) << name;
        return all.empty() ? nullptr : all.front();
    }
};

}  // namespace hexma::test
