// Loud misses at run time: what the code or the content names and the run cannot find prints one
// warning naming it and traces wiring_miss, once per run; what belongs to a later subsystem, or
// is only asked about, stays quiet.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ByName.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneNames.h"
#include "engine/core/Trace.h"
#include "engine/core/Wiring.h"
#include "tests/support/Fixture.h"

using namespace engine;

namespace {

class Pacer : public Behaviour {
    HEXMA_TYPE(Pacer)
public:
    bool pacing = false;
    void fields(Fields& f) override { f("pacing", pacing); }
};

class WiringTest : public hexma::test::EngineTest {
protected:
    hexma::test::LogCapture log;
    // Declared for this test alone (they leave the lint's lists with it). Some name members the
    // type does not have, as if the lint had not been run.
    const FieldByName<bool> kPacing{"Pacer", "pacing", "Strider"};
    const FieldByName<bool> kRunning{"Pacer", "running", "Strider"};
    const MethodByName kJump{"Pacer", "jump", "Strider"};
    const LaterType kLift{"Lift", "Strider"};
    const FieldByName<bool> kLiftMoving{"Lift", "moving", "Strider"};
    const SceneName kSpawn{"Test", "Spawn", "Strider"};
    const SceneName kLater{"Test", "Elevator", "Strider", SceneName::Expect::Later};
    const SceneName kCopy{"Test", "Marker(Clone)", "Strider", SceneName::Expect::Spawned};
    const SceneTag kGolv{"Test", "golv", "Strider"};
    void SetUp() override {
        ComponentRegistry::add<Pacer>();
        Trace::captureToMemory();
    }
    void TearDown() override { Trace::close(); }
    std::vector<std::string> misses() const {
        std::vector<std::string> out;
        for (const std::string& l : Trace::captured())
            if (l.find("\"event\": \"wiring_miss\"") != std::string::npos) out.push_back(l.substr(l.find("\"what\"")));
        return out;
    }
};

TEST_F(WiringTest, EachMissWarnsOnceAndTracesItsWhatNameAndAsker) {
    SceneObject& plain = make("Plain");
    SceneObject& pacer = make("Pacer");
    pacer.addComponent<Pacer>();
    struct Case {
        const char* label;
        std::function<void()> act;
        const char* warning;  // "" when it must stay quiet
        const char* traced;
    };
    const Case cases[] = {
        {"a field written on an object without its type", [&] { kPacing.write(&plain, true); },
         "no type 'Pacer on Plain' (asked by Strider)", R"("what": "type", "name": "Pacer on Plain", "from": "Strider"})"},
        {"a field the type does not have", [&] { kRunning.write(&pacer, true); },
         "no field 'Pacer.running' (asked by Strider)", R"("what": "field", "name": "Pacer.running", "from": "Strider"})"},
        {"a method the type does not have", [&] { kJump.call(&pacer); },
         "no method 'Pacer.jump' (asked by Strider)", R"("what": "method", "name": "Pacer.jump", "from": "Strider"})"},
        {"an object looked up by a name no object has", [&] { kSpawn.find(); },
         "no object 'Spawn' (asked by Strider)", R"("what": "object", "name": "Spawn", "from": "Strider"})"},
        {"a tag no object carries", [&] { kGolv.find(); },
         "no tag 'golv' (asked by Strider)", R"("what": "tag", "name": "golv", "from": "Strider"})"},
        {"a field on a later subsystem's type", [&] { kLiftMoving.write(&plain, true); }, "", ""},
        {"a later subsystem's object", [&] { kLater.find(); }, "", ""},
        {"a spawned copy that is not there", [&] { kCopy.find(); }, "", ""},
        {"asking whether an object is there", [&] { kSpawn.present(); }, "", ""},
        {"an unset reference", [&] { kPacing.write(static_cast<SceneObject*>(nullptr), true); }, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Trace::captureToMemory();
        log.warnings.clear();
        c.act();
        c.act();  // the same miss again: counted, not printed
        if (*c.warning) {
            EXPECT_EQ(log.warnings, std::vector<std::string>{c.warning});
            EXPECT_EQ(misses(), std::vector<std::string>{c.traced});
        } else {
            EXPECT_TRUE(log.warnings.empty()) << testing::PrintToString(log.warnings);
            EXPECT_TRUE(misses().empty());
        }
    }
    EXPECT_TRUE(kPacing.write(&pacer, true));
    EXPECT_TRUE(pacer.getComponent<Pacer>()->pacing) << "a declared field of a present type is written";
    EXPECT_EQ(Wiring::count(), 10) << "repeats are counted";
}

}  // namespace
