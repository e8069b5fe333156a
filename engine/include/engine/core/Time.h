#pragma once
// Game time, fixed physics steps and the global time scale (which survives scene loads).
#include <cstdint>

namespace engine {

struct Time {
    static float deltaTime();          // scaled frame time; 0 while paused
    static float fixedDeltaTime();     // 1/50 s
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float s); // clamped at 0
    static double time();              // game seconds since start
    static double realtimeSinceStartup();
    static uint64_t frameCount();
    static bool inPhysicsStep();
};

}  // namespace engine
