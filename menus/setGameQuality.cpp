/*
 * Applies the stored graphics choice once, at creation, by turning the stored number into a level
 * and a frame-rate target for the render system.
 */
#include "menus/setGameQuality.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "utilities/SettingsKeys.h"

namespace hexma {

// The stored numbers do not follow the order of the levels (0 is Medium, 1 is Low), so a stored
// value must pass through here and never be cast to Quality.
std::optional<setGameQuality::Choice> setGameQuality::forStored(int graphSettings) {
    switch (graphSettings) {
        case 0: return Choice{engine::Quality::Medium, 60};
        case 1: return Choice{engine::Quality::Low, 30};
        case 2: return Choice{engine::Quality::High, 60};
        default: return std::nullopt;
    }
}

// At start, before the first frame is drawn, so no frame shows at another quality.
void setGameQuality::onCreate() {
    auto& rs = object().engine().service<engine::RenderSystem>();
    // Set ahead of the lookup, so vsync is off even when the stored value is unknown.
    rs.setVsync(false);
    const int stored = engine::Store::read(keys::graphSettings);  // absent reads 0: Medium
    if (const std::optional<Choice> c = forStored(stored)) {
        rs.setQuality(c->quality);
        rs.setTargetFrameRate(c->framesPerSecond);
        // Indexed by the enum's value, so the names must keep the order of engine::Quality.
        static constexpr const char* kNames[] = {"Low", "Medium", "High"};
        engine::Log::info(std::string("graphics quality ") + kNames[static_cast<int>(c->quality)] + ", " +
                          std::to_string(c->framesPerSecond) + " fps target");
    } else {
        engine::Log::warn("graphSettings " + std::to_string(stored) + " is no quality; the quality stays as it is");
    }
}

}  // namespace hexma
