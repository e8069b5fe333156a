// Lookups, destruction, spawned copies, weak references, first-instance-wins singletons and trace lines.
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Asset.h"
#include "engine/core/Trace.h"
#include "engine/io/SceneFile.h"
#include "tests/support/Fixture.h"

using namespace engine;
using hexma::test::EngineTest;

namespace {

// Drives the engine's object store through a test fixture and checks what name, tag and type
// lookups, Ref handles and component queries report straight after a change. Two small behaviours
// record what their onCreate did, so a test can tell whether creation had already run when a call
// returned. Frames are stepped where the work is finished later, as with a timed destroy, a
// requested scene load or the final object count. Tests outside the fixture cover the filter for
// web addresses and the JSON lines of the trace, which are captured in memory and read back after
// close().
class Marker : public Behaviour {
    HEXMA_TYPE(Marker)
public:
    bool createdInSpawn = false;
    void onCreate() override { createdInSpawn = true; }
};

class Holder : public Behaviour {
    HEXMA_TYPE(Holder)
public:
    int value = 0;
    bool survived = false;
    // The result is stored because it is how the test sees that the first instance was kept. For a
    // later instance the same call destroys the object that the behaviour sits on.
    void onCreate() override { survived = keepFirstInstance<Holder>(); }
};

using ObjectsTest = EngineTest;

TEST_F(ObjectsTest, LookupsSeeActiveObjectsOnlyAndTheOldestOfOneName) {
    auto& first = make("Dup");
    auto& second = make("Dup");
    auto& hidden = make("Hidden");
    hidden.setActive(false);
    EXPECT_EQ(eng.find("Dup"), &first);
    first.setActive(false);
    // With the oldest object inactive, the search goes on to the next one in creation order
    // instead of giving up.
    EXPECT_EQ(eng.find("Dup"), &second);
    EXPECT_EQ(eng.find("Hidden"), nullptr);
    EXPECT_EQ(eng.findAll("Dup").size(), 1u);
    // A rename is visible at once and keeps the creation order among equals.
    first.setActive(true);
    // The younger object takes the new name first, so the order of renaming and the order of
    // creation disagree. find() must still return the one created earlier.
    second.setName("Other");
    first.setName("Other");
    EXPECT_EQ(eng.find("Other"), &first);
    EXPECT_EQ(eng.find("Dup"), nullptr);
}

TEST_F(ObjectsTest, TagsAreStateVisibleAtOnce) {
    auto& door = make("Door");
    door.setTag("innerdoorLocked");
    EXPECT_EQ(eng.findWithTag("innerdoorLocked"), &door);
    door.setTag("Untagged");
    EXPECT_EQ(eng.findWithTag("innerdoorLocked"), nullptr);
    // The door is the one object in this engine, so giving it this tag makes the list exactly one
    // long.
    EXPECT_EQ(eng.findAllWithTag("Untagged").size(), 1u);
}

TEST_F(ObjectsTest, DestroyedObjectsLeaveLookupsAndRefsAtOnceAndDestroyAllDoesNotLoop) {
    for (int i = 0; i < 3; ++i) make("BearTrap(Clone)");
    auto& child = make("Child", &make("Parent"));
    Ref<SceneObject> childRef(child);
    int destroyed = 0;
    // The loop walks the result of a single findAll call while destroy takes the objects out of
    // the lookups. A count of 3 shows that the walk neither skips nor repeats an object.
    for (SceneObject* o : eng.findAll("BearTrap(Clone)")) {
        eng.destroy(o);
        ++destroyed;
    }
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(eng.find("BearTrap(Clone)"), nullptr);
    eng.destroy(eng.find("Parent"));
    // Checked before any frame has run: the ref to the child must already be empty, although only
    // the parent was named in the destroy call.
    EXPECT_FALSE(childRef) << "children go with their parent";
    frames(1);
    // Five objects were made: three traps, a parent and its child. After one frame none of them
    // may be counted any more.
    EXPECT_EQ(eng.objectCount(), 0u);
}

TEST_F(ObjectsTest, TimedDestroyHappensAfterItsGameTime) {
    auto& o = make("Pin");
    Ref<SceneObject> ref(o);
    eng.destroy(&o, 1.0f);
    // 0.9 s lies before the limit of 1.0 s and 0.9 + 0.2 = 1.1 s lies past it. The 0.1 s on either
    // side keeps the length of a single frame from deciding the result.
    runFor(0.9);
    EXPECT_TRUE(ref);
    runFor(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectsTest, SpawnNamesTheCopyAndRunsCreationInsideTheCall) {
    Template teddy("Teddy", [](SceneObject& root) {
        root.addComponent<Marker>();
        root.engine().createObjectInactiveBuild("Ear", &root);
    });
    // No frame is stepped after this call, so the builder, the suffixed name, the position and
    // onCreate must all be done when spawn returns.
    SceneObject* copy = eng.spawn(teddy, {1, 2, 3});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Teddy(Clone)");
    EXPECT_TRUE(copy->getComponent<Marker>()->createdInSpawn);
    EXPECT_EQ(copy->position(), Vec3(1, 2, 3));
    EXPECT_EQ(eng.find("Teddy(Clone)"), copy);
    EXPECT_NE(copy->findChild("Ear"), nullptr);
    // The suffix is plain text in the name. Once the copy is renamed, a search for the suffixed
    // name no longer finds it.
    copy->setName("Teddy");
    EXPECT_EQ(eng.find("Teddy(Clone)"), nullptr);
}

TEST_F(ObjectsTest, FirstInstanceWinsAndRefsToTheLaterCopyAreRedirected) {
    auto& a = make("Holder");
    auto* first = a.addComponent<Holder>();
    first->value = 7;
    // Built inactive so that onCreate waits for activateBuilt. Both refs must be taken while the
    // later copy still exists, or there would be nothing to redirect.
    auto& b = eng.createObjectInactiveBuild("Holder", nullptr);
    auto* second = b.addComponent<Holder>();
    Ref<SceneObject> objRef(b);
    Ref<Holder> behaviourRef(second);
    eng.activateBuilt(b);  // its onCreate finds the first instance and destroys its own object
    EXPECT_TRUE(first->survived);
    ASSERT_TRUE(behaviourRef);
    EXPECT_EQ(behaviourRef.get(), first);
    // The later copy kept its default value of 0, so reading 7 through the ref proves that it
    // reaches the first instance.
    EXPECT_EQ(behaviourRef->value, 7);
    EXPECT_EQ(objRef.get(), &a);
    frames(1);
    EXPECT_EQ(eng.findAll("Holder").size(), 1u);
    // The survivor is kept across a scene load; redirected refs still reach it.
    eng.loadSceneNow("Next");
    EXPECT_EQ(behaviourRef.get(), first);
    // A redirected ref belongs to the survivor from now on, so it empties when the survivor is
    // destroyed.
    eng.destroy(&a);
    EXPECT_FALSE(behaviourRef);
}

TEST_F(ObjectsTest, SceneLoadReplacesEverythingButPersistentObjects) {
    make("Temp");
    auto& keep = make("Keep");
    keep.keepAcrossScenes();
    eng.loadScene("A");
    eng.loadScene("B");  // a second request in the same frame is ignored
    // loadScene leaves a request that is carried out by the time this frame ends, unlike
    // loadSceneNow, whose effect is checked without a frame.
    frames(1);
    EXPECT_EQ(eng.sceneName(), "A");
    EXPECT_EQ(eng.find("Temp"), nullptr);
    // The pointer is compared, not just the name: the same object must live on, not a new one
    // called Keep.
    EXPECT_EQ(eng.find("Keep"), &keep);
}

TEST_F(ObjectsTest, FindBehaviourByTypeAndTypeName) {
    auto& o = make("GameController");
    auto* m = o.addComponent<Marker>();
    EXPECT_EQ(eng.findObjectOfType<Marker>(), m);
    EXPECT_EQ(o.getComponent("Marker"), m);
    EXPECT_EQ(eng.findObjectOfType("Marker"), m);
    // Disabling the behaviour is enough to hide it from the type lookup, even though its object
    // stays active.
    m->setEnabled(false);
    EXPECT_EQ(eng.findObjectOfType<Marker>(), nullptr);
}

TEST_F(ObjectsTest, DestroyedComponentLeavesItsObject) {
    auto& o = make("Plank");
    auto* m = o.addComponent<Marker>();
    Ref<Marker> ref(m);
    o.destroyComponent(m);
    // The ref and getComponent must let go of the component at once; the component list is checked
    // only after a frame.
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.getComponent<Marker>(), nullptr);
    frames(1);
    EXPECT_EQ(o.components().size(), 0u);
}

}  // namespace

namespace {

// A url passes only if it has an http or https scheme and a host, and a query such as ?a=1&b=2
// does not stop it. The rejected rows have another scheme, a space, shell characters, a host that
// begins with a hyphen, or no host.
TEST(ApplicationTest, OnlyPlainWebAddressesFromConfigurationAreOpened) {
    struct Case { const char* url; bool ok; };
    const Case cases[] = {
        {"https://example.com/page?a=1&b=2", true},
        {"http://example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://example.com/$(reboot)`x`", false},
        {"https://-oProxyCommand=x", false},
        {"https://", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::Application::isSafeWebAddress(c.url), c.ok) << c.url;
}

TEST(ApplicationTest, HeadlessRunsTraceTheRequestInsteadOfStartingABrowser) {
    engine::EngineConfig cfg;
    cfg.assetsDir = engine::io::findAssetsDir(nullptr);
    engine::Engine eng(cfg);
    hexma::test::LogCapture logs;
    engine::Trace::captureToMemory();
    // A configured key returns true and leaves one open_url line. An unknown key returns false,
    // writes no line and is named in the log, so the two calls together give exactly one captured
    // line.
    EXPECT_TRUE(engine::Application::openConfiguredAddress("developerPage"));
    EXPECT_FALSE(engine::Application::openConfiguredAddress("noSuchKey"));
    engine::Trace::close();
    ASSERT_EQ(engine::Trace::captured().size(), 1u);
    EXPECT_NE(engine::Trace::captured()[0].find("\"open_url\""), std::string::npos);
    EXPECT_TRUE(logs.contains("no web address configured for 'noSuchKey'"));
}

}  // namespace

namespace {

// Lines with absent values and lists of objects stay valid JSON, also around empty ones.
TEST(TraceTest, NullsAndListsOfObjectsMakeValidLines) {
    engine::Trace::captureToMemory();
    engine::Trace::line("a").null("carried").field("dart", false).end();
    {
        // Keeping the line in a variable shows that the nesting is held by the writer and not by
        // one chained expression. Each close() ends the open item or object, and closeList() ends
        // the list around it.
        auto l = engine::Trace::line("b");
        l.field("layout", 2).list("items");
        l.item().field("tag", "hammer").point("pos", 1, 2, 3).close();
        l.item().field("tag", "vas").close();
        // An empty list and an empty object stand next to filled fields to test the commas: one
        // too many or too few would make json::parse throw below.
        l.closeList().list("none").closeList().object("empty").close().field("after", 1).end();
    }
    engine::Trace::close();
    const auto& lines = engine::Trace::captured();
    ASSERT_EQ(lines.size(), 2u);
    auto a = nlohmann::json::parse(lines[0]);
    EXPECT_TRUE(a["carried"].is_null());
    EXPECT_EQ(a["dart"], false);
    auto b = nlohmann::json::parse(lines[1]);
    ASSERT_EQ(b["items"].size(), 2u);
    EXPECT_EQ(b["items"][0]["tag"], "hammer");
    EXPECT_EQ(b["items"][0]["pos"][2], 3);
    EXPECT_EQ(b["items"][1]["tag"], "vas");
    EXPECT_TRUE(b["none"].empty());
    EXPECT_TRUE(b["empty"].empty());
    EXPECT_EQ(b["after"], 1);
}

}  // namespace
