// Cameras chosen by depth and activation, materials and shader names, particle control, and the
// render components as scene files write them.
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/io/SceneFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/Fixture.h"

using engine::Camera;
using engine::ParticleSystem;

namespace {

// Checks the render components through a running engine: which camera is main, where the view pose
// comes from, how lightmap tints spread and how particles live and die. Most tests build objects
// in code, change a field or an active state and look at the result at once or after some game
// time. The last two load scene text instead, one for the fields it sets and one for the problems
// it reports. Materials are tested without an engine.
class RenderComponentsTest : public hexma::test::EngineTest {
protected:
    // The depth is set after the component is added, so Camera::main() has to go by the depth a
    // camera has now, not the one it was created with.
    Camera* camera(const char* name, float depth) {
        auto* c = make(name).addComponent<Camera>();
        c->depth = depth;
        return c;
    }
};

TEST_F(RenderComponentsTest, TheHighestActiveDepthRendersAndTiesGoToTheLatestActivated) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* main = camera("Main Camera", 0);
    Camera* bed = camera("camInBed", 1);
    Camera* car = camera("camInCar", 1);
    EXPECT_EQ(Camera::main(), car) << "equal depth: the one switched on last";
    // Both rigs have depth 1, so only the order of activation decides. Switching bed off and on
    // makes it later than car, although it was created first.
    bed->object().setActive(false);
    bed->object().setActive(true);
    EXPECT_EQ(Camera::main(), bed) << "re-activation counts as switching it on";
    // This disables the component while its object stays active; further down the object is
    // switched off instead. Either way the camera must drop out of the choice.
    bed->setEnabled(false);
    EXPECT_EQ(Camera::main(), car);
    car->object().setActive(false);
    EXPECT_EQ(Camera::main(), main) << "back to the player camera when the rigs are off";
    Camera* film = camera("filmCam", -5);
    EXPECT_EQ(Camera::main(), main) << "a lower depth never takes over";
    main->object().setActive(false);
    // With the other three off, depth -5 is the highest left: a negative depth loses to others but
    // does not rule a camera out.
    EXPECT_EQ(Camera::main(), film);
}

TEST_F(RenderComponentsTest, ViewObjectOverridesTheCameraPoseButKeepsItsLens) {
    Camera* cam = camera("Main Camera", 0);
    cam->fieldOfView = 65;
    cam->farClipPlane = 18;
    auto& spot = make("KitchenView");
    spot.setPosition({3, 1.5f, -2});
    auto& rs = eng.service<engine::RenderSystem>();
    engine::ViewPose p;
    rs.setViewObject("KitchenView");
    ASSERT_TRUE(rs.viewPose(p));
    EXPECT_EQ(p.position, (engine::Vec3{3, 1.5f, -2}));
    // The position above came from KitchenView, while 65 and 18 are the values set on the camera.
    EXPECT_EQ(p.fieldOfView, 65);
    EXPECT_EQ(p.farClip, 18);
    rs.setViewObject("");
    ASSERT_TRUE(rs.viewPose(p));
    // The camera was never moved, so its own pose is at the origin.
    EXPECT_EQ(p.position, engine::Vec3{});
}

TEST(Material, QuotedShaderNamesMapToOursAndColoursAreNamed) {
    struct Case { const char* name; const char* ours; };
    // Two different quoted names may share one of our shaders, and a name that is already ours
    // maps to itself.
    const Case cases[] = {{"Mobile/Transparent/Vertex Color", "transparent"},
                          {"Legacy Shaders/Transparent/VertexLit", "transparent"},
                          {"Unlit/Color", "unlit"},
                          {"Standard", "lit"},
                          {"lit", "lit"},
                          {"Hidden/NoSuchShader", ""}};
    for (const Case& c : cases) EXPECT_EQ(engine::Material::shaderFor(c.name), c.ours) << c.name;
    engine::Material m;
    EXPECT_FALSE(m.setShader("Hidden/NoSuchShader"));
    EXPECT_EQ(m.shader, "lit") << "an unknown name leaves the shader";
    EXPECT_TRUE(m.setShader("Mobile/Transparent/Vertex Color"));
    EXPECT_TRUE(m.transparent());
    EXPECT_TRUE(m.setColor("_Color", {0, 1, 0, 0.5f}));
    // A colour name the material does not know is refused, and the check below shows that the
    // refused call left _Color as it was.
    EXPECT_FALSE(m.setColor("_EmissionColor", {1, 0, 0, 1}));
    EXPECT_EQ(m.getColor("_Color"), (engine::Color{0, 1, 0, 0.5f}));
}

TEST_F(RenderComponentsTest, LightmapSetsRetintEveryLightmappedRenderer) {
    auto* settings = make("Lighting").addComponent<engine::RenderSettings>();
    auto* a = make("wallA").addComponent<engine::MeshRenderer>();
    auto* b = make("wallB").addComponent<engine::MeshRenderer>();
    auto* free = make("lamp").addComponent<engine::MeshRenderer>();
    a->lightmapIndex = 0;
    b->lightmapIndex = 1;
    const engine::Color dim{0.3f, 0.3f, 0.4f, 1}, warm{1, 0.8f, 0.6f, 1};
    // The result counts the renderers that have an index, here wallA and wallB, not the lamp.
    EXPECT_EQ(settings->installLightmaps({dim, warm}), 2);
    EXPECT_EQ(a->lightmapTint, dim);
    EXPECT_EQ(b->lightmapTint, warm);
    EXPECT_EQ(free->lightmapTint, engine::Color{}) << "renderers without a lightmap are left alone";
    // Still 2: wallB's index 1 lies outside a set of one, yet it is counted because its old warm
    // tint has to be taken off.
    EXPECT_EQ(settings->installLightmaps({warm}), 2);
    EXPECT_EQ(b->lightmapTint, engine::Color{}) << "an index beyond the set falls back to no tint";
}

// Gives each test a looping system of 20 particles a second that live for one second, so about 20
// are alive once it has run for a while.
class ParticleTest : public hexma::test::EngineTest {
protected:
    ParticleSystem* ps = nullptr;
    void SetUp() override {
        auto& o = make("steam");
        // The object stays inactive while the component is added and set up, so a system that
        // plays on awake cannot start before a test has chosen its settings.
        o.setActive(false);
        ps = o.addComponent<ParticleSystem>();
        ps->rate = 20;
        ps->lifetime = 1.0f;
        ps->looping = true;
    }
};

TEST_F(ParticleTest, PlayStopClearAndEmissionControlTheParticles) {
    ps->playOnAwake = false;
    ps->object().setActive(true);
    runFor(0.5);
    EXPECT_EQ(ps->particleCount(), 0u) << "not playing until asked";
    ps->play();
    runFor(0.5);
    // 20 a second for 0.5 seconds gives 10; the margin of one allows for where the frame steps
    // fall.
    EXPECT_NEAR(static_cast<double>(ps->particleCount()), 10.0, 1.0);
    ps->emission = false;
    runFor(0.5);
    // Emission off is not a stop: the system goes on playing, which is why setting the flag again
    // is enough to bring particles back without another play().
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_LE(ps->particleCount(), 10u) << "no new particles with emission off";
    ps->emission = true;
    // Longer than one lifetime, so the count has climbed close to its steady 20 and must be above
    // 15.
    runFor(1.2);
    EXPECT_GT(ps->particleCount(), 15u);
    ps->stop();
    EXPECT_GT(ps->particleCount(), 0u) << "stopping lets the live particles finish";
    // The youngest particle may have been born just before the stop and lives 1.0 second, so 1.1
    // seconds outlasts them all.
    runFor(1.1);
    EXPECT_EQ(ps->particleCount(), 0u);
    ps->play();
    runFor(0.5);
    ps->stop(true);
    EXPECT_EQ(ps->particleCount(), 0u) << "stop-and-clear";
}

TEST_F(ParticleTest, AOneShotStopsAfterItsDurationAndMoveThenPlayEmitsAtTheNewPlace) {
    // The rate of 20 from SetUp still applies next to the burst, so the last particles may be born
    // near 0.5 seconds and die near 1.5. The two waits add up to 1.6 seconds.
    ps->looping = false;
    ps->duration = 0.5f;
    ps->burst = 5;
    ps->speed = 0;
    ps->object().setActive(true);  // plays on awake
    EXPECT_EQ(ps->particleCount(), 5u) << "the burst comes at once";
    runFor(0.6);
    EXPECT_FALSE(ps->isPlaying());
    runFor(1.0);
    EXPECT_EQ(ps->particleCount(), 0u);
    ps->object().setPosition({4, 0, 2});
    ps->play();
    // No frame has run since play(), so the burst must come from the call itself. The count is
    // asserted because the next line reads the first particle.
    ASSERT_EQ(ps->particleCount(), 5u);
    EXPECT_EQ(ps->particles()[0].pos, (engine::Vec3{4, 0, 2}));
}

TEST_F(ParticleTest, ParticlesFreezeWhileTheGameIsPaused) {
    ps->object().setActive(true);
    // Lets some particles come to life first, since front() needs at least one.
    runFor(0.5);
    const size_t n = ps->particleCount();
    const engine::Vec3 p = ps->particles().front().pos;
    // The time scale is global, so it is set back to 1 before the checks. At scale 0 game time
    // stands still, and the wait is therefore given in frames.
    engine::Time::setTimeScale(0);
    frames(60);
    engine::Time::setTimeScale(1);
    EXPECT_EQ(ps->particleCount(), n);
    EXPECT_EQ(ps->particles().front().pos, p);
}

TEST_F(RenderComponentsTest, SceneFilesCreateTheRenderComponentsWithTheirFields) {
    // The component types have to be registered before the load, which looks them up by the type
    // names in the text.
    engine::registerRenderComponents();
    const char* scene = R"({"objects": [
      {"name": "Lighting", "components": [{"type": "RenderSettings", "fog": true, "fogMode": "exponential",
        "fogColor": "#203040", "fogDensity": 0.2, "ambientColor": [0.1, 0.1, 0.1]}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "kind": "directional", "intensity": 0.8}]},
      {"name": "Main Camera", "components": [{"type": "Camera", "fieldOfView": 65, "farClipPlane": 45, "depth": 2,
        "clearToColor": true, "backgroundColor": [0, 0, 0]}]},
      {"name": "Vase", "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [1, 0, 0, 0.5],
        "shader": "Mobile/Transparent/Vertex Color"}]},
      {"name": "Steam", "components": [{"type": "ParticleSystem", "rate": 4, "playOnAwake": false}]}
    ]})";
    engine::io::LoadReport r = engine::io::loadSceneText(eng, scene, "fixture.json");
    EXPECT_TRUE(r.ok()) << r.format();
    auto* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->fieldOfView, 65);
    EXPECT_TRUE(cam->clearToColor);
    auto* fog = engine::RenderSettings::current();
    ASSERT_NE(fog, nullptr);
    EXPECT_TRUE(fog->fog);
    // The last pair of #203040 is blue: 0x40 is 64, and 64 / 255 is about 0.251.
    EXPECT_NEAR(fog->fogColor.b, 0x40 / 255.0f, 1e-3f);
    auto* vase = eng.find("Vase")->getComponent<engine::MeshRenderer>();
    EXPECT_EQ(vase->primitive(), engine::Primitive::Cylinder);
    // The scene gives the quoted shader name, but the material holds our name for it.
    EXPECT_EQ(vase->material.shader, "transparent");
    EXPECT_FALSE(eng.find("Steam")->getComponent<ParticleSystem>()->isPlaying());
}

TEST_F(RenderComponentsTest, TheSceneCheckReportsMeshesAndTexturesThatDoNotResolve) {
    engine::registerRenderComponents();
    const char* scene = R"({"objects": [
      {"name": "Chair", "components": [{"type": "MeshRenderer", "mesh": "NoSuchChair"}]},
      {"name": "Wall", "components": [{"type": "MeshRenderer", "mesh": "box", "texture": "NoSuchPaper", "tiling": -1}]},
      {"name": "Plain", "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}
    ]})";
    // Wall has a bad texture and a bad tiling in the same component, and both must be in the
    // report: the check goes on after the first problem.
    const std::string report = engine::io::loadSceneText(eng, scene, "fixture.json").format();
    EXPECT_NE(report.find("Chair"), std::string::npos) << report;
    EXPECT_NE(report.find("MeshRenderer.mesh: bad value: 'NoSuchChair' is neither a primitive nor a model"), std::string::npos)
        << report;
    EXPECT_NE(report.find("MeshRenderer.texture: bad value: no image 'NoSuchPaper'"), std::string::npos) << report;
    EXPECT_NE(report.find("MeshRenderer.tiling: bad value: must not be negative"), std::string::npos) << report;
    // A name appears only when something is wrong with the object, so the valid sphere must not be
    // mentioned.
    EXPECT_EQ(report.find("Plain"), std::string::npos) << report;
}

}  // namespace
