/*
 * Runs the game in a window in real time, and holds the extras that headless runs share:
 * screenshots, field watches, audio recording and scripted input. The RunExtras constructor sets
 * these up and reports trouble through ok() and exitCode(); beforeFrame feeds input ahead of each
 * engine frame, and finish completes the screenshots after the last one. The renderer borrows a
 * window's GL context, so it must be detached before that window is destroyed.
 */
#include "app/Windowed.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/Bindings.h"
#include "engine/input/InputScript.h"
#include "engine/io/SceneDump.h"
#include "app/EngineModules.h"
#include "app/Headless.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/store/Store.h"
#ifdef HEXMA_WITH_AUDIO
#include "engine/audio/AudioSystem.h"
#endif
#if HEXMA_WITH_UI
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#endif
#if HEXMA_WITH_NAV
#include "engine/nav/Navigation.h"
#endif
#if HEXMA_WITH_PHYSICS
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#endif

namespace hexma {

namespace {

volatile std::sig_atomic_t g_stopWindow = 0;
void onStopSignal(int) { g_stopWindow = 1; }

// Where a scripted "press NAME" lands: the centre of the control's on-screen rectangle.
bool locateControl([[maybe_unused]] const engine::SceneObject& o, [[maybe_unused]] engine::Vec2& centre) {
#if HEXMA_WITH_UI
    // An object outside a canvas or without a UiRect has no place on screen; centre is then left
    // untouched.
    if (!engine::canvasOf(o)) return false;
    const auto* rect = o.getComponent<engine::UiRect>();
    if (!rect) return false;
    engine::UiBox box = rect->screenRect();
    // The midpoint of the corners: (100, 40) and (300, 80) give (200, 60).
    centre = (box.min + box.max) * 0.5f;
    return true;
#else
    return false;
#endif
}

// F12: a PNG in the pictures folder ($XDG_PICTURES_DIR, else ~/Pictures), named by the time.
std::string picturePath() {
    namespace fs = std::filesystem;
    fs::path dir;
    // A variable that is set but empty counts as unset; with neither variable the picture goes to
    // the working directory.
    if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p) dir = p;
    else if (const char* h = std::getenv("HOME"); h && *h) dir = fs::path(h) / "Pictures";
    else dir = ".";
    // Passing ec keeps create_directories from throwing when the folder cannot be made.
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::time_t now = std::time(nullptr);
    char name[64];
    std::strftime(name, sizeof name, "hexma-%Y%m%d-%H%M%S.png", std::localtime(&now));
    return (dir / name).string();
}

}  // namespace

// A null window means a headless run. A failure stops the setup part way with ok_ false and code_
// set to the exit code, so callers must test ok() before going on.
RunExtras::RunExtras(engine::Engine& e, const Options& opt, engine::Window* window) : engine_(e) {
    auto& rs = e.service<engine::RenderSystem>();
    e.service<engine::InputState>().setScreenSize({static_cast<float>(opt.width), static_cast<float>(opt.height)});
    if (!window && !opt.screenshots.empty()) {
        // Headless screenshots: the real renderer on an offscreen GL context, drawing only the
        // frames a screenshot is due in.
        engine::WindowConfig wc;
        wc.width = opt.width;
        wc.height = opt.height;
        wc.offscreen = true;
        wc.vsync = false;
        std::string err;
        offscreen_ = engine::Window::open(wc, err);
        // The renderer may refuse a context that opened properly; err is empty in that case, and
        // the message names the renderer instead.
        if (!offscreen_ || !rs.attach(offscreen_.get())) {
            engine::Log::error("screenshots need an offscreen GL context: " + (err.empty() ? "the renderer failed" : err));
            ok_ = false;
            code_ = 1;
            return;
        }
        rs.setDrawEveryFrame(false);
        // Replaces the requested size set above with the size the context really has.
        e.service<engine::InputState>().setScreenSize(offscreen_->drawableSize());
    }
    // A negative time, the parser's value for a path without '@', becomes the renderer's
    // end-of-run marker.
    for (const Options::Screenshot& s : opt.screenshots)
        rs.requestScreenshot(s.path, s.at < 0 ? engine::RenderSystem::kAtEnd : s.at);
    if (!opt.view.empty()) rs.setViewObject(opt.view);
#if HEXMA_WITH_UI
    // Nothing draws a headless run's overlay unless a screenshot is taken.
    if (!window && opt.screenshots.empty()) e.service<engine::UiSystem>().setDrawn(false);
#endif
    if (!opt.watches.empty()) watches_ = std::make_unique<engine::io::FieldWatches>(opt.watches);
#ifdef HEXMA_WITH_AUDIO
    // A headless run's mix is only rendered when it is recorded: nobody hears it otherwise.
    if (!window && opt.recordAudioPath.empty()) e.service<engine::AudioSystem>().setSilent(true);
#endif
    if (!opt.recordAudioPath.empty()) {
#ifdef HEXMA_WITH_AUDIO
        // The window test comes first, so recordTo is not called in a windowed run.
        bool recording = !window && e.service<engine::AudioSystem>().recordTo(opt.recordAudioPath);
#else
        bool recording = false;
#endif
        // Reached with a window, in a build without audio, or when recordTo fails; all three end
        // with exit code 2.
        if (!recording) {
            engine::Log::error("--record-audio works in headless runs with the audio mixer only");
            ok_ = false;
            code_ = 2;
            return;
        }
    }
    if (!opt.inputPath.empty()) {
        auto& script = e.service<engine::ScriptedInput>();
        script.setOriginScene(opt.scene);
        script.setLocator(locateControl);
#if HEXMA_WITH_NAV
        // `goto` walks the scene's navigation mesh to the floor under its object (a view point
        // hangs at eye height, a lamp under the ceiling).
        script.setPathFinder([&e](engine::Vec3 from, engine::Vec3 to, std::vector<engine::Vec3>& corners) {
            engine::Navigation& nav = engine::Navigation::of(e);
            engine::Vec3 floor;
            bool found = false;
            // Probes at the object's height and then one unit lower each time, at most nine times,
            // ending at the first hit. For a lamp at 2.6 over a floor at 0, the probe at 0.6 is
            // the first within 1.0 of it. The height test drops a floor more than half a unit
            // above the object.
            for (float drop = 0; drop <= 8 && !found; drop += 1)
                found = nav.samplePosition(to - engine::Vec3{0, drop, 0}, 1.0f, floor) && floor.y <= to.y + 0.5f;
            // Without a floor the path is sought to the object's own position.
            engine::NavPath path = nav.findPath(from, found ? floor : to);
            corners = std::move(path.corners);
            return path.status != engine::NavPathStatus::Invalid;
        });
#endif
#if HEXMA_WITH_PHYSICS
        // ... and walks round what the mesh does not know (an open door leaf): a ball of the
        // body's width swept at its middle.
        script.setBodyProbe([](const engine::SceneObject& body, engine::Vec3 dir, float maxDistance) {
            const auto* mover = body.getComponent<engine::CharacterMover>();
            // The ball is 5% narrower than the body, 0.38 for a radius of 0.4, which leaves a
            // small gap to a wall the body is touching. A body without a mover gets a radius of
            // 0.5, centred one unit above its position.
            const float radius = mover ? mover->radius() * 0.95f : 0.5f;
            const engine::Vec3 middle = mover ? mover->worldCenter() : body.position() + engine::Vec3{0, 1, 0};
            engine::RaycastHit hit;
            // No hit returns maxDistance, meaning the whole way is free.
            return engine::Physics::sphereCast(middle, radius, dir, hit, maxDistance) ? hit.distance : maxDistance;
        });
#endif
        if (!script.loadFile(opt.inputPath)) {
            ok_ = false;
            code_ = 2;
            return;
        }
        // Set only once the file has loaded, so beforeFrame does not step a script that failed.
        script_ = true;
    }
}

// Members are destroyed after this body has run, so offscreen_ is still alive while the renderer
// lets go of it. In a windowed run offscreen_ is null and runWindowed does the detaching.
RunExtras::~RunExtras() {
    watches_.reset();
    // The renderer's GL objects go before the context that owns them.
    if (offscreen_) engine_.service<engine::RenderSystem>().attach(nullptr);
}

void RunExtras::beforeFrame() {
    // The script goes first, so its input for this frame is in place when the bindings are
    // applied.
    if (script_) engine_.service<engine::ScriptedInput>().beforeFrame();
    engine_.service<engine::DesktopBindings>().apply(engine_.service<engine::InputState>());
}

// Call it after the last frame and before this object goes, while an offscreen context still
// exists.
bool RunExtras::finish() { return engine_.service<engine::RenderSystem>().finishScreenshots(); }

int runWindowed(const Options& opt, const std::string& assetsDir, RunObserver* observer) {
    if (!engine::Window::displayAvailable()) {
        engine::Log::error("no display to open a window on (DISPLAY is not set); run with --headless");
        return 1;
    }
    engine::EngineConfig cfg;
    cfg.assetsDir = assetsDir;
    cfg.seed = opt.seed;
    cfg.headless = false;
    engine::Engine eng(cfg);
    if (!openSettings(eng, settingsPathOf(opt))) return 2;
    engine::WindowConfig wc;
    wc.width = opt.width;
    wc.height = opt.height;
    wc.fullscreen = opt.fullscreen;
    wc.vsync = opt.vsync;
    std::string err;
    // Declared after eng, so it is destroyed before it. The returns that follow a successful
    // attach therefore detach the renderer by hand first.
    std::unique_ptr<engine::Window> window = engine::Window::open(wc, err);
    if (!window) {
        engine::Log::error(err + "; run with --headless");
        return 1;
    }
    engine::Log::info(window->describe());
    auto& rs = eng.service<engine::RenderSystem>();
    if (!rs.attach(window.get())) return 1;
    rs.setTargetFrameRate(opt.fps);
    rs.setVsync(opt.vsync);
    // Holds the first failure; later steps still run but do not replace it.
    int code = 0;
    {
        // The inner block ends the extras before the renderer is detached below.
        RunExtras extras(eng, opt, window.get());
        if (!extras.ok()) {
            rs.attach(nullptr);
            return extras.exitCode();
        }
        if (!opt.tracePath.empty() && !engine::Trace::open(opt.tracePath)) {
            rs.attach(nullptr);
            return 1;
        }
        for (auto& [key, value] : opt.sets) eng.store().write(key, value);
        installEngineLoaders(eng);
        traceSceneStats(eng);
        // A failed load skips the loop but not the clean-up after it.
        if (!eng.loadSceneNow(opt.scene)) code = 1;
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, onStopSignal);
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        bool vsync = opt.vsync;
        while (code == 0 && !eng.quitRequested() && !g_stopWindow) {
            if (opt.seconds > 0 && eng.time() + 1e-9 >= opt.seconds) break;
            engine::WindowEvents ev = window->pumpEvents(eng);
            if (ev.quit) break;
            // Sent to the background, like a phone app: keep what changed and stop the game.
            if (ev.backgrounded) eng.store().flushIfDirty();
            if (window->paused()) {
                window->waitEvent(100);
                // Restarting the clock keeps the paused time out of the next frame's step.
                last = Clock::now();
                continue;
            }
            if (ev.screenshotKey) rs.requestScreenshot(picturePath());
            // The game can change vsync on the renderer while running; the window is told only
            // when the value differs from the last one applied.
            if (rs.vsync() != vsync) window->setVsync(vsync = rs.vsync());
            auto now = Clock::now();
            // A long stall (dragging the window, a debugger) counts as one tenth of a second.
            const double interval = std::chrono::duration<double>(now - last).count();
            // After a stall of 0.4 s the game advances by 0.1, while the observer below still
            // receives the full 0.4.
            double dt = std::min(0.1, interval);
            last = now;
            extras.beforeFrame();
            eng.frame(dt);
            window->present();
            // The first interval includes the scene load; frames are counted from the second.
            if (observer && eng.frameCount() > 1) observer->frameDone(eng, interval);
            if (int fps = rs.targetFrameRate(); fps > 0) {
                // Counted from the start of the frame, so its work is part of the budget: at 60
                // fps a frame that took 6 ms sleeps for about 10.7. A time already past returns at
                // once, and -1 skips the wait.
                auto next = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
                std::this_thread::sleep_until(next);
            }
        }
        // The call stands left of the && so that it runs even when code is already set; the flush
        // and the trace close below follow the same order.
        if (!extras.finish() && code == 0) code = 1;
    }
    if (!eng.store().flushIfDirty() && code == 0) code = 1;
    if (!engine::Trace::close() && code == 0) code = 1;
    rs.attach(nullptr);
    return code;
}

}  // namespace hexma
