#pragma once
// The hexma command line.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hexma {

struct Options {
    bool help = false;
    bool headless = false;
    bool checkScenes = false;
    bool checkReferences = false;  // --check-references: --check-scenes and named objects left out
    bool dumpScene = false;        // --dump-scene NAME: print the scene's objects after its first frame
    std::vector<std::string> watches;  // --watch PATH:Type.field, in order
    std::string scene = "Splash";
    double seconds = -1;  // < 0: run until the game quits
    uint64_t seed = 1;
    std::string settingsPath;  // empty: the default place
    std::string tracePath;
    std::vector<std::pair<std::string, int32_t>> sets;  // --set KEY=VALUE, in order
    struct Screenshot {
        std::string path;
        double at = -1;  // game seconds; < 0: at the end of the run
    };
    std::vector<Screenshot> screenshots;  // --screenshot PATH[@T], in order
    std::string view;                     // --view NAME: draw from this object
    std::string inputPath;                // --input PATH: scripted input
    std::string recordAudioPath;          // --record-audio PATH: the headless mix as a WAV file
    int width = 1280, height = 720;       // --size WxH
    bool fullscreen = false;
    int fps = 60;                         // --fps 30|60|-1
    bool vsync = true;                    // --no-vsync
    bool stats = false;                   // --stats: frame times and draw counts, printed at exit
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // one line, when options is empty
};

ParseResult parseCommandLine(int argc, const char* const* argv);
const char* usageText();
// What parsing cannot know: the scene must be one of the shipped scenes. "" when the options
// can run, else one line saying why not (a bad argument: exit 2).
std::string checkRunArguments(const Options& o, const std::string& assetsDir);
// The settings file a run uses: --settings, else the default place.
std::string settingsPathOf(const Options& o);

}  // namespace hexma
