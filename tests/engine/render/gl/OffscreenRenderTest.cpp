// The real renderer on an offscreen GL context (SDL's offscreen driver, Mesa llvmpipe): a small
// fixture whose pixels show lighting, fog at the far plane, the overlay and quality scaling.
// Skips, saying why, only when no GL context can be made on this machine.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <fstream>

#include "engine/core/Overlay.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "render/Meshes.h"
#include "render/ModelFormat.h"
#include "tests/support/Fixture.h"

namespace fs = std::filesystem;
using engine::Color;

namespace {

constexpr Color kFog{0.2f, 0.4f, 0.9f, 1};

// Near enough in 8-bit colour.
::testing::AssertionResult looksLike(Color got, Color want, float tol = 0.04f) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

class OffscreenRenderTest : public hexma::test::EngineTest {
protected:
    std::unique_ptr<engine::Window> window;
    engine::RenderSystem& rs = eng.service<engine::RenderSystem>();
    engine::RenderSettings* settings = nullptr;
    engine::Camera* cam = nullptr;
    fs::path png = fs::temp_directory_path() / ("hexma-render-" + std::to_string(::getpid()) + ".png");

    fs::path cacheDir = fs::temp_directory_path() / ("hexma-render-cache-" + std::to_string(::getpid()));

    void SetUp() override {
        ::setenv("LP_NUM_THREADS", "2", 0);  // llvmpipe would take every core
        // A mesh cache of the test's own: one green block, and one damaged file.
        fs::create_directories(cacheDir / "models");
        engine::modelfile::Model block;
        engine::modelfile::Part part;
        const engine::MeshData cube = engine::buildPrimitive(engine::Primitive::Box);
        part.vertices = cube.vertices;
        part.indices = cube.indices;
        part.color = {0, 1, 0, 1};
        block.parts.push_back(part);
        block.boundsMin = {-0.5f, -0.5f, -0.5f};
        block.boundsMax = {0.5f, 0.5f, 0.5f};
        ASSERT_TRUE(engine::modelfile::write((cacheDir / "models" / "GreenBlock.hxm").string(), block));
        std::ofstream(cacheDir / "models" / "Broken.hxm") << "HXM1 not really";
        eng.setCacheDir(cacheDir.string());
        engine::WindowConfig c;
        c.width = 160;
        c.height = 90;
        c.offscreen = true;
        c.vsync = false;
        std::string err;
        window = engine::Window::open(c, err);
        if (!window) GTEST_SKIP() << "no offscreen GL context on this machine: " << err;
        ASSERT_TRUE(rs.attach(window.get()));
        buildFixture();
    }
    void TearDown() override {
        if (window) rs.attach(nullptr);
        fs::remove(png);
        fs::remove_all(cacheDir);
    }
    // A red box 3 units ahead, lit from behind the camera; a white wall at 40 units, far beyond
    // the fog's end; a linear fog from 5 to 20 units.
    void buildFixture() {
        settings = make("Lighting").addComponent<engine::RenderSettings>();
        settings->fog = true;
        settings->fogColor = kFog;
        settings->fogStart = 5;
        settings->fogEnd = 20;
        settings->ambientColor = {0.3f, 0.3f, 0.3f, 1};
        make("Sun").addComponent<engine::Light>()->intensity = 1.0f;  // shines along +Z
        auto& camObj = make("Main Camera");
        cam = camObj.addComponent<engine::Camera>();
        cam->farClipPlane = 100;
        cam->clearToColor = true;
        cam->backgroundColor = {0, 0, 0, 1};
        auto& box = make("RedBox");
        box.setPosition({0, 0, 3});
        box.addComponent<engine::MeshRenderer>()->material.color = {1, 0, 0, 1};
        auto& wall = make("FarWall");
        wall.setPosition({0, 0, 40});
        wall.setLocalScale({200, 200, 1});
        wall.addComponent<engine::MeshRenderer>();
    }
    engine::PixelImage shot() {
        rs.requestScreenshot(png.string());
        frames(1);
        EXPECT_EQ(rs.pendingScreenshots(), 0u);
        return engine::readImage(png.string());
    }
};

TEST_F(OffscreenRenderTest, ALitRedBoxInTheCentreAndFogColourAtTheFarPlane) {
    engine::PixelImage img = shot();
    ASSERT_EQ(img.width, 160);
    ASSERT_EQ(img.height, 90);
    EXPECT_TRUE(looksLike(img.pixel(80, 45), {1, 0, 0, 1}));
    EXPECT_TRUE(looksLike(img.pixel(2, 2), kFog)) << "the far wall disappears in the fog";
    EXPECT_TRUE(looksLike(img.pixel(157, 87), kFog));

    settings->fog = false;
    img = shot();
    EXPECT_TRUE(looksLike(img.pixel(2, 2), {1, 1, 1, 1})) << "without fog the lit white wall shows";
    EXPECT_TRUE(looksLike(img.pixel(80, 45), {1, 0, 0, 1}));
}

TEST_F(OffscreenRenderTest, TheOverlayDrawsQuadsFillsAndTextOverTheView) {
    auto& ov = eng.service<engine::Overlay>();
    engine::OverlayItem quad;
    quad.min = {0, 0};
    quad.max = {20, 20};
    quad.color = {0, 1, 0, 1};
    ov.add(quad);
    engine::OverlayItem bar = quad;  // a half-filled bar: only its left half is drawn
    bar.min = {100, 0};
    bar.max = {160, 10};
    bar.fill = engine::OverlayItem::Fill::Horizontal;
    bar.fillAmount = 0.5f;
    ov.add(bar);
    engine::OverlayItem text;
    text.kind = engine::OverlayItem::Kind::Text;
    text.min = {0, 60};
    text.max = {160, 90};
    text.text = "Dag 2 – Hexma";  // the en dash is outside the font's ranges: fallback glyph
    text.fontSize = 22;
    text.color = {1, 1, 1, 1};
    ov.add(text);
    engine::PixelImage img = shot();
    EXPECT_TRUE(looksLike(img.pixel(5, 5), {0, 1, 0, 1}));
    EXPECT_TRUE(looksLike(img.pixel(110, 5), {0, 1, 0, 1}));
    EXPECT_FALSE(looksLike(img.pixel(150, 5), {0, 1, 0, 1})) << "the unfilled half stays empty";
    int white = 0;
    for (int y = 60; y < 90; ++y)
        for (int x = 0; x < 160; ++x) white += looksLike(img.pixel(x, y), {1, 1, 1, 1}, 0.1f);
    EXPECT_GT(white, 40) << "the text's glyphs are drawn";
    EXPECT_LT(white, 160 * 30 / 2) << "but not as a filled block";
}

TEST_F(OffscreenRenderTest, LowQualityRendersTheSameSceneAtAScaledResolution) {
    rs.setQuality(engine::Quality::Low);
    engine::PixelImage img = shot();
    ASSERT_EQ(img.width, 160) << "the image keeps the window's size";
    EXPECT_TRUE(looksLike(img.pixel(80, 45), {1, 0, 0, 1}));
    EXPECT_TRUE(looksLike(img.pixel(2, 2), kFog));
}

TEST_F(OffscreenRenderTest, TheSkyShowsUnlessTheCameraClearsToItsColour) {
    settings->fog = false;
    eng.find("FarWall")->setActive(false);
    settings->skyTop = {0, 0, 1, 1};
    settings->skyHorizon = {1, 1, 1, 1};
    settings->skyBottom = {0, 0, 0, 1};
    cam->clearToColor = false;
    engine::PixelImage img = shot();
    Color top = img.pixel(80, 0), bottom = img.pixel(80, 89);
    EXPECT_GT(top.b, top.r + 0.2f) << "blue above the horizon";
    EXPECT_LT(bottom.r + bottom.g + bottom.b, top.r + top.g + top.b) << "dark ground colour below";
    cam->clearToColor = true;
    cam->backgroundColor = {1, 0, 1, 1};
    img = shot();
    EXPECT_TRUE(looksLike(img.pixel(80, 0), {1, 0, 1, 1}));
}

}  // namespace

// Static renderers are merged into shared draws; a change to one of them must still show.
TEST_F(OffscreenRenderTest, AStaticRendererThatMovesOrRecoloursIsDrawnAsItNowIs) {
    engine::SceneObject& box = *eng.find("RedBox");  // find() sees active objects only
    auto* red = box.getComponent<engine::MeshRenderer>();
    red->isStatic = true;
    eng.find("FarWall")->getComponent<engine::MeshRenderer>()->isStatic = true;
    EXPECT_TRUE(looksLike(shot().pixel(80, 45), {1, 0, 0, 1}));
    red->material.color = {0, 0, 1, 1};
    EXPECT_TRUE(looksLike(shot().pixel(80, 45), {0, 0, 1, 1})) << "the new colour";
    box.setPosition({0, 30, 3});
    EXPECT_TRUE(looksLike(shot().pixel(80, 45), kFog)) << "moved out of the view, the fogged wall shows";
    box.setActive(false);
    box.setPosition({0, 0, 3});
    EXPECT_TRUE(looksLike(shot().pixel(80, 45), kFog)) << "deactivated, it is not drawn where it stood";
}

TEST_F(OffscreenRenderTest, ACachedModelDrawsWithItsPartColoursAndADamagedOneAsABox) {
    engine::SceneObject& box = *eng.find("RedBox");  // find() sees active objects only
    auto* red = box.getComponent<engine::MeshRenderer>();
    red->material.color = {1, 1, 1, 1};
    box.setActive(false);
    red->mesh = "GreenBlock";
    box.setActive(true);
    EXPECT_TRUE(looksLike(shot().pixel(80, 45), {0, 1, 0, 1}));
    red->isStatic = true;
    EXPECT_TRUE(looksLike(shot().pixel(80, 45), {0, 1, 0, 1})) << "merged with the static draws";
    box.setActive(false);
    red->mesh = "Broken";
    red->material.color = {1, 0, 0, 1};
    box.setActive(true);
    EXPECT_TRUE(looksLike(shot().pixel(80, 45), {1, 0, 0, 1})) << "an unreadable model is drawn as its box";
}

// Her eyes' colours from the design: a dark red must shine in the dark, a grey stays grey.
TEST_F(OffscreenRenderTest, TheGlowShaderBrightensSaturatedColoursAndLeavesGreys) {
    settings->fog = false;
    auto* eye = eng.find("RedBox")->getComponent<engine::MeshRenderer>();
    eye->material.shader = "glow";
    eye->material.color = {0.2264151f, 0, 0, 1};
    const Color red = shot().pixel(80, 45);
    EXPECT_GT(red.r, 0.85f) << "dark red shines at four times its brightness";
    EXPECT_LT(red.g + red.b, 0.05f);
    eye->material.color = {0.588f, 0.588f, 0.588f, 1};
    EXPECT_TRUE(looksLike(shot().pixel(80, 45), {0.588f, 0.588f, 0.588f, 1})) << "a grey is drawn as it is, unlit";
}

// Small props drawn one by one are left out far away, as the merged ones are; what glows (her
// eyes) and what is large stay. The wall behind is static (merged, in the depth pass), the box not.
TEST_F(OffscreenRenderTest, SmallMovablePropsAreLeftOutFarAwayUnlessTheyGlowOrAreLarge) {
    settings->fog = false;
    cam->fieldOfView = 5;  // a prop 20 units away still covers the middle of the picture
    eng.find("FarWall")->getComponent<engine::MeshRenderer>()->isStatic = true;
    engine::SceneObject& box = *eng.find("RedBox");
    auto* prop = box.getComponent<engine::MeshRenderer>();
    box.setPosition({0, 50, 3});  // out of the view
    const Color wall = shot().pixel(80, 45);
    ASSERT_FALSE(looksLike(wall, {1, 0, 0, 1})) << "the red box must not be what the wall looks like";
    struct Case {
        const char* what;
        float distance, size;
        const char* shader;
        bool drawn;
    };
    const Case cases[] = {
        {"a small prop near enough", 18, 0.5f, "lit", true},
        {"a small prop beyond the distance", 24, 0.5f, "lit", false},
        {"a small glowing prop beyond the distance", 24, 0.5f, "glow", true},
        {"a large prop beyond the distance", 30, 2.0f, "lit", true},
        {"a prop behind the static wall", 45, 2.0f, "lit", false},
    };
    for (const Case& c : cases) {
        box.setPosition({0, 0, c.distance});
        box.setLocalScale({c.size, c.size, c.size});
        prop->material.shader = c.shader;
        const Color got = shot().pixel(80, 45);
        if (c.drawn) EXPECT_GT(got.r, 0.85f) << c.what;
        else EXPECT_TRUE(looksLike(got, wall)) << c.what;
    }
}

// The lower levels shade each draw with fewer lamps: the ones that light it most, not the ones
// nearest the eye (a dim lamp behind the camera must not leave the room in the dark).
TEST_F(OffscreenRenderTest, AtLowQualityADrawIsLitByTheLampThatLightsItMost) {
    settings->fog = false;
    settings->ambientColor = {0, 0, 0, 1};
    eng.find("Sun")->getComponent<engine::Light>()->intensity = 0;
    const auto lamp = [&](const char* name, float z, float intensity, float range) {
        engine::SceneObject& o = make(name);
        o.setPosition({0, 0, z});
        auto* l = o.addComponent<engine::Light>();
        l->kind = "point";
        l->intensity = intensity;
        l->range = range;
    };
    lamp("DimBehindTheEye", -0.5f, 0.2f, 5);
    lamp("BrightBeforeTheBox", 1.5f, 1, 10);
    for (const engine::Quality q : {engine::Quality::High, engine::Quality::Medium, engine::Quality::Low}) {
        rs.setQuality(q);
        EXPECT_GT(shot().pixel(80, 45).r, 0.6f) << "quality " << static_cast<int>(q);
    }
}
