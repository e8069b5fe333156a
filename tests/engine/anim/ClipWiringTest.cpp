// Clips the code names: the lint checks that the clip player a field points at knows the clips the
// code plays there, and a clip a player is asked for but does not know is a loud miss at run time.
#include <string>
#include <vector>

#include "engine/anim/Anim.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/io/ContentLint.h"
#include "engine/io/SceneFile.h"
#include "tests/engine/anim/AnimTestSupport.h"
#include "tests/support/Fixture.h"

using namespace engine;

namespace {

// Checks at two points that a clip the code plays by name is known to the player it is played on.
// DoorCloser is a sample type whose door field declares the clips it plays there; one test loads a
// small scene and runs the reference rules over it, the other asks a live player for a clip it
// lacks. SetUp registers the component types and both clips first, since the tests refer to them
// by name.
class DoorCloser : public Behaviour {
    HEXMA_TYPE(DoorCloser)
public:
    Ref<SceneObject> door;
    void fields(Fields& f) override { f("door", door, playing("DoorOpen|DoorClose")); }
};

class ClipWiring : public hexma::test::EngineTest {
protected:
    hexma::test::LogCapture log;
    void SetUp() override {
        registerAnimComponents();
        ComponentRegistry::add<DoorCloser>();
        hexma::test::slideClip(eng, "DoorOpen");
        hexma::test::slideClip(eng, "DoorClose");
    }
};

TEST_F(ClipWiring, AFieldsClipPlayerMustKnowTheClipsTheCodePlaysOnIt) {
    struct Case {
        const char* label;
        const char* clips;
        std::string line;
    };
    const Case cases[] = {
        {"both clips", R"(["DoorOpen", "DoorClose"])", ""},
        {"one missing", R"(["DoorOpen"])", "house.json: Closer: DoorCloser.door: the ClipPlayer of 'Door' does not know the clip 'DoorClose'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string text = std::string(R"({"objects": [
            {"name": "Door", "components": [{"type": "ClipPlayer", "clips": )") + c.clips + R"(}]},
            {"name": "Closer", "components": [{"type": "DoorCloser", "door": "Door"}]}]})";
        std::vector<io::Placement> placed;
        io::LoadReport r = io::loadSceneTextForCheck(eng, text, "house.json", placed);
        // Stops on a load problem, since the rules below write into the same report.
        ASSERT_TRUE(r.ok()) << r.format();
        io::checkReferenceRules(placed, r);
        EXPECT_EQ(r.format(), c.line.empty() ? std::string() : c.line + "\n");
        // Both cases place a Door and a Closer, so the first pair is removed before the next load.
        eng.unloadScene();
    }
}

TEST_F(ClipWiring, AClipThePlayerDoesNotKnowWarnsOnceAndIsTraced) {
    Trace::captureToMemory();
    auto& door = make("Door");
    auto* player = door.addComponent<ClipPlayer>();
    player->addClip(eng.asset<AnimationClip>("DoorOpen"));
    EXPECT_TRUE(player->play("DoorOpen"));
    EXPECT_FALSE(player->play("DoorSlam"));
    EXPECT_FALSE(player->crossFade("DoorSlam", 0.2f));
    EXPECT_FALSE(player->has("DoorSlam")) << "asking is not a miss";
    // Play and cross-fade both missed the same clip, yet together they give one warning and one
    // trace line, and has adds none.
    EXPECT_EQ(log.warnings, std::vector<std::string>{"no clip 'DoorSlam' (asked by Door)"});
    size_t misses = 0;
    for (const std::string& l : Trace::captured())
        misses += l.find(R"("event": "wiring_miss", "what": "clip", "name": "DoorSlam", "from": "Door")") != std::string::npos;
    EXPECT_EQ(misses, 1u);
    Trace::close();
}

}  // namespace
