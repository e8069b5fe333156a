#pragma once
// The content lint's checks on what a load placed (see docs/scene-format.md, "Checking").
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/SceneFile.h"

namespace engine::io {

// Every reference field of every placed component against its rule: a required reference left
// unset, an optional one declared without a reason, a reference to an object of the wrong kind
// (one that does not carry the component the field expects, or expects a type no one registered;
// an empty object where a group is expected; a clip player that does not know the clips the code
// plays), a field that names its object pointing elsewhere and, with `namedUnset`, one left unset
// while the scene has that object.
void checkReferenceRules(const std::vector<Placement>& placed, LoadReport& report, bool namedUnset = true);

// Every name and tag the code declared for `scene` (SceneName, SceneTag) against the objects of
// the loaded scene, active or not: a name it lacks (or has more than once where the code expects
// one), a tag no object carries, a spawned copy whose template does not exist.
void checkSceneNames(Engine& e, std::string_view scene, const std::string& label, LoadReport& report);

// Every by-name declaration (ByName.h) against the type it names, once for the whole program.
void checkByNameDeclarations(LoadReport& report);

}  // namespace engine::io
