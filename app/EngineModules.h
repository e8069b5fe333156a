#pragma once
#include <string>

#include "engine/io/SceneFile.h"
// The engine modules this build has: their component types and their asset loaders.
namespace engine {
class Engine;
}

namespace hexma {

// Registers every engine component type (colliders, clip players, sources, ...) for scene files.
void registerEngineComponents();
// Installs every asset loader (scenes, templates, clips, sounds, sprites) on an engine.
void installEngineLoaders(engine::Engine& e);
// Opens the player's settings file for the engine; false, after one error line, when the path is
// not one the game may read and write.
bool openSettings(engine::Engine& e, const std::string& path);
// Makes every scene load also bake (or read the cached) navigation mesh and trace "scene_stats":
// the scene's objects, colliders and navigation polygons.
void traceSceneStats(engine::Engine& e);

// The content lint beyond the scene loader: every clip the requirements name for an object is
// known to its ClipPlayer, and every ClipPlayer's default clip is one of its clips.
void checkSceneContent(engine::Engine& e, const engine::io::SceneRequirements& req, const std::string& label,
                       engine::io::LoadReport& report);

}  // namespace hexma
