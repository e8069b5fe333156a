#pragma once
// Achievement reports to the games service. Until the service is wired, a report is logged and
// traced; the service installs its reporter with setAchievementReporter.
#include <functional>
#include <string_view>

namespace hexma {

using AchievementReporter = std::function<void(std::string_view id)>;
// Reports `id` (e.g. "achievement_the_puzzle") through the installed reporter.
void reportAchievement(std::string_view id);
// Installs the reporter; an empty one restores the logging default.
void setAchievementReporter(AchievementReporter r);

}  // namespace hexma
