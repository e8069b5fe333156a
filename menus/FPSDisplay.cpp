/*
 * Keeps a smoothed frame time and, while switched on with F3, draws it as a label.
 */
#include "menus/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

namespace hexma {

void FPSDisplay::fields(engine::Fields& f) {
    f("deltaTime", deltaTime);
    f("shown", shown);
}

std::string FPSDisplay::text(float dt) {
    char line[64];
    // A zero or negative time gives 0 fps instead of a division by zero; 0.02 gives "20.0 ms (50
    // fps)".
    const double fps = dt > 0 ? 1.0 / dt : 0.0;
    std::snprintf(line, sizeof line, "%.1f ms (%.0f fps)", static_cast<double>(dt) * 1000.0, fps);
    return line;
}

void FPSDisplay::onFrame() {
    // Moves a tenth of the way to the new frame time, so the figures stay readable: 0.020 held and
    // 0.010 measured give 0.019. It runs while hidden too.
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    if (object().engine().service<engine::InputState>().keyPressed("f3")) shown = !shown;
    if (!shown) return;
    const engine::Vec2 screen = engine::screenSize();
    // As wide as the screen and 2/100 of its height, the font that tall (whole pixels).
    const float fontSize = std::floor(screen.y * 2.0f / 100.0f);
    engine::drawLabel({{0, 0}, {screen.x, screen.y * 0.02f}}, text(deltaTime), fontSize, {0, 0, 0.5f, 1});
}

}  // namespace hexma
