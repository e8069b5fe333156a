// The content lint: each problem it knows, shown by a small scene, with the line it prints.
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/io/ContentLint.h"
#include "engine/io/SceneFile.h"
#include "tests/support/Fixture.h"

using namespace engine;

namespace {

class Stepper : public Behaviour {
    HEXMA_TYPE(Stepper)
};

// One field of each rule.
class Wired : public Behaviour {
    HEXMA_TYPE(Wired)
public:
    Ref<SceneObject> needed, spare, steps, later;
    Ref<Stepper> stepper;
    std::vector<Ref<SceneObject>> navs;
    void fields(Fields& f) override {
        f("needed", needed);
        f("spare", spare, optional("a later subsystem's object"));
        f("steps", steps, carrying<Stepper>());
        f("later", later, optional("a later subsystem's object").carrying("NotYetWritten"));
        f("stepper", stepper, optional("found on creation"));
        f("navs", navs);
    }
};

// A declaration that says a field is optional but not why.
class Unexplained : public Behaviour {
    HEXMA_TYPE(Unexplained)
public:
    Ref<SceneObject> spare;
    void fields(Fields& f) override { f("spare", spare, optional("")); }
};

class ContentLint : public hexma::test::EngineTest {
protected:
    void SetUp() override {
        ComponentRegistry::add<Stepper>();
        ComponentRegistry::add<Wired>();
        ComponentRegistry::add<Unexplained>();
    }
    // The lint's lines for a small scene whose object "Thing" carries `components`.
    std::vector<std::string> lint(const std::string& components) {
        const std::string text = R"({"objects": [
            {"name": "Feet", "components": [{"type": "Stepper"}]},
            {"name": "Body", "children": [{"name": "Head"}]},
            {"name": "Thing", "components": [)" + components + "]}]}";
        std::vector<io::Placement> placed;
        io::LoadReport r = io::loadSceneTextForCheck(eng, text, "house.json", placed);
        io::checkReferenceRules(placed, r);
        std::vector<std::string> lines;
        std::string all = r.format();
        for (size_t at = 0, nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1)
            lines.push_back(all.substr(at, nl - at));
        return lines;
    }
};

TEST_F(ContentLint, ReferenceRulesEachPrintOneLineNamingFileObjectBehaviourAndField) {
    const std::string wired = R"({"type": "Wired", "needed": "Body", "steps": "Feet", "navs": ["Body"])";
    struct Case {
        const char* label;
        std::string components;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"well wired: unset optional fields are fine", wired + "}", {}},
        {"a required reference left unset", wired + R"(, "needed": null})",
         {"house.json: Thing: Wired.needed: required reference not set"}},
        {"a required list left empty", wired + R"(, "navs": []})",
         {"house.json: Thing: Wired.navs: required reference list is empty"}},
        {"the wrong kind of object: the parent of the one that carries it", wired + R"(, "steps": "Body"})",
         {"house.json: Thing: Wired.steps: 'Body' is the wrong kind of object: it carries no Stepper"}},
        {"an object for a kind no one registered", wired + R"(, "later": "Body"})",
         {"house.json: Thing: Wired.later: expects an object carrying 'NotYetWritten', an unknown type"}},
        {"an unresolved reference is reported once, by the load", wired + R"(, "needed": "Nobody"})",
         {"house.json: Thing: needed: unresolved reference 'Nobody' (SceneObject)"}},
        {"an optional reference without a reason", R"({"type": "Unexplained"})",
         {"house.json: Thing: Unexplained.spare: optional reference without a reason"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(lint(c.components), c.lines);
        eng.unloadScene();
    }
}

}  // namespace
