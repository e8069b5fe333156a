#pragma once
// The renderer of an engine: gathers cameras, meshes, lights and particles, and draws them with
// the GL backend when a window is attached. Without one it is the null renderer (headless runs):
// cameras and particles still update, nothing is drawn.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class Window;

// What each quality level changes (docs/quality.md): High draws the scene at the window's full
// resolution, each draw with up to 4 lamps, and trilinear texture reads; Medium at 75 % of the
// width and height with the 2 lamps that light a draw most, Low at 50 % with 1, both reading
// textures from the nearest mip level.
// The scene is scaled up to the window; the overlay is always drawn at full resolution. Fog is
// per pixel at every level.
enum class Quality : uint8_t { Low = 0, Medium = 1, High = 2 };

// What the last drawn frame cost.
struct RenderStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    int meshes = 0;       // renderers drawn (merged ones included)
    int culled = 0;       // renderers and merged batches outside the view
    int batches = 0;      // merged static draws made this frame
    int particles = 0;
    uint64_t framesDrawn = 0;
};

// The pose a frame is drawn from.
struct ViewPose {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60, nearClip = 0.1f, farClip = 1000;
};

class RenderSystem final : public EngineService, public System {
public:
    explicit RenderSystem(Engine& e);
    ~RenderSystem() override;

    // Draws into this window from now on (nullptr: back to the null renderer). False, with a
    // logged reason, when the GL backend could not start.
    bool attach(Window* w);
    bool drawing() const { return backend_ != nullptr; }
    // When false (headless screenshots), frames are drawn only when a screenshot is due.
    void setDrawEveryFrame(bool on) { everyFrame_ = on; }
    // Waits for the GL work of each frame (benchmarks: offscreen swaps do not wait).
    void setWaitForGpu(bool on) { waitGpu_ = on; }

    // Writes a PNG of the first frame drawn at or after game time `atTime` (< 0: the next frame,
    // kAtEnd: the last frame, written by finishScreenshots).
    void requestScreenshot(std::string path, double atTime = -1);
    static constexpr double kAtEnd = std::numeric_limits<double>::infinity();
    // At the end of a run: draws once more for the kAtEnd shots; shots whose time never came are
    // reported. False if any screenshot could not be made.
    bool finishScreenshots();
    size_t pendingScreenshots() const { return shots_.size(); }
    // Draws from this object's pose instead of the active camera ("" to stop).
    void setViewObject(std::string name) { viewName_ = std::move(name); viewWarned_ = false; }

    void setQuality(Quality q) { quality_ = q; }
    Quality quality() const { return quality_; }
    // 30, 60 or -1 (unlimited); the window loop waits to hold it.
    void setTargetFrameRate(int fps) { targetFps_ = fps; }
    int targetFrameRate() const { return targetFps_; }
    void setVsync(bool on) { vsync_ = on; }
    bool vsync() const { return vsync_; }

    // The pose and lens of the frame: --view object, else the main camera; false when neither.
    bool viewPose(ViewPose& out) const;
    const RenderStats& stats() const { return stats_; }
    // Mean colour of a texture asset (for lightmap records); white when it cannot be read.
    Color textureMeanColor(const std::string& name);

    // Registration by components (engine internal).
    void add(MeshRenderer* m) {
        meshes_.push_back(m);
        ++meshGeneration_;
    }
    void remove(MeshRenderer* m);
    void add(Light* l) { lights_.push_back(l); }
    void remove(Light* l);
    void add(ParticleSystem* p) { particles_.push_back(p); }
    void remove(ParticleSystem* p);
    void add(Camera* c);
    void remove(Camera* c);
    void add(RenderSettings* s) { settings_.push_back(s); }
    void remove(RenderSettings* s);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& meshes() const { return meshes_; }
    // Changes whenever a mesh renderer enters or leaves the world.
    uint64_t meshGeneration() const { return meshGeneration_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    RenderSettings* settings() const { return settings_.empty() ? nullptr : settings_.back(); }

    void run(Phase phase, float dt) override;

    class Backend;  // the GL implementation (engine internal)

private:
    Engine& engine_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Camera*> cameras_;
    std::vector<RenderSettings*> settings_;
    uint64_t activations_ = 0;
    uint64_t meshGeneration_ = 0;
    uint64_t renderPasses_ = 0;
    std::unique_ptr<Backend> backend_;
    Window* window_ = nullptr;
    bool everyFrame_ = true;
    bool waitGpu_ = false;
    struct Shot {
        std::string path;
        double at;
    };
    std::vector<Shot> shots_;
    bool shotFailed_ = false;  // a screenshot could not be written: the run fails at its end
    std::string viewName_;
    mutable bool viewWarned_ = false;
    Quality quality_ = Quality::High;
    int targetFps_ = 60;
    bool vsync_ = true;
    RenderStats stats_;
    void drawFrame();
};

// Registers Camera, MeshRenderer, Light, RenderSettings and ParticleSystem for scene files.
void registerRenderComponents();

}  // namespace engine
