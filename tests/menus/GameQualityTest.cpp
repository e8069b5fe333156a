// The quality the game starts with, from the stored graphics choice (note the stored order:
// 1 Low, 0 Medium, 2 High); a new install, with nothing stored, plays at Medium.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "menus/setGameQuality.h"
#include "utilities/SettingsKeys.h"

namespace {

using engine::Quality;

TEST(setGameQuality, TheStoredChoiceSetsTheQualityAndFrameRateAndOtherValuesLeaveThemAsTheyAre) {
    struct Row {
        const char* what;
        std::optional<int> stored;  // nothing: the key was never written
        Quality quality;
        int fps;
    };
    const Row rows[] = {
        {"a new install", std::nullopt, Quality::Medium, 60},
        {"Medium stored as 0", 0, Quality::Medium, 60},
        {"Low stored as 1", 1, Quality::Low, 30},
        {"High stored as 2", 2, Quality::High, 60},
        {"no such choice: 3", 3, Quality::High, -1},
        {"no such choice: -1", -1, Quality::High, -1},
    };
    for (const Row& r : rows) {
        engine::Engine eng;
        auto& rs = eng.service<engine::RenderSystem>();
        rs.setQuality(Quality::High);
        rs.setTargetFrameRate(-1);
        rs.setVsync(true);
        if (r.stored) eng.store().write(hexma::keys::graphSettings, *r.stored);
        eng.createObject("GameQuality").addComponent<hexma::setGameQuality>();
        EXPECT_EQ(rs.quality(), r.quality) << r.what;
        EXPECT_EQ(rs.targetFrameRate(), r.fps) << r.what;
        EXPECT_FALSE(rs.vsync()) << r.what << ": vertical sync is off whatever is stored";
    }
}

}  // namespace
