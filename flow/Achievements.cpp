/*
 * Forwards achievement reports to one shared, replaceable reporter, tracing each report first
 * whether or not a reporter is set.
 */
#include "flow/Achievements.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace hexma {
namespace {
// A local static is built on first use, so it is ready even during static initialization.
AchievementReporter& reporter() {
    static AchievementReporter r;
    return r;
}
}  // namespace

void reportAchievement(std::string_view id) {
    engine::Trace::line("achievement").field("id", id).end();
    if (auto& r = reporter()) r(id);
    else engine::Log::info("[GPGManager] unlock " + std::string(id) + " (no games service)");
}

void setAchievementReporter(AchievementReporter r) { reporter() = std::move(r); }

}  // namespace hexma
