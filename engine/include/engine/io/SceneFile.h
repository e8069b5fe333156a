#pragma once
// Scene and template files (JSON) -> objects, components and field values.
// Loading reports every problem (file, object path, field, what is wrong) and loads what it can.
#include <functional>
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

// Loads a scene file (and the part files it includes) into the engine.
// With activate = false the objects are built and resolved but stay out of the world.
LoadReport loadSceneFile(Engine& e, const std::string& path, bool activate = true);
// The same from text; `label` names the file in the report.
LoadReport loadSceneText(Engine& e, std::string_view text, const std::string& label,
                         const std::string& includeDir = {}, bool activate = true);
// Reads a template file; nullptr (with the problems in `report`) if it cannot be used.
std::unique_ptr<Template> loadTemplateFile(const std::string& path, const std::string& name, LoadReport& report);

// Makes Engine::loadScene(name) read <assets>/scenes/<name>.json and templates load from
// <assets>/templates/<name>.json.
void installLoaders(Engine& e);
// Checks every shipped scene and template; the report lists all problems. `setup` runs on each
// scratch engine after the scene loaders are installed (to install the other modules' loaders).
LoadReport checkAll(const std::string& assetsDir, const std::function<void(Engine&)>& setup = {});
// Finds the assets folder: $HEXMA_ASSETS, next to the executable, or the source tree.
std::string findAssetsDir(const char* argv0);

}  // namespace engine::io
