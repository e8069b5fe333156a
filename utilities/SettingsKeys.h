#pragma once
// Every key of the settings store, spelled once. A key that was never written reads 0.
#include <string_view>

namespace hexma::keys {

// Difficulty: 0 Normal, 1 Easy, 2 Hard, 3 Extreme, 4 Practice.
inline constexpr std::string_view DiffData = "DiffData";
// 1 when the difficulty was set to Extreme (written together with DiffData), else 0.
inline constexpr std::string_view fogOnExtreme = "fogOnExtreme";
// 1 = darker view (fog) chosen in the options.
inline constexpr std::string_view fogOnOff = "fogOnOff";
// 1 = extra locks on the exit door.
inline constexpr std::string_view twoLocksOnOff = "twoLocksOnOff";
// 1 = the limping option is on.
inline constexpr std::string_view limpingOnOff = "limpingOnOff";
// Themes, 1 = on. Where one object is chosen per theme: Nightmare, then Halloween, then Christmas.
inline constexpr std::string_view NightMareOnOff = "NightMareOnOff";
inline constexpr std::string_view HalloweenOnOff = "HalloweenOnOff";
inline constexpr std::string_view ChristmasOnOff = "ChristmasOnOff";
// Note the inverted sense: 0 = music plays, 1 = music muted.
inline constexpr std::string_view musikOnOff = "musikOnOff";
// Look sensitivity, the slider value truncated; the slider writes 150 when it finds 0.
inline constexpr std::string_view SensSlideData = "SensSlideData";
// Graphics quality: 1 Low, 0 Medium, 2 High (note the order). The only key tested for existence.
inline constexpr std::string_view graphSettings = "graphSettings";
// Item-layout rotation 0-4 (the value written after layout 1 is 1, ..., after layout 5 is 0).
inline constexpr std::string_view randomNR = "randomNR";
// Game-over film rotation 0-3.
inline constexpr std::string_view DiffGOsceneData = "DiffGOsceneData";
// 1 = the teddy was laid in the cradle during the last game.
inline constexpr std::string_view teddyInPlace = "teddyInPlace";
// 1 = the privacy-consent question was answered; consent value 1 = given, 0 = refused.
inline constexpr std::string_view GDPRoption = "GDPRoption";
inline constexpr std::string_view GDPRconsentValue = "GDPRconsentValue";
// Our addition: 1 = show captions of the sounds that matter (default off).
inline constexpr std::string_view captionsOnOff = "captionsOnOff";
// Read but never written by the game (always 0); 2 would skip the search for noise objects.
inline constexpr std::string_view hexmaoldrikboth = "hexmaoldrikboth";

}  // namespace hexma::keys
