// The frame-time display: smoothing, its text, and F3 showing and hiding its line.
#include <gtest/gtest.h>

#include <cmath>

#ifdef HEXMA_WITH_UI
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Overlay.h"
#include "engine/core/SceneObject.h"
#include "menus/FPSDisplay.h"

namespace {

using hexma::FPSDisplay;

// Checks the text made from a frame time, then the smoothing and the toggled overlay line on a
// bare engine. The second test feeds fixed frame times and key states into the engine and reads
// the result from the overlay's items, so no window is needed. A key must be set before the frame
// that is to notice it.
TEST(FPSDisplay, TheTextGivesMillisecondsToATenthAndWholeFramesPerSecond) {
    struct Row { float dt; const char* text; };
    const Row rows[] = {
        {1.0f / 60.0f, "16.7 ms (60 fps)"},
        {1.0f / 30.0f, "33.3 ms (30 fps)"},
        {0.05f, "50.0 ms (20 fps)"},
        {0.0f, "0.0 ms (0 fps)"},  // before the first frame: no division by zero
    };
    for (const Row& r : rows) EXPECT_EQ(FPSDisplay::text(r.dt), r.text) << r.dt;
}

TEST(FPSDisplay, TheFrameTimeMovesATenthOfTheWayEachFrameAndF3ShowsAndHidesTheLine) {
    engine::Engine eng;
    auto& in = eng.service<engine::InputState>();
    in.setScreenSize({1280, 720});
    auto* fps = eng.createObject("FPSDisplay").addComponent<FPSDisplay>();
    const auto frame = [&](double dt) { eng.frame(dt); };  // the frame takes this frame's keys
    frame(0.1);
    // From 0, a tenth of the way to 0.1 is 0.01.
    EXPECT_NEAR(fps->deltaTime, 0.01f, 1e-6f);
    for (int i = 0; i < 99; ++i) frame(0.1);
    // Each frame leaves nine tenths of the remaining distance, hence 0.9 to the power of 100 after
    // 100 frames.
    EXPECT_NEAR(fps->deltaTime, 0.1f * (1.0f - std::pow(0.9f, 100.0f)), 1e-5f);

    // Searches for the text of the current smoothed time, so it has to be called anew after each
    // frame.
    const auto line = [&]() -> const engine::OverlayItem* {
        for (const engine::OverlayItem& it : eng.service<engine::Overlay>().items())
            if (it.kind == engine::OverlayItem::Kind::Text && it.text == FPSDisplay::text(fps->deltaTime)) return &it;
        return nullptr;
    };
    EXPECT_EQ(line(), nullptr) << "hidden until asked for";
    in.setKey("f3", true);
    frame(0.1);
    const engine::OverlayItem* shown = line();
    ASSERT_NE(shown, nullptr);
    EXPECT_FLOAT_EQ(shown->min.x, 0);
    EXPECT_FLOAT_EQ(shown->min.y, 0);
    EXPECT_FLOAT_EQ(shown->max.x, 1280);
    EXPECT_FLOAT_EQ(shown->max.y, 14.4f);
    EXPECT_FLOAT_EQ(shown->fontSize, 14);  // 720 * 2 / 100, whole pixels
    EXPECT_EQ(shown->color.b, 0.5f);
    frame(0.1);  // held: no second toggle
    EXPECT_NE(line(), nullptr);
    in.setKey("f3", false);
    frame(0.1);
    in.setKey("f3", true);
    frame(0.1);
    EXPECT_EQ(line(), nullptr) << "a second press hides it";
}

}  // namespace
#endif
