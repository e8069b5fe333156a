#pragma once
// Lights and the scene's lighting settings (ambient, fog, sky, lightmap sets).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A directional light shines along its object's forward (+Z); point and spot lights are lamps.
// The brightest directional light is used, and the 4 lamps nearest the eye; each draw is shaded
// with those that reach it, at most as many as the quality level allows (the strongest there).
class Light final : public Component {
    HEXMA_TYPE(Light)
public:
    std::string kind = "directional";  // "directional", "point", "spot"
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot: distance where the light fades out
    float spotAngle = 30.0f;  // spot: full cone angle, degrees

    void fields(Fields& f) override;

protected:
    void onWorldEnter() override;
    void onWorldLeave() override;
};

// One per scene: ambient light, fog and sky. Without one, defaults apply (no fog, grey sky).
class RenderSettings final : public Component {
    HEXMA_TYPE(RenderSettings)
public:
    Color ambientColor{0.25f, 0.25f, 0.28f, 1};
    bool fog = false;
    std::string fogMode = "linear";  // "linear", "exponential", "exponential2"
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 0.0f;    // linear: distance where fog begins
    float fogEnd = 300.0f;    // linear: distance where only fog is seen
    float fogDensity = 0.01f; // exponential modes
    // Gradient sky: top, horizon and bottom colours. A sky texture, if named, tints the gradient.
    Color skyTop{0.20f, 0.32f, 0.55f, 1};
    Color skyHorizon{0.62f, 0.70f, 0.78f, 1};
    Color skyBottom{0.25f, 0.24f, 0.22f, 1};
    // The installed lightmap set: one tint per lightmap index.
    std::vector<Color> lightmaps;

    void fields(Fields& f) override;
    // The settings of the scene now (the newest active one), or nullptr.
    static RenderSettings* current();
    // Installs a lightmap set (one record per colour texture, no directional maps) and
    // re-assigns every lightmapped renderer's tint. Returns how many renderers were refreshed.
    int installLightmaps(const std::vector<std::string>& colorTextures);
    int installLightmaps(const std::vector<Color>& tints);
    // Ambient from the sky gradient (after the sky changed).
    void refreshAmbientFromSky();

protected:
    void onWorldEnter() override;
    void onWorldLeave() override;
};

}  // namespace engine
