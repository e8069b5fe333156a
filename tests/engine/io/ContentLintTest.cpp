// The content lint: each problem it knows, shown by a small scene, with the line it prints.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Anim.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ByName.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneNames.h"
#include "engine/io/ContentLint.h"
#include "engine/io/SceneFile.h"
#include "tests/support/Fixture.h"

using namespace engine;

namespace {

// A type with one bool field, one float field and one method. The strings given to f() and m(),
// not the C++ members, are the names that scene files and by-name declarations are matched
// against, so renaming one here breaks rows in several tests below.
class Stepper : public Behaviour {
    HEXMA_TYPE(Stepper)
public:
    bool stepping = false;
    float stride = 1;
    void fields(Fields& f) override {
        f("stepping", stepping);
        f("stride", stride);
    }
    void stop() { stepping = false; }
    void methods(Methods& m) override { m("stop", &Stepper::stop); }
};

// One field of each rule.
class Wired : public Behaviour {
    HEXMA_TYPE(Wired)
public:
    // The field names in fields() work together with the scene text built in lint(): `Head` exists
    // there as a child of Body, while `Tail` does not exist at all, so one row covers both sides
    // of named().
    Ref<SceneObject> needed, spare, steps, later, buttons, door, head, tail;
    Ref<Stepper> stepper;
    std::vector<Ref<SceneObject>> navs;
    void fields(Fields& f) override {
        // Declared with no option, a reference is required: leaving it unset is a problem. The
        // same holds for the list in navs, which must have an entry.
        f("needed", needed);
        f("spare", spare, optional("a later subsystem's object"));
        f("steps", steps, carrying<Stepper>());
        // The type is given as a string because there is no such class. That is accepted while the
        // field is unset; the unknown type is reported once the field points at an object.
        f("later", later, optional("a later subsystem's object").carrying("NotYetWritten"));
        f("stepper", stepper, optional("found on creation"));
        f("navs", navs);
        f("buttons", buttons, optional("no buttons yet").group());
        f("door", door, optional("no door yet").playing("DoorOpen|DoorClose"));
        // named() ties the field to the scene object of the same name. If the scene has one, the
        // field must point at it; with none, as for Tail, unset is fine.
        f("Head", head, optional("a part added later").named());
        f("Tail", tail, optional("a part added later").named());
    }
};

// A declaration that says a field is optional but not why.
class Unexplained : public Behaviour {
    HEXMA_TYPE(Unexplained)
public:
    Ref<SceneObject> spare;
    // An empty reason is reported even though the field itself may stay unset.
    void fields(Fields& f) override { f("spare", spare, optional("")); }
};

// A behaviour that spawns copies of a template.
class Spawner : public Behaviour {
    HEXMA_TYPE(Spawner)
public:
    Ref<Template> copy;
    void fields(Fields& f) override { f("copy", copy); }
};

class ContentLint : public hexma::test::EngineTest {
protected:
    void SetUp() override {
        ComponentRegistry::add<Stepper>();
        ComponentRegistry::add<Wired>();
        ComponentRegistry::add<Unexplained>();
        ComponentRegistry::add<Spawner>();
        registerAnimComponents();
        registerAudioComponents();
    }
    // The lint's lines for a small scene whose object "Thing" carries `components`.
    std::vector<std::string> lint(const std::string& components) {
        // Feet carries a Stepper and has no children; Body has a child and no Stepper. Each is
        // thus right for one rule and wrong for another: Feet suits `steps` but is an empty group,
        // Body is a group but fails `steps` and has no ClipPlayer.
        const std::string text = R"({"objects": [
            {"name": "Feet", "components": [{"type": "Stepper"}]},
            {"name": "Body", "children": [{"name": "Head"}]},
            {"name": "Thing", "components": [)" + components + "]}]}";
        std::vector<io::Placement> placed;
        // Both passes add to one report. The load reports names it can't resolve, and the rule
        // check then judges the placements. A reference already reported as unresolved isn't
        // reported again as unset.
        io::LoadReport r = io::loadSceneTextForCheck(eng, text, "house.json", placed);
        io::checkReferenceRules(placed, r);
        return lines(r);
    }
    static std::vector<std::string> lines(const io::LoadReport& r) {
        std::vector<std::string> out;
        std::string all = r.format();
        // Cuts at each newline and drops the newline itself. An empty report gives an empty list,
        // which is what the rows without problems expect; text after the last newline would be
        // left out.
        for (size_t at = 0, nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1)
            out.push_back(all.substr(at, nl - at));
        return out;
    }
};

TEST_F(ContentLint, ReferenceRulesEachPrintOneLineNamingFileObjectBehaviourAndField) {
    // Left open on purpose: each row adds its own fields and the closing brace. Where a row
    // repeats a key, as with `"needed": null`, the expected line depends on the later value
    // replacing the earlier one.
    const std::string wired = R"({"type": "Wired", "needed": "Body", "steps": "Feet", "navs": ["Body"])";
    const std::string wiredHead = wired + R"(, "Head": "Body/Head")";
    struct Case {
        const char* label;
        std::string components;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"well wired: unset optional fields are fine, and so is a named one with nothing of its name", wiredHead + "}", {}},
        {"a required reference left unset", wiredHead + R"(, "needed": null})",
         {"house.json: Thing: Wired.needed: required reference not set"}},
        {"a required list left empty", wiredHead + R"(, "navs": []})",
         {"house.json: Thing: Wired.navs: required reference list is empty"}},
        {"the wrong kind of object: the parent of the one that carries it", wiredHead + R"(, "steps": "Body"})",
         {"house.json: Thing: Wired.steps: 'Body' is the wrong kind of object: it carries no Stepper"}},
        {"a group with objects in it", wiredHead + R"(, "buttons": "Body"})", {}},
        {"an empty object where a group is expected", wiredHead + R"(, "buttons": "Feet"})",
         {"house.json: Thing: Wired.buttons: 'Feet' is the wrong kind of object: an empty one, where a group is expected"}},
        {"an object without the clip player the code plays clips on", wiredHead + R"(, "door": "Body"})",
         {"house.json: Thing: Wired.door: 'Body' has no ClipPlayer to play DoorOpen|DoorClose"}},
        {"an object for a kind no one registered", wiredHead + R"(, "later": "Body"})",
         {"house.json: Thing: Wired.later: expects an object carrying 'NotYetWritten', an unknown type"}},
        {"an unresolved reference is reported once, by the load", wiredHead + R"(, "needed": "Nobody"})",
         {"house.json: Thing: needed: unresolved reference 'Nobody' (SceneObject)"}},
        {"a field naming its object, left unset while the scene has it", wired + "}",
         {"house.json: Thing: Wired.Head: 'Body/Head' is in the scene but not set here"}},
        {"a field naming its object, set to another one", wired + R"(, "Head": "Body"})",
         {"house.json: Thing: Wired.Head: points at 'Body', not at the scene's 'Body/Head'"}},
        {"an optional reference without a reason", R"({"type": "Unexplained"})",
         {"house.json: Thing: Unexplained.spare: optional reference without a reason"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Whole lists are compared, so an extra line fails a row just as an absent one does.
        EXPECT_EQ(lint(c.components), c.lines);
        // Every row loads the same object names; without this the objects of earlier rows would
        // still be in the engine.
        eng.unloadScene();
    }
}

// A clip, sound or template name in the scene that no asset answers: one line naming the field.
TEST_F(ContentLint, UnresolvedClipSoundAndTemplateNamesEachPrintOneLine) {
    struct Case {
        const char* label;
        std::string components;
        std::vector<std::string> lines;
    };
    // These lines come from the load itself and name the field without its type, `clips` and not
    // `ClipPlayer.clips`. The rule check adds nothing to them.
    const Case cases[] = {
        {"a clip player's clip", R"({"type": "ClipPlayer", "clips": ["DoorSlam"]})",
         {"house.json: Thing: clips: unresolved reference 'DoorSlam' (AnimationClip)"}},
        {"a sound source's sound", R"({"type": "AudioSource", "clip": "Creak"})",
         {"house.json: Thing: clip: unresolved reference 'Creak' (AudioClip)"}},
        {"a template to spawn from", R"({"type": "Spawner", "copy": "Teddy"})",
         {"house.json: Thing: copy: unresolved reference 'Teddy' (Template)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(lint(c.components), c.lines);
        eng.unloadScene();
    }
}

// Names the code looks up, declared for the scene "Lint", against a scene that has "Feet" once,
// "Body" twice and no template at all.
TEST_F(ContentLint, NamesTheCodeLooksUpThatTheSceneDoesNotProvideEachPrintOneLine) {
    using Expect = SceneName::Expect;
    struct Case {
        const char* label;
        // A function and not a ready object, because a declaration counts for as long as it lives:
        // made in the table, all rows would be declared at once. shared_ptr<void> lets SceneName
        // and SceneTag share one column and still destroys each as its own type.
        std::function<std::shared_ptr<void>()> declare;
        std::vector<std::string> lines;
    };
    auto name = [](const char* n, Expect e) {
        return [=] { return std::shared_ptr<void>(std::make_shared<SceneName>("Lint", n, "Finder", e)); };
    };
    // The `(Clone)` ending is taken off to find the template, so `Marker(Clone)` asks for
    // `Marker`. A name that occurs twice is accepted as Some and refused as One.
    const Case cases[] = {
        {"a name it has once", name("Feet", Expect::One), {}},
        {"a name it has twice, looked up as some", name("Body", Expect::Some), {}},
        {"a later subsystem's name", name("Elevator", Expect::Later), {}},
        {"a name it lacks", name("Spawn", Expect::One),
         {"lint.json: Spawn: no object of this name (Finder looks it up)"}},
        {"a name it has twice, looked up as one", name("Body", Expect::One),
         {"lint.json: Body: 2 objects of this name, the code expects one (Finder looks it up)"}},
        {"a spawned copy without its template", name("Marker(Clone)", Expect::Spawned),
         {"lint.json: Marker(Clone): no template 'Marker' to spawn it from (Finder looks it up)"}},
        {"a tag no object carries", [] { return std::shared_ptr<void>(std::make_shared<SceneTag>("Lint", "golv", "Finder")); },
         {"lint.json: tag: no object carries the tag 'golv' (Finder looks for it)"}},
        {"a name for another scene", [] { return std::shared_ptr<void>(std::make_shared<SceneName>("House", "Spawn", "Finder")); }, {}},
    };
    io::LoadReport load = io::loadSceneText(eng, R"({"objects": [{"name": "Feet"}, {"name": "Body"}, {"name": "Body"}]})",
                                            "lint.json", {}, false);
    ASSERT_TRUE(load.ok()) << load.format();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto declared = c.declare();  // registered while it lives
        io::LoadReport r;
        // The scene name picks the declarations to check, which is why the one for House prints
        // nothing; the file name is what the lines begin with.
        io::checkSceneNames(eng, "Lint", "lint.json", r);
        EXPECT_EQ(lines(r), c.lines);
    }
}

// What code reaches by type and member name, checked against what the type declares.
TEST_F(ContentLint, ByNameDeclarationsAreCheckedAgainstTheTypesTheyName) {
    struct Case {
        const char* label;
        // Returns a list because some rows need two declarations alive together: a later type with
        // a field of it, or the same member declared by two users.
        std::function<std::vector<std::shared_ptr<void>>()> declare;
        std::vector<std::string> lines;
    };
    auto one = [](auto p) { return std::vector<std::shared_ptr<void>>{std::shared_ptr<void>(p)}; };
    const Case cases[] = {
        {"a field and a method the type declares",
         [&] { return std::vector<std::shared_ptr<void>>{std::make_shared<FieldByName<bool>>("Stepper", "stepping", "Walker"),
                                                         std::make_shared<MethodByName>("Stepper", "stop", "Walker")}; },
         {}},
        {"an undeclared field", [&] { return one(std::make_shared<FieldByName<bool>>("Stepper", "running", "Walker")); },
         {"code: Walker: Stepper.running: Stepper declares no field 'running'"}},
        {"a field of another value type", [&] { return one(std::make_shared<FieldByName<int>>("Stepper", "stride", "Walker")); },
         {"code: Walker: Stepper.stride: is a float field, reached as int"}},
        {"an undeclared method", [&] { return one(std::make_shared<MethodByName>("Stepper", "jump", "Walker")); },
         {"code: Walker: Stepper.jump: Stepper has no method 'jump'"}},
        {"an unknown type", [&] { return one(std::make_shared<FieldByName<bool>>("Steper", "stepping", "Walker")); },
         {"code: Walker: Steper.stepping: unknown type 'Steper' (not registered, not declared later)"}},
        {"a later type", [&] {
             // The LaterType declaration is what makes a field on the unregistered Elevator
             // acceptable; the misspelt Steper above has none and is reported.
             return std::vector<std::shared_ptr<void>>{std::make_shared<LaterType>("Elevator", "Walker"),
                                                       std::make_shared<FieldByName<bool>>("Elevator", "moving", "Walker")}; },
         {}},
        {"a later type that exists now", [&] { return one(std::make_shared<LaterType>("Stepper", "Walker")); },
         {"code: Walker: Stepper: is declared a later type but exists now: drop the declaration and use the type"}},
        {"one member declared twice", [&] {
             // A braced list is evaluated left to right, so Walker registers first and the line is
             // printed against Runner, the second.
             return std::vector<std::shared_ptr<void>>{std::make_shared<FieldByName<bool>>("Stepper", "stepping", "Walker"),
                                                       std::make_shared<FieldByName<bool>>("Stepper", "stepping", "Runner")}; },
         {"code: Runner: Stepper.stepping: declared twice (also by Walker)"}},
    };
    // Only the declarations of each row: the program's own ones are checked elsewhere.
    const size_t before = ByNameDeclaration::all().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto declared = c.declare();
        io::LoadReport r;
        io::checkByNameDeclarations(r);
        // The check also covers declarations made outside this test, so lines that mention neither
        // Walker nor Runner are dropped.
        std::vector<std::string> mine;
        for (const std::string& l : lines(r))
            if (l.find("Walker") != std::string::npos || l.find("Runner") != std::string::npos) mine.push_back(l);
        EXPECT_EQ(mine, c.lines);
    }
    // A declaration left over from one row would also spoil later ones: Stepper.stepping is
    // declared in the first row and again in the last.
    EXPECT_EQ(ByNameDeclaration::all().size(), before) << "declarations unregister when they go";
}

}  // namespace
