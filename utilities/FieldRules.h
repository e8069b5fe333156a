#pragma once
// Reasons for reference fields that may stay unset, spelled once.
#include "engine/core/Fields.h"

namespace hexma {

// An object, behaviour or asset of a subsystem the game does not have yet; wired when it comes.
inline constexpr engine::RefRule kLater = engine::optional("a later subsystem's object");

}  // namespace hexma
