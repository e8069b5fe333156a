#pragma once
// Windowed play, and the platform pieces a headless run shares with it: scripted input,
// screenshots (offscreen GL when headless) and --view.
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Engine;
class Window;
namespace io {
class FieldWatches;
}
}  // namespace engine

namespace hexma {

class RunObserver;

// Plays in a window until the player closes it (or --seconds pass). Exit code: 0, or 1 when no
// window can be opened (no display: one line suggesting --headless). The observer is told the
// time between frames, as the player sees it.
int runWindowed(const Options& opt, const std::string& assetsDir, RunObserver* observer = nullptr);

// The --input, --screenshot and --view options of a run.
class RunExtras {
public:
    // `window`: the run's window, or nullptr for a headless run (which then opens an offscreen
    // GL context only if screenshots are asked for).
    RunExtras(engine::Engine& e, const Options& opt, engine::Window* window);
    ~RunExtras();
    // False when an option cannot be honoured (the reason is logged); the run should exit.
    bool ok() const { return ok_; }
    int exitCode() const { return code_; }
    // Before each Engine::frame: scripted input, then the bindings write this frame's axes.
    void beforeFrame();
    // After the last frame: end-of-run screenshots. False when a screenshot failed.
    bool finish();

private:
    engine::Engine& engine_;
    std::unique_ptr<engine::Window> offscreen_;
    bool ok_ = true;
    int code_ = 0;
    bool script_ = false;
    std::unique_ptr<engine::io::FieldWatches> watches_;
};

}  // namespace hexma
