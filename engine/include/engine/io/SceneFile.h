#pragma once
// Scene and template files (JSON) -> objects, components and field values.
// Loading reports every problem (file, object path, field, what is wrong) and loads what it can.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"

namespace engine::io {

struct LoadProblem {
    std::string file;
    std::string object;  // object path inside the file, "" for the file itself
    std::string field;   // field or key, "" when the problem is the whole object
    std::string message;
};

struct LoadReport {
    std::vector<LoadProblem> problems;
    bool fatal = false;  // nothing could be loaded (missing or malformed file)
    bool ok() const { return problems.empty() && !fatal; }
    void add(std::string file, std::string object, std::string field, std::string message);
    std::string format() const;  // one line per problem
};

// Scene generators. An entry {"generate": KIND, "file": PATH, "name": NAME} in a scene's objects
// list is replaced by the objects the generator registered under KIND makes from the text of
// PATH (relative to the scenes folder, never leaving it). The generator returns a scene
// document as text ({"objects": [...]}), loaded like a part file.
struct GeneratorInput {
    std::string file;  // as written in the entry
    std::string text;  // the file's contents
    std::string name;  // the entry's "name", "" if none
};
struct GeneratorOutput {
    std::string sceneJson;              // {"objects": [...]}
    std::vector<std::string> problems;  // one line each, reported against the input file
};
using SceneGenerator = std::function<GeneratorOutput(const GeneratorInput&)>;
void registerSceneGenerator(const std::string& kind, SceneGenerator generator);

// Loads a scene file (and the part files it includes) into the engine.
// With activate = false the objects are built and resolved but stay out of the world.
LoadReport loadSceneFile(Engine& e, const std::string& path, bool activate = true);
// The same from text; `label` names the file in the report.
LoadReport loadSceneText(Engine& e, std::string_view text, const std::string& label,
                         const std::string& includeDir = {}, bool activate = true);
// Where a component of a loaded file was written, for the checks that follow a load.
struct Placement {
    Component* component;            // lives as long as the engine that loaded it
    std::string file;                // the scene or part file that placed it
    std::string object;              // object path
    std::vector<std::string> given;  // the fields the data gives a value (resolved or not)
};
// Loads like loadSceneFile / loadSceneText without activating, and lists every component placed.
LoadReport loadSceneFileForCheck(Engine& e, const std::string& path, std::vector<Placement>& placed);
LoadReport loadSceneTextForCheck(Engine& e, std::string_view text, const std::string& label,
                                 std::vector<Placement>& placed);

// Reads a template file; nullptr (with the problems in `report`) if it cannot be used.
std::unique_ptr<Template> loadTemplateFile(const std::string& path, const std::string& name, LoadReport& report);

// Makes Engine::loadScene(name) read <assets>/scenes/<name>.json and templates load from
// <assets>/templates/<name>.json.
void installLoaders(Engine& e);
// Checks every shipped scene and template; the report lists all problems. `setup` runs on each
// scratch engine after the scene loaders are installed (to install the other modules' loaders).
LoadReport checkAll(const std::string& assetsDir, const std::function<void(Engine&)>& setup = {});
// What a shipped scene must hold, from <assets>/required-names.json (keyed by scene name):
// names the code finds (exactly once, or at least once), tags in use, and clips that must be
// known to the ClipPlayer of an object (path from the scene's roots).
struct SceneRequirements {
    std::vector<std::string> unique;
    std::vector<std::string> present;
    std::vector<std::string> tags;
    std::vector<std::pair<std::string, std::vector<std::string>>> clips;
};
std::map<std::string, SceneRequirements> readRequirements(const std::string& path, LoadReport& report);
// Checks names and tags over every object of the engine, active or not (clips are left to the
// caller, which knows the clip player).
void checkRequirements(Engine& e, const SceneRequirements& req, const std::string& label, LoadReport& report);
// Runs on each scratch engine after its scene is loaded (inactive), with that scene's requirements.
using SceneCheck = std::function<void(Engine&, const SceneRequirements&, const std::string& label, LoadReport&)>;
// checkAll, plus the requirements file and `extra` on every scene, and every reference field of
// every placed component against its rule (see checkReferenceRules; `references`: also a field
// that names its object left unset while the scene has it).
LoadReport checkAll(const std::string& assetsDir, const std::function<void(Engine&)>& setup, const SceneCheck& extra,
                    bool references = false);
// Finds the assets folder: $HEXMA_ASSETS, next to the executable, or the source tree.
std::string findAssetsDir(const char* argv0);

}  // namespace engine::io
