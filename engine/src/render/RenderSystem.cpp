/*
 * Connects the engine's phases to the drawing backend: the animation phase steps the particle
 * systems, the render phase draws a frame when one is wanted. attach makes the backend; until then
 * rendering is skipped, though particles still move. drawFrame asks viewPose where to look from,
 * draws, and saves the screenshots that are due. At the end of a run finishScreenshots deals with
 * those still waiting and tells whether all succeeded.
 */
#include "engine/render/RenderSystem.h"

#include <cmath>
#include <limits>

#include "GlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Overlay.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Window.h"

namespace engine {

RenderSystem::RenderSystem(Engine& e) : engine_(e) {
    e.addSystem(Phase::Animation, this);
    e.addSystem(Phase::Render, this);
}

RenderSystem::~RenderSystem() {
    backend_.reset();
    engine_.removeSystem(this);
}

bool RenderSystem::attach(Window* w) {
    // The old backend goes before window_ changes, so it is not left paired with a new window. A
    // null window just detaches and counts as success.
    backend_.reset();
    window_ = w;
    if (!w) return true;
    std::string error;
    backend_ = Backend::create(engine_.assetsDir(), engine_.cacheDir(), error);
    if (!backend_) {
        Log::error("the renderer could not start: " + error);
        // Keeps window_ null whenever there is no backend; drawFrame uses window_ unchecked on the
        // strength of backend_.
        window_ = nullptr;
        return false;
    }
    return true;
}

// A negative time means the next render pass, infinity the end of the run, anything else the first
// pass at or after that game time.
void RenderSystem::requestScreenshot(std::string path, double atTime) {
    shots_.push_back({std::move(path), atTime});
}

// A named object wins over the main camera. False only when neither is there, and drawFrame then
// passes a null view.
bool RenderSystem::viewPose(ViewPose& out) const {
    Camera* cam = Camera::main();
    if (!viewName_.empty()) {
        if (SceneObject* o = engine_.find(viewName_)) {
            out.position = o->position();
            out.rotation = o->rotation();
            // The lens of the active camera, if there is one, so a room shot looks like play.
            out.fieldOfView = cam ? cam->fieldOfView : 60.0f;
            out.nearClip = cam ? cam->nearClipPlane : 0.1f;
            out.farClip = cam ? cam->farClipPlane : 1000.0f;
            return true;
        }
        if (!viewWarned_) Log::warn("--view: no active object named '" + viewName_ + "'; drawing the active camera");
        // Warns once, but the search is repeated on each call, so an object that turns up later is
        // still used.
        viewWarned_ = true;
    }
    if (!cam) return false;
    const SceneObject& o = cam->object();
    out.position = o.position();
    out.rotation = o.rotation();
    out.fieldOfView = cam->fieldOfView;
    out.nearClip = cam->nearClipPlane;
    out.farClip = cam->farClipPlane;
    return true;
}

void RenderSystem::run(Phase phase, float dt) {
    if (phase == Phase::Animation) {
        // Particles live in game time: they freeze while the game is paused.
        for (size_t i = 0; i < particles_.size(); ++i) particles_[i]->simulate(dt);
        return;
    }
    if (phase != Phase::Render || !backend_) return;
    // Counted before deciding whether to draw, so a skipped pass shows up as a gap in engineFrame.
    backend_->engineFrame = ++renderPasses_;
    bool shotDue = false;
    // The small margin absorbs rounding in the clock: at 1.9999995 a shot for 2.0 is due. One set
    // to infinity does not come due here.
    for (const Shot& s : shots_) shotDue = shotDue || s.at < 0 || engine_.time() + 1e-6 >= s.at;
    if (everyFrame_ || shotDue) drawFrame();
}

void RenderSystem::drawFrame() {
    ViewPose pose;
    const bool haveView = viewPose(pose);
    const Vec2 size = window_->drawableSize();
    backend_->draw(*this, haveView ? &pose : nullptr, engine_.findService<Overlay>(), size, stats_);
    ++stats_.framesDrawn;
    if (waitGpu_) backend_->finish();
    // Uses the same test as run(), so all shots due now share this frame. Each is removed whether
    // or not it was saved; a failure is kept in shotFailed_ and not retried.
    for (size_t i = 0; i < shots_.size();) {
        if (shots_[i].at < 0 || engine_.time() + 1e-6 >= shots_[i].at) {
            if (backend_->savePng(shots_[i].path, size)) Log::info("screenshot written: " + shots_[i].path);
            else shotFailed_ = true;
            shots_.erase(shots_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// True only if no shot failed during the run and none was missed.
bool RenderSystem::finishScreenshots() {
    if (shots_.empty()) return !shotFailed_;
    if (!backend_) {
        Log::error("screenshots need a renderer; none was started");
        shots_.clear();
        return false;
    }
    bool ok = true;
    for (Shot& s : shots_) {
        // Has to come before the `>= 0` test, which infinity would pass too. Turning it into -1
        // makes drawFrame treat it as due.
        if (std::isinf(s.at)) {
            s.at = -1;  // the end of the run is now
        } else if (s.at >= 0) {
            Log::error("screenshot " + s.path + ": the run ended before game time " + std::to_string(s.at));
            ok = false;
            // An empty path marks a missed shot for the erase below, so the last frame is drawn
            // only for shots that can still be taken.
            s.path.clear();
        }
    }
    std::erase_if(shots_, [](const Shot& s) { return s.path.empty(); });
    if (!shots_.empty()) drawFrame();
    // shotFailed_ is read after drawFrame, which may just have set it.
    return ok && !shotFailed_;
}

// Makes one tint for each texture, in the same order, and leaves the rest to the overload that
// takes colours.
int RenderSettings::installLightmaps(const std::vector<std::string>& colorTextures) {
    RenderSystem& rs = object().engine().service<RenderSystem>();
    std::vector<Color> tints;
    tints.reserve(colorTextures.size());
    for (const std::string& t : colorTextures) tints.push_back(rs.textureMeanColor(t));
    return installLightmaps(tints);
}

// Works without a window as well: with no backend the image file is found and averaged directly.
Color RenderSystem::textureMeanColor(const std::string& name) {
    if (backend_) return backend_->meanColor(name);
    return meanColorOfImage(findImage(engine_.assetsDir(), name, engine_.cacheDir()));
}

}  // namespace engine
