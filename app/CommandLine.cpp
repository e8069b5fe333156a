/*
 * Turns the argument list into Options or a one-line error, then answers the questions that need
 * more than the arguments: whether the chosen scene exists on disk and which settings file
 * applies. parseCommandLine stops at the first bad argument, so a result carries either complete
 * options or a message. It opens no files; checkRunArguments reads the scene folder and so works
 * on options that have already been parsed.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>

#include "engine/core/Text.h"
#include "engine/io/SceneDump.h"
#include "engine/store/Store.h"

namespace hexma {

// One literal joined from adjacent strings. The defaults it states (Splash, seed 1, 1280x720, 60
// fps) repeat the initialisers in Options, so a change to one needs the same change here.
const char* usageText() {
    return "usage: hexma [options]\n"
           "  --help               show this text\n"
           "  --headless           no window or sound; fixed 1/60 s frames as fast as possible\n"
           "  --scene NAME         start in scene NAME (Splash, Menu, Scene, EndScene; default Splash)\n"
           "  --seconds N          stop after N seconds of game time (exit 0)\n"
           "  --seed N             seed of the random numbers (default 1)\n"
           "  --settings PATH      settings file (default $XDG_DATA_HOME/hexma/settings.json)\n"
           "  --set KEY=VALUE      write an integer setting before start (repeatable)\n"
           "  --trace PATH         write the run trace (JSON lines) to PATH\n"
           "  --check-scenes       check every shipped scene and template, print problems\n"
           "                       (every reference field against its rule included)\n"
           "  --check-references   the same, and fields that name an object the scene has but\n"
           "                       leave it unset (the doors the morning reset leaves out)\n"
           "  --dump-scene NAME    run scene NAME headless for its first frame (or --seconds) and\n"
           "                       print every object, component and field value as JSON\n"
           "  --watch PATH:Type.field  add the field's value to every trace tick (repeatable)\n"
           "  --input PATH         play the input script at PATH (see docs/input-script.md)\n"
           "  --screenshot PATH[@T] write a PNG of the frame at game time T, or at the end of the\n"
           "                       run (repeatable; headless runs render it offscreen)\n"
           "  --record-audio PATH  headless: write everything the run plays, mixed, to PATH (.wav)\n"
           "  --view NAME          draw from the scene object NAME instead of the active camera\n"
           "  --size WxH           window (or offscreen image) size in pixels (default 1280x720)\n"
           "  --fullscreen         start in fullscreen (F11 toggles)\n"
           "  --fps N              frame-rate target: 30, 60 or -1 for unlimited (default 60)\n"
           "  --no-vsync           do not wait for the display's refresh\n"
           "  --stats              at exit, print fps, frame time p50/p99 and draw calls and\n"
           "                       triangles per frame of the run\n";
}

namespace {
// The whole text must be the number: "12x" stops at the x and fails, as do empty text, a leading
// space or plus sign, and a value too large for 64 bits. out may already be written when the
// result is false, as with "12x".
bool parseInt64(std::string_view s, int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
// The name becomes a file name in checkRunArguments, so slashes and dots are refused: "Menu"
// passes, "../Menu" fails at its first character.
bool sceneName(std::string_view s) {
    if (s.empty()) return false;
    // isalnum is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}
// Like parseInt64, the number must fill the text. from_chars also accepts "inf" and "nan", which
// the isfinite test turns away.
bool parseDouble(std::string_view s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}
}  // namespace

// Reads left to right. A repeated option overwrites its earlier value, except --set, --watch and
// --screenshot, which append. The argument after a value option is taken as its value whatever it
// looks like, which is what lets "--fps -1" work.
ParseResult parseCommandLine(int argc, const char* const* argv) {
    Options o;
    // Kept apart from o.scene until the loop ends, so a --scene before or after --dump-scene
    // cannot change which scene is dumped.
    std::string dumped;
    auto fail = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves i onto the value, so the loop's own ++i then steps past it. At the end of the
        // arguments it returns false and leaves i and out alone.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--check-scenes") o.checkScenes = true;
        else if (a == "--check-references") o.checkReferences = true;
        else if (a == "--dump-scene") {
            if (!value(v) || !sceneName(v)) return fail("--dump-scene needs a scene name");
            o.dumpScene = o.headless = true;
            dumped = v;
        } else if (a == "--watch") {
            std::string why;
            if (!value(v)) return fail("--watch needs PATH:Type.field");
            // Checked while parsing, so a malformed watch is reported as a bad argument before a
            // run begins; why holds the message shown.
            if (!engine::io::FieldWatches::valid(v, why)) return fail(why);
            o.watches.emplace_back(v);
        }
        else if (a == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a scene name");
            if (!sceneName(v)) return fail("--scene: not a scene name: " + std::string(v));
            o.scene = v;
        } else if (a == "--seconds") {
            // Zero is refused because the run loops read a limit that is not above 0 as no limit.
            if (!value(v) || !parseDouble(v, o.seconds) || o.seconds <= 0)
                return fail("--seconds needs a positive number of seconds");
        } else if (a == "--seed") {
            int64_t s;
            // s has no value until parseInt64 succeeds, so the sign test must come last. Refusing
            // negatives also keeps the cast to unsigned from changing the number.
            if (!value(v) || !parseInt64(v, s) || s < 0) return fail("--seed needs a non-negative integer");
            o.seed = static_cast<uint64_t>(s);
        } else if (a == "--settings") {
            if (!value(v) || v.empty()) return fail("--settings needs a file path");
            o.settingsPath = v;
        } else if (a == "--trace") {
            if (!value(v) || v.empty()) return fail("--trace needs a file path");
            o.tracePath = v;
        } else if (a == "--set") {
            if (!value(v)) return fail("--set needs KEY=VALUE");
            // Splits at the first '=', so a key cannot contain one: "volume=7" gives "volume" and
            // 7, while "a=b=3" fails because "b=3" is not an integer.
            size_t eq = v.find('=');
            int64_t n;
            // The npos test has to come first: npos + 1 wraps to 0, and the whole text would be
            // parsed as the value. The range is checked in 64 bits, before the cast below narrows
            // n.
            if (eq == std::string_view::npos || eq == 0 || !parseInt64(v.substr(eq + 1), n) ||
                n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
                return fail("--set needs KEY=VALUE with a 32-bit integer value, got: " + std::string(v));
            // Settings keys are JSON text in the settings file.
            if (!engine::isValidUtf8(v.substr(0, eq))) return fail("--set: the key is not valid UTF-8 text");
            o.sets.emplace_back(std::string(v.substr(0, eq)), static_cast<int32_t>(n));
        } else if (a == "--input") {
            if (!value(v) || v.empty()) return fail("--input needs a file path");
            o.inputPath = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs PATH or PATH@SECONDS");
            Options::Screenshot shot{std::string(v), -1};
            if (size_t at = v.rfind('@'); at != std::string_view::npos) {
                if (!parseDouble(v.substr(at + 1), shot.at) || shot.at < 0 || at == 0)
                    return fail("--screenshot needs PATH@SECONDS with a non-negative time, got: " + std::string(v));
                shot.path = v.substr(0, at);
            }
            // Tested after the time is cut off, so "x.png@3" passes.
            if (!shot.path.ends_with(".png")) return fail("--screenshot: the file must end in .png: " + shot.path);
            o.screenshots.push_back(std::move(shot));
        } else if (a == "--record-audio") {
            if (!value(v) || v.empty()) return fail("--record-audio needs a file path");
            if (!v.ends_with(".wav")) return fail("--record-audio: the file must end in .wav: " + std::string(v));
            o.recordAudioPath = v;
        } else if (a == "--view") {
            if (!value(v) || v.empty()) return fail("--view needs an object name");
            o.view = v;
        } else if (a == "--size") {
            int64_t w = 0, h = 0;
            // x stays npos when the value is missing, so the test below covers both a missing
            // value and one without an 'x'.
            size_t x = std::string_view::npos;
            if (value(v)) x = v.find('x');
            // "1280x720" parses as 1280 and 720; "1280x720x2" fails because "720x2" is not a whole
            // number. The bounds are applied in 64 bits, which makes the casts to int lossless.
            if (x == std::string_view::npos || !parseInt64(v.substr(0, x), w) || !parseInt64(v.substr(x + 1), h) ||
                w < 16 || h < 16 || w > 8192 || h > 8192)
                return fail("--size needs WIDTHxHEIGHT, each 16 to 8192 pixels");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--fps") {
            int64_t f = 0;
            if (!value(v) || !parseInt64(v, f) || (f != 30 && f != 60 && f != -1))
                return fail("--fps needs 30, 60 or -1 (unlimited)");
            o.fps = static_cast<int>(f);
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--stats") {
            o.stats = true;
        } else {
            return fail("unknown option: " + std::string(a));
        }
    }
    // Done after the loop so that the order of --dump-scene, --scene and --seconds does not
    // matter.
    if (o.dumpScene) {
        // The dump is of that scene, after its first frame unless --seconds says later.
        o.scene = dumped;
        if (o.seconds <= 0) o.seconds = 1.0 / 60;
    }
    return {o, {}};
}

// Tests for the one file first and lists the folder only to build the error message.
std::string checkRunArguments(const Options& o, const std::string& assetsDir) {
    namespace fs = std::filesystem;
    // The error_code overloads keep a missing or unreadable folder from throwing; the message then
    // simply has no names in its list.
    std::error_code ec;
    const fs::path scenes = fs::path(assetsDir) / "scenes";
    if (fs::is_regular_file(scenes / (o.scene + ".json"), ec)) return {};
    std::vector<std::string> names;
    for (auto it = fs::directory_iterator(scenes, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
    // Directory order is unspecified, so sorting keeps the message the same from run to run.
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    return "--scene: no scene named '" + o.scene + "' (the scenes are: " + list + ")";
}

// Empty can stand for "not given" because the parser refuses an empty --settings value.
std::string settingsPathOf(const Options& o) {
    return o.settingsPath.empty() ? engine::SettingsStore::defaultPath() : o.settingsPath;
}

}  // namespace hexma
