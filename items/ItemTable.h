#pragma once
// The 50 items as the code knows them: the scene field names of each item's held copy, drop
// template and flag, the tag of its pickable and its name text; the name and hint texts; and the
// order in which a drop looks for the carried item. The house content comes from the item table
// (content/items.json), which uses the same names.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hexma {

enum class Item : uint8_t {
    tb1, tb2, tb3, tb4, avbitare, hammare, vas, vas2, safeKey, exitKey, hanglockKey, padlockCode, armborst,
    arrow, weaponKey, screwdriver, planka, battery, playhouseKey, carKey, melon, teddy, kugg1, kugg2, message,
    brunnsvev, oldShotgun, gunDel1, gunDel2, gunDel3, topplock, carbattery, gascan, wrench, sparkplug, meat,
    specialkey, book, pepperspray, remote, birdSeed, freezeTrap, wheelCrank, rustyPadlockKey, woodenStick,
    spiderKey, chainCutter, deadRat, christmasBall, christmasKulaBomb,
};
inline constexpr size_t kItemCount = 50;

// The item-name texts, in the order their fields are declared (deadRatText comes last, after
// the spider-cellar hints).
enum class NameText : uint8_t {
    hangLockKeyText, padlockCodeText, hammerText, safeKeyText, AvbitarTongText, HusnyckelText, CrossbowText,
    TranquilizerDartText, weaponKeyText, screwdriverText, plankText, batteryText, tavelbitText, playhouseKeyText,
    melonText, teddyText, cogwheelText, winchhandleText, PartOfShotgunText, ShotgunText, AmmoText, carKeyText,
    EnginePartText, SparkPlugText, GasolineCanText, CarBatteryText, WrenchText, MeatText, specialKeyText, bookText,
    peppersprayText, RemoteControlText, BirdSeedText, freezeTrapText, wheelCrankText, rustyPadlockKeyText,
    woodenStickText, spiderKeyText, chainCutterText, deadRatText,
};
inline constexpr size_t kNameTextCount = 40;

// The hint texts, in the order their fields are declared; the last five follow the name texts.
enum class Hint : uint8_t {
    NeedShotgunText, NeedhangLockKeyText, NeedpadlockCodeText, NeedhammerText, NeedsafeKeyText,
    NeedAvbitarTongText, NeedHusnyckelText, NeedCrossbowText, NeedweaponKeyText, NeedscrewdriverText,
    NeedbatteryText, NeedplayhouseKeyText, cutThingsHereText, NeedWinchhandleText, NeedFindSwitchText,
    missinTavelbitarText, NeedcarKeyText, NeedCarBatteryText, NeedSparkPlugText, NeedEnginePartText, NeedWrenchText,
    NeedGasolineText, emptyPlateText, emptyBowlText, NeedSpecialKeyText, NeedRemoteControlText, CantopenDoorYetText,
    SomethingMissingHereText, somethingInsideMelonText, ShotgunLoadedText, MaybePutSomethingHereText,
    MaybeUsePlanksText, NeedSpiderKeyText, needAChainCutterText, NeedkindofleverText, needRustyPadlockKeyText,
    needAWheelCrankText,
};
inline constexpr size_t kHintCount = 37;
inline constexpr size_t kHintsBeforeNames = 32;  // the spider-cellar hints are declared after the names

struct ItemInfo {
    std::string_view held;      // held-copy field; "" for the dart, which shows on the crossbow
    std::string_view tmpl;      // drop-template field
    std::string_view flag;      // the "have" flag
    std::string_view tag;       // tag of the pickable; "" for the Christmas ball (found by name)
    std::optional<NameText> nameText;
};

const ItemInfo& info(Item i);
std::string_view nameTextField(NameText t);
std::string_view hintField(Hint h);
// The item whose pickables carry this tag.
std::optional<Item> itemForTag(std::string_view tag);
// The order in which a drop looks for the carried item (the dart goes with the crossbow).
const std::array<Item, kItemCount - 1>& dropSearchOrder();

constexpr size_t index(Item i) { return static_cast<size_t>(i); }
constexpr size_t index(NameText t) { return static_cast<size_t>(t); }
constexpr size_t index(Hint h) { return static_cast<size_t>(h); }

}  // namespace hexma
