#pragma once
// The engine modules this build has: their component types and their asset loaders.
namespace engine {
class Engine;
}

namespace hexma {

// Registers every engine component type (colliders, clip players, sources, ...) for scene files.
void registerEngineComponents();
// Installs every asset loader (scenes, templates, clips, sounds, sprites) on an engine.
void installEngineLoaders(engine::Engine& e);

}  // namespace hexma
