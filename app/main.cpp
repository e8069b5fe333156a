// hexma: the game, windowed or headless, and its checking tools.
#include <cstdio>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/EngineModules.h"
#include "app/FrameStats.h"
#include "app/GameRegistry.h"
#include "app/Headless.h"
#include "app/Windowed.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/SceneDump.h"
#include "engine/io/SceneFile.h"

namespace {

// Turns a command line into one outcome and its exit code. main parses the options, registers the
// component and behaviour types, then either checks the shipped scenes or hands control to a
// headless or windowed run. A run reports back through a RunObserver: one observer prints the
// scene at the end, the other stores frame figures that main prints once the run has returned.
int checkScenes(const std::string& assets, bool references) {
    engine::io::LoadReport r =
        engine::io::checkAll(assets, hexma::installEngineLoaders, hexma::checkSceneContent, references);
    std::fputs(r.format().c_str(), stdout);
    std::printf("%zu problem(s) in the shipped scenes and templates\n", r.problems.size());
    return r.ok() ? 0 : 1;
}

// --stats: frame times and the renderer's load of the whole run, one line at its end.
class StatsPrinter final : public hexma::RunObserver {
public:
    void frameDone(engine::Engine& e, double wallSeconds) override {
        stats_.add(wallSeconds);
        // print gets no engine, so the renderer's load has to be collected here, frame by frame.
        stats_.addRenderer(e);
    }
    void print() const { std::printf("%s\n", stats_.summary().c_str()); }

private:
    hexma::FrameStats stats_;
};

// --dump-scene: the scene as JSON on stdout once the run ends.
class ScenePrinter final : public hexma::RunObserver {
public:
    void finished(engine::Engine& e) override { std::printf("%s\n", engine::io::dumpScene(e).c_str()); }
};

}  // namespace

int main(int argc, char** argv) {
    hexma::ParseResult parsed = hexma::parseCommandLine(argc, argv);
    if (!parsed.options) {
        engine::Log::error(parsed.error + " (see hexma --help)");
        return 2;
    }
    const hexma::Options& opt = *parsed.options;
    if (opt.help) {
        std::fputs(hexma::usageText(), stdout);
        return 0;
    }
    hexma::registerEngineComponents();
    hexma::registerGameBehaviours();
    std::string assets = engine::io::findAssetsDir(argv[0]);
    // Asking for references alone still makes the whole check, with the reference part switched
    // on.
    if (opt.checkScenes || opt.checkReferences) return checkScenes(assets, opt.checkReferences);
    if (std::string bad = hexma::checkRunArguments(opt, assets); !bad.empty()) {
        engine::Log::error(bad + " (see hexma --help)");
        return 2;
    }
    // This path runs headless even when opt.headless is false, and it returns before a
    // StatsPrinter exists.
    if (opt.dumpScene) {
        ScenePrinter printer;
        return hexma::runHeadless(opt, assets, &printer);
    }
    // Without --stats the pointer stays null and the run gets no observer.
    std::unique_ptr<StatsPrinter> stats = opt.stats ? std::make_unique<StatsPrinter>() : nullptr;
    const int code = opt.headless ? hexma::runHeadless(opt, assets, stats.get())
                                  : hexma::runWindowed(opt, assets, stats.get());
    if (stats) stats->print();
    return code;
}
