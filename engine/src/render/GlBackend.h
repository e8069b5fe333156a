#pragma once
// The OpenGL 3.3 core backend of RenderSystem (engine internal). Needs a current GL context.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderSystem.h"

namespace engine {

class Overlay;

class RenderSystem::Backend {
public:
    // Compiles shaders and builds meshes and the font atlas; nullptr with a reason on failure.
    static std::unique_ptr<Backend> create(const std::string& assetsDir, const std::string& cacheDir, std::string& error);
    virtual ~Backend() = default;
    // The count of render passes of the engine so far (drawn or not), set before each draw: it
    // tells the backend whether the frame it drew last was the one just before.
    uint64_t engineFrame = 0;
    // Draws the scene seen from `view` (or just clears when view is null) and the overlay.
    virtual void draw(const RenderSystem& rs, const ViewPose* view, const Overlay* overlay, Vec2 drawable,
                      RenderStats& stats) = 0;
    // Blocks until the GL work issued so far is done.
    virtual void finish() = 0;
    // Reads the frame just drawn and writes it as PNG; false with a logged reason.
    virtual bool savePng(const std::string& path, Vec2 drawable) = 0;
    // Mean colour of a texture asset (lightmap records); white when it cannot be read.
    virtual Color meanColor(const std::string& texture) = 0;
};

// Finds an image asset by name: <assets>/textures/NAME(.png), <assets>/ui/NAME(.png), or a path
// relative to the assets folder; then the same under the build's content cache. "" when there is
// none. Answers are remembered (the folders do not change during a run).
std::string findImage(const std::string& assetsDir, const std::string& name, const std::string& cacheDir = {});
// The file of a cached model (<cache>/models/NAME.hxm); "" when the cache has no such model.
std::string findModel(const std::string& cacheDir, const std::string& name);
// Decodes an image to RGBA8; empty on failure.
std::vector<unsigned char> loadImageRgba(const std::string& path, int& w, int& h);
// Writes an opaque frame's RGBA8 rows as an RGB PNG, lightly compressed (bottomUp: rows as GL
// reads them). False with the reason in `error` (when given) if the file could not be written whole.
bool writeScreenshotPng(const std::string& path, int w, int h, const unsigned char* rgba, bool bottomUp,
                        std::string* error = nullptr);
// Mean RGB of an image file; white when it cannot be read.
Color meanColorOfImage(const std::string& path);

}  // namespace engine
