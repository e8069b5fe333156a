#pragma once

namespace hexma {

// The behaviours of the splash and menu scenes.
void registerMenusBehaviours();

}  // namespace hexma
