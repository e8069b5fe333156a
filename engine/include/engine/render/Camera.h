#pragma once
// Cameras. Several may be active at once (bed, coffin, car and film rigs): the one with the
// highest depth renders; between equal depths, the one that became active last wins.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera final : public Component {
    HEXMA_TYPE(Camera)
public:
    float fieldOfView = 60.0f;     // vertical, degrees (clamped to 1..179 when drawn)
    float nearClipPlane = 0.1f;    // scene units
    float farClipPlane = 1000.0f;  // scene units; 18 or 45 in the house
    float depth = 0.0f;            // the highest active depth renders
    bool clearToColor = false;     // clear to backgroundColor instead of drawing the sky
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    void fields(Fields& f) override;
    // The camera that renders now: active and enabled, highest depth, latest activation on ties.
    static Camera* main();
    uint64_t activationOrder() const { return activation_; }

protected:
    void onWorldEnter() override;
    void onWorldLeave() override;

private:
    uint64_t activation_ = 0;
    friend class RenderSystem;
};

}  // namespace engine
