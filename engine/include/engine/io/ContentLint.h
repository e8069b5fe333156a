#pragma once
// The content lint's checks on what a load placed (see docs/scene-format.md, "Checking").
#include <vector>

#include "engine/io/SceneFile.h"

namespace engine::io {

// Every reference field of every placed component against its rule: a required reference left
// unset, an optional one declared without a reason, and a reference to an object that does not
// carry the component the field expects (or expects a type no one registered).
void checkReferenceRules(const std::vector<Placement>& placed, LoadReport& report);

}  // namespace engine::io
