// The drawn frame of the house in software GL: the house scene in play, drawn offscreen at
// 1280x720 from a fixed set of room views, each frame waited for. Per view: fps at the median
// and the 99th-percentile frame time, draw calls and triangles. LP_NUM_THREADS defaults to 2,
// the cores of a modest machine; pin the process to as many cores (taskset -c 2,3).
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/EngineModules.h"
#include "app/FrameStats.h"
#include "app/GameRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/io/SceneFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/store/Store.h"

namespace {

// A view: an eye placed in a room (path from the house root), local position and turn as the
// room's own view points are given.
struct View {
    // Matched against --view; it also ends the eye object's name and names the PNG.
    const char* label;
    const char* room;
    engine::Vec3 position;
    engine::Vec3 euler;
};
constexpr View kViews[] = {
    {"hall", "House/F1/Hall", {6, 4.6f, 1.2f}, {10, 0, 0}},
    {"kitchen", "House/F1/Kitchen", {2, 4.5f, 1.5f}, {12, 40, 0}},
    {"bedroom", "House/F2/SR1", {11, 4.4f, 3}, {12, -35, 0}},
    {"attic", "House/Attic/Loft", {3, 4.3f, 1.5f}, {12, 35, 0}},
    {"garage", "House/F1/Garage", {2, 4.5f, 1.5f}, {10, 30, 0}},
    {"cellar", "House/Cellar/CellarRoom", {2, 4.5f, 2}, {12, 45, 0}},
};

// Follows the path one name at a time: "House/F1/Hall" is find("House"), then findChild("F1"),
// then findChild("Hall") on what was found before. A missing part, or an empty path, gives null.
engine::SceneObject* at(engine::Engine& e, std::string_view path) {
    engine::SceneObject* cur = nullptr;
    while (!path.empty()) {
        // Without a slash this is npos, and substr(0, npos) takes the whole rest, so the last part
        // needs no case of its own.
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        cur = cur ? cur->findChild(part) : e.find(part);
        // npos has to leave the loop here: npos + 1 wraps to 0, so nothing would be removed and
        // the last part would be looked up again.
        if (!cur || slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur;
}

// CPU time of the whole process, every thread (llvmpipe's included): unlike the wall clock it
// does not grow when other programs share the cores.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The whole text has to be a number above zero: "12x" stops at the x, and "0" and "-3" parse but
// fail the last test. On false, out may already hold the rejected value, so callers must give up.
bool positive(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out > 0;
}

int usage() {
    std::fputs("usage: render_house [--frames N] [--size WxH] [--quality low|medium|high] [--view NAME] [--screenshots DIR]\n"
               "  draws N frames (default 240) from each view (or only NAME) after a short warm-up at the given\n"
               "  quality (default medium, as a new install plays); DIR gets one PNG per view\n",
               stderr);
    return 2;
}

}  // namespace

// Exits with 1 when the window, the house or a view's room is missing, and with 2 for a bad
// command line or an unknown view name.
int main(int argc, char** argv) {
    int frames = 240, width = 1280, height = 720;
    std::string shots, only;
    engine::Quality quality = engine::Quality::Medium;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Each option takes a value, so an option in last place ends in the usage text.
        if (i + 1 >= argc) return usage();
        std::string_view v = argv[++i];
        // A bad number does not continue; it falls through the tests below to usage().
        if (a == "--frames" && positive(v, frames)) continue;
        if (a == "--size") {
            const size_t x = v.find('x');
            if (x != std::string_view::npos && positive(v.substr(0, x), width) && positive(v.substr(x + 1), height)) continue;
        }
        if (a == "--quality") {
            if (v == "low" || v == "medium" || v == "high") {
                quality = v == "low" ? engine::Quality::Low : v == "medium" ? engine::Quality::Medium : engine::Quality::High;
                continue;
            }
            return usage();
        }
        if (a == "--view") {
            only = v;
            continue;
        }
        if (a == "--screenshots") {
            shots = v;
            continue;
        }
        return usage();
    }
    // The 0 keeps a value the caller has set. llvmpipe reads the variable when it starts, so this
    // has to come before the window opens.
    setenv("LP_NUM_THREADS", "2", 0);
    hexma::registerEngineComponents();
    hexma::registerGameBehaviours();

    namespace fs = std::filesystem;
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("hexma-render-house-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int code = 0;
    {
        // The inner block ends the engine's life before the folder with its settings file is
        // removed.
        engine::EngineConfig cfg;
        cfg.assetsDir = engine::io::findAssetsDir(argv[0]);
        cfg.seed = 7;
        engine::Engine eng(cfg);
        eng.setStore(std::make_unique<engine::SettingsStore>((dir / "settings.json").string()));
        engine::WindowConfig wc;
        wc.width = width;
        wc.height = height;
        wc.offscreen = true;
        // With vsync the frame times would show the display's refresh, not the cost of drawing.
        wc.vsync = false;
        std::string err;
        std::unique_ptr<engine::Window> window = engine::Window::open(wc, err);
        auto& rs = eng.service<engine::RenderSystem>();
        if (!window || !rs.attach(window.get())) {
            std::fprintf(stderr, "render_house: no offscreen GL context: %s\n", err.c_str());
            return 1;
        }
        eng.service<engine::InputState>().setScreenSize(window->drawableSize());
        hexma::installEngineLoaders(eng);
        if (!eng.loadSceneNow("Scene")) {
            std::fprintf(stderr, "render_house: the house did not load\n");
            rs.attach(nullptr);
            return 1;
        }
        // Into play undrawn: past the wake-up fades, the controls shown.
        rs.setDrawEveryFrame(false);
        // 22 s in steps of 1/60 s are 1320 steps.
        eng.runFor(22.0, 1.0 / 60.0);
        rs.setDrawEveryFrame(true);
        rs.setWaitForGpu(true);
        if (!shots.empty()) fs::create_directories(shots);
        double worstP99 = 1e9;
        rs.setQuality(quality);
        int measured = 0;
        for (const View& v : kViews) {
            if (!only.empty() && only != v.label) continue;
            // Counted before the room is looked up, so a missing room is not reported as an
            // unknown view name as well.
            ++measured;
            engine::SceneObject* room = at(eng, v.room);
            if (!room) {
                std::fprintf(stderr, "render_house: no room %s for the %s view\n", v.room, v.label);
                code = 1;
                continue;
            }
            const std::string name = std::string("RenderHouseView-") + v.label;
            engine::SceneObject& eye = eng.createObject(name, room);
            eye.setLocalPosition(v.position);
            eye.setLocalEulerAngles(v.euler);
            rs.setViewObject(name);
            for (int i = 0; i < 20; ++i) eng.frame(1.0 / 60.0);  // textures and buffers in place
            hexma::FrameStats stats;
            const double cpuStart = processCpuSeconds();
            int drawCalls = 0;
            int64_t triangles = 0;
            for (int i = 0; i < frames; ++i) {
                const auto start = std::chrono::steady_clock::now();
                eng.frame(1.0 / 60.0);
                stats.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                // The highest count of all timed frames is reported, not the average.
                drawCalls = std::max(drawCalls, rs.stats().drawCalls);
                triangles = std::max(triangles, rs.stats().triangles);
            }
            // The threads' times add up, so this can exceed the frame time. 2 s of CPU time over
            // 240 frames give 8.33 ms.
            const double cpuMs = (processCpuSeconds() - cpuStart) * 1000 / frames;
            if (!shots.empty()) {
                rs.requestScreenshot((fs::path(shots) / (std::string(v.label) + ".png")).string());
                // The extra frame comes after both the timed loop and the CPU reading, so the
                // screenshot counts in neither.
                eng.frame(1.0 / 60.0);
            }
            const double p50 = stats.percentileUs(0.5), p99 = stats.percentileUs(0.99);
            // The percentiles are in microseconds: 20000 becomes 50 fps. The slowest view's figure
            // is kept.
            worstP99 = std::min(worstP99, 1e6 / p99);
            std::printf("view=%s fps_p50=%.1f fps_p99=%.1f frame_p50_ms=%.2f frame_p99_ms=%.2f cpu_ms=%.2f draw_calls=%d "
                        "triangles=%lld\n",
                        v.label, 1e6 / p50, 1e6 / p99, p50 / 1000, p99 / 1000, cpuMs, drawCalls,
                        static_cast<long long>(triangles));
            eng.destroy(&eye);
        }
        if (measured == 0) {
            std::fprintf(stderr, "render_house: no view named %s\n", only.c_str());
            code = 2;
        }
        // Indexed by the enum's value, so the order has to follow engine::Quality.
        static constexpr const char* kQualityNames[] = {"low", "medium", "high"};
        std::printf("views=%d size=%dx%d quality=%s lp_num_threads=%s fps_p99_min=%.1f\n", measured, width, height,
                    kQualityNames[static_cast<int>(quality)], std::getenv("LP_NUM_THREADS"), worstP99);
        // The window is declared after the engine and so destroyed before it; the render system
        // has to let go of it first.
        rs.attach(nullptr);
    }
    std::error_code ec;
    // With an error_code a failed removal neither throws nor changes the exit code.
    fs::remove_all(dir, ec);
    return code;
}
