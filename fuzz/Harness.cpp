#include "fuzz/Harness.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/EngineModules.h"
#include "app/GameRegistry.h"
#include "engine/anim/Clip.h"
#include "engine/content/FloorPlan.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputScript.h"
#include "engine/io/SceneFile.h"
#include "engine/nav/Navigation.h"
#include "engine/store/Store.h"

namespace hexma::fuzz {

namespace fs = std::filesystem;

namespace {

// Once per process: every type registered, the shipped assets found, the log quiet (a fuzzer
// makes millions of problems; printing them would be most of its time).
const std::string& assets() {
    static const std::string dir = [] {
        registerEngineComponents();
        registerGameBehaviours();
        engine::Log::setSink([](int, std::string_view, void*) {}, nullptr);
        return engine::io::findAssetsDir(nullptr);
    }();
    return dir;
}

bool finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Every line the run traced parses as JSON.
std::string checkTrace() {
    for (const std::string& line : engine::Trace::captured())
        if (!nlohmann::json::accept(line)) return "a trace line is not JSON: " + line.substr(0, 200);
    return {};
}

// Scene text (and what it includes from the shipped scenes): loaded, activated, a few frames run.
std::string scene(std::string_view text) {
    engine::EngineConfig cfg;
    cfg.assetsDir = assets();
    engine::Engine eng(cfg);
    engine::Navigation::of(eng).setCacheEnabled(false);
    installEngineLoaders(eng);
    engine::Trace::captureToMemory();
    engine::io::loadSceneText(eng, text, "fuzz.json", cfg.assetsDir + "/scenes", true);
    for (int i = 0; i < 5; ++i) eng.frame(1.0 / 60.0);
    std::string broken = checkTrace();
    engine::Trace::close();
    return broken;
}

// A floor plan: whatever it holds, the generator's output is a scene that loads.
std::string floorPlan(std::string_view text) {
    assets();
    engine::io::GeneratorOutput out = engine::content::generateFloorPlan({"plan.json", std::string(text), "House"});
    if (!nlohmann::json::accept(out.sceneJson)) return "the generator made text that is not JSON";
    engine::Engine eng;
    engine::io::LoadReport r = engine::io::loadSceneText(eng, out.sceneJson, "plan.json", "", false);
    if (r.fatal) return "the generated scene does not load: " + r.format();
    return {};
}

// A clip file: every clip it yields has a finite length and samples to finite values.
std::string clips(std::string_view text) {
    assets();
    engine::ClipFileContent c = engine::parseClipFile(text, "fuzz.json");
    for (auto& clip : c.clips) {
        if (!std::isfinite(clip->length) || clip->length < 0) return "clip '" + clip->name() + "' has a bad length";
        for (const engine::ClipTrack& t : clip->tracks) {
            if (t.values.size() != t.times.size() * static_cast<size_t>(engine::ClipTrack::width(t.kind)))
                return "clip '" + clip->name() + "' has a track whose keys and values do not match";
            for (float at : {0.0f, clip->length * 0.37f, clip->length, clip->length * 2 + 1}) {
                bool ok = true;
                switch (t.kind) {
                    case engine::TrackKind::Position:
                    case engine::TrackKind::Scale: ok = finite(t.sampleVec3(at)); break;
                    case engine::TrackKind::Rotation: {
                        engine::Quat q = t.sampleQuat(at);
                        ok = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
                        break;
                    }
                    case engine::TrackKind::Color: {
                        engine::Color k = t.sampleColor(at);
                        ok = std::isfinite(k.r) && std::isfinite(k.g) && std::isfinite(k.b) && std::isfinite(k.a);
                        break;
                    }
                    case engine::TrackKind::Float: ok = std::isfinite(t.sampleFloat(at)); break;
                    case engine::TrackKind::Active: t.sampleActive(at); break;
                }
                if (!ok) return "clip '" + clip->name() + "' samples to a value that is not finite";
            }
        }
    }
    return {};
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Settings file bytes: loaded, written, flushed and read back; an unreadable file is kept whole.
std::string settings(std::string_view bytes) {
    assets();
    // In memory when the machine has it: syncing to a disk would be nearly all of the time.
    static const fs::path dir = [] {
        std::error_code ec;
        fs::path base = fs::exists("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("hexma-fuzz-settings-" + std::to_string(::getpid()));
        fs::create_directories(d, ec);
        return d;
    }();
    const fs::path file = dir / "settings.json";
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::string first;
    {
        engine::SettingsStore s(file.string());
        s.read("DiffData");
        s.write("fuzzKey", 42);
        if (!s.flush()) return "a flush in our own folder failed";
        first = slurp(file);
    }
    if (fs::exists(file.string() + ".corrupt") && slurp(file.string() + ".corrupt") != bytes)
        return "the file kept aside is not the file that was read";
    engine::SettingsStore again(file.string());
    if (again.read("fuzzKey") != 42) return "a flushed value did not read back";
    again.write("fuzzKey", 42);
    if (!again.flush() || slurp(file) != first) return "a reload and flush changed the file";
    return {};
}

// An input script: every action it yields holds finite values, and two seconds of it leave the
// axes finite.
std::string inputScript(std::string_view text) {
    assets();
    engine::ParsedScript parsed = engine::parseInputScript(text, "fuzz.txt");
    for (const engine::ScriptAction& a : parsed.actions)
        if (!std::isfinite(a.time) || !std::isfinite(a.duration) || !std::isfinite(a.vec.x) || !std::isfinite(a.vec.y))
            return "line " + std::to_string(a.line) + " gave a value that is not finite";
    engine::Engine eng;
    auto& in = eng.service<engine::InputState>();
    auto& script = eng.service<engine::ScriptedInput>();
    script.loadText(text, "fuzz.txt");
    for (int i = 0; i < 120; ++i) {
        script.beforeFrame();
        eng.frame(1.0 / 60.0);
        for (const char* axis : {"Horizontal", "Vertical", "LookHorizontal", "LookVertical"})
            if (!std::isfinite(in.axis(axis))) return std::string("the axis ") + axis + " is not finite";
    }
    return {};
}

}  // namespace

const std::vector<std::string>& targets() {
    static const std::vector<std::string> all = {"scene", "floorplan", "clips", "settings", "input"};
    return all;
}

std::string run(std::string_view target, std::string_view input) {
    if (target == "scene") return scene(input);
    if (target == "floorplan") return floorPlan(input);
    if (target == "clips") return clips(input);
    if (target == "settings") return settings(input);
    if (target == "input") return inputScript(input);
    return "no fuzz target '" + std::string(target) + "'";
}

}  // namespace hexma::fuzz
