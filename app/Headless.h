#pragma once
// The headless run of the game: fixed 1/60 s frames as fast as they go, shared by `hexma
// --headless` and the game benchmark.
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace hexma {

// Told about the run as it goes (the benchmark times it, --stats summarises it).
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Just before the first scene is loaded.
    virtual void loading(engine::Engine&) {}
    // After every frame, with the wall-clock seconds the frame took.
    virtual void frameDone(engine::Engine&, double) {}
    // After the last frame, while the scene is still there.
    virtual void finished(engine::Engine&) {}
};

// Runs the game headless as the options say. Exit code: 0, 1 when the scene, the trace or a
// screenshot fails, 2 for a bad input script.
int runHeadless(const Options& opt, const std::string& assetsDir, RunObserver* observer = nullptr);

}  // namespace hexma
