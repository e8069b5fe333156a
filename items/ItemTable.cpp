/*
 * Holds the fixed tables behind the inventory: for each item its scene field names, its tag and
 * its on-screen name, then the field names of the texts and the order in which a drop searches.
 * The accessors at the end turn an enum value into a table entry, and itemForTag goes the other
 * way, from a scene object's tag to the item. Nothing here changes at run time.
 */
#include "items/ItemTable.h"

namespace hexma {

namespace {

// Each row gives the held copy's field, the template's field, the flag's field, the scene tag and
// the name text, if there is one. Rows are found by the item's index, so their order must follow
// the Item enum; a row out of place would give one item another's template and tag. The tag often
// differs from the field name: hammare is tagged "hammer" and planka "plankawalk". Several items
// may share a name text, as tb1 to tb4 do, but a tag must stay unique, because itemForTag stops at
// the first match.
constexpr std::array<ItemInfo, kItemCount> kItems{{
    {"tb1", "newtb1", "havetb1", "tb1", NameText::tavelbitText},
    {"tb2", "newtb2", "havetb2", "tb2", NameText::tavelbitText},
    {"tb3", "newtb3", "havetb3", "tb3", NameText::tavelbitText},
    {"tb4", "newtb4", "havetb4", "tb4", NameText::tavelbitText},
    {"avbitare", "newAvbitare", "haveAvbitare", "avbitare", NameText::AvbitarTongText},
    {"hammare", "newHammare", "haveHammare", "hammer", NameText::hammerText},
    {"vas", "newvas", "havevas", "vas", std::nullopt},
    {"vas2", "newvas2", "havevas2", "vas2", std::nullopt},
    {"safeKey", "newsafeKey", "havesafeKey", "safekey", NameText::safeKeyText},
    {"exitKey", "newexitKey", "haveexitKey", "exitkey", NameText::HusnyckelText},
    {"hanglockKey", "newhanglockKey", "havehanglockKey", "hanglockkey", NameText::hangLockKeyText},
    {"padlockCode", "newpadlockCode", "havepadlockCode", "dpadlockCode", NameText::padlockCodeText},
    {"armborst", "newarmborst", "havearmborst", "armborst", NameText::CrossbowText},
    {"", "newArrow", "haveArrow", "arrow", NameText::TranquilizerDartText},
    {"weaponKey", "newweaponKey", "haveweaponKey", "weaponkey", NameText::weaponKeyText},
    {"screwdriver", "newscrewdriver", "havescrewdriver", "screwdriver", NameText::screwdriverText},
    {"planka", "newplanka", "haveplanka", "plankawalk", NameText::plankText},
    {"battery", "newbattery", "havebattery", "battery", NameText::batteryText},
    {"playhouseKey", "newplayhouseKey", "haveplayhouseKey", "playhousekey", NameText::playhouseKeyText},
    {"carKey", "newcarKey", "havecarKey", "carkey", NameText::carKeyText},
    {"melon", "newmelon", "havemelon", "melon", NameText::melonText},
    {"teddy", "newteddy", "haveteddy", "teddy", NameText::teddyText},
    {"kugg1", "newkugg1", "havekugg1", "kugg1", NameText::cogwheelText},
    {"kugg2", "newkugg2", "havekugg2", "kugg2", NameText::cogwheelText},
    {"message", "newmessage", "havemessage", "message", std::nullopt},
    {"brunnsvev", "newbrunnsvev", "havebrunnsvev", "brunnsvevpickup", NameText::winchhandleText},
    {"oldShotgun", "newoldShotgun", "haveoldShotgun", "shotgun", NameText::ShotgunText},
    {"gunDel1", "newgunDel1", "havegunDel1", "shotgunp1", NameText::PartOfShotgunText},
    {"gunDel2", "newgunDel2", "havegunDel2", "shotgunp2", NameText::PartOfShotgunText},
    {"gunDel3", "newgunDel3", "havegunDel3", "shotgunp3", NameText::PartOfShotgunText},
    {"topplock", "newtopplock", "havetopplock", "topplock", NameText::EnginePartText},
    {"carbattery", "newcarbattery", "havecarbattery", "carbattery", NameText::CarBatteryText},
    {"gascan", "newgascan", "havegascan", "gascan", NameText::GasolineCanText},
    {"wrench", "newwrench", "havewrench", "wrench", NameText::WrenchText},
    {"sparkplug", "newsparkplug", "havesparkplug", "sparkplug", NameText::SparkPlugText},
    {"meat", "newmeat", "havemeat", "meat", NameText::MeatText},
    {"specialkey", "newspecialkey", "havespecialkey", "specialkey", NameText::specialKeyText},
    {"book", "newbook", "havebook", "book", NameText::bookText},
    {"pepperspray", "newpepperspray", "havepepperspray", "pepperspray", NameText::peppersprayText},
    {"remote", "newremote", "haveremote", "remotecontrol", NameText::RemoteControlText},
    {"birdSeed", "newbirdSeed", "havebirdSeed", "birdseed", NameText::BirdSeedText},
    {"freezeTrap", "newfreezeTrap", "havefreezeTrap", "freezetrap", NameText::freezeTrapText},
    {"wheelCrank", "newwheelCrank", "havewheelCrank", "wheelcrank", NameText::wheelCrankText},
    {"rustyPadlockKey", "newrustyPadlockKey", "haverustyPadlockKey", "rustypadlockkey", NameText::rustyPadlockKeyText},
    {"woodenStick", "newwoodenStick", "havewoodenStick", "woodenstick", NameText::woodenStickText},
    {"spiderKey", "newspiderKey", "havespiderKey", "spiderkey", NameText::spiderKeyText},
    {"chainCutter", "newchainCutter", "havechainCutter", "chaincutter", NameText::chainCutterText},
    {"deadRat", "newdeadRat", "havedeadRat", "deadrat", NameText::deadRatText},
    {"christmasBall", "newchristmasBall", "havechristmasBall", "", std::nullopt},
    {"christmasKulaBomb", "newchristmasKulaBomb", "havechristmasKulaBomb", "christmasbomb", std::nullopt},
}};

// Indexed by NameText, so the order must follow that enum. The strings are the names the inventory
// binds its scene fields by, not text for the player. deadRatText has to stay last, since the
// inventory's binding loop leaves out the final entry and binds that one by itself. A forgotten
// entry would still compile and leave an empty name at the end.
constexpr std::array<std::string_view, kNameTextCount> kNameTexts{
    "hangLockKeyText", "padlockCodeText", "hammerText", "safeKeyText", "AvbitarTongText", "HusnyckelText",
    "CrossbowText", "TranquilizerDartText", "weaponKeyText", "screwdriverText", "plankText", "batteryText",
    "tavelbitText", "playhouseKeyText", "melonText", "teddyText", "cogwheelText", "winchhandleText",
    "PartOfShotgunText", "ShotgunText", "AmmoText", "carKeyText", "EnginePartText", "SparkPlugText",
    "GasolineCanText", "CarBatteryText", "WrenchText", "MeatText", "specialKeyText", "bookText",
    "peppersprayText", "RemoteControlText", "BirdSeedText", "freezeTrapText", "wheelCrankText",
    "rustyPadlockKeyText", "woodenStickText", "spiderKeyText", "chainCutterText", "deadRatText",
};

// Indexed by Hint in the same way. The inventory binds these in two runs, split at
// kHintsBeforeNames, so moving an entry can also move it across that split. Odd spellings such as
// missinTavelbitarText are part of the field's name; changing one here changes what it binds to.
constexpr std::array<std::string_view, kHintCount> kHints{
    "NeedShotgunText", "NeedhangLockKeyText", "NeedpadlockCodeText", "NeedhammerText", "NeedsafeKeyText",
    "NeedAvbitarTongText", "NeedHusnyckelText", "NeedCrossbowText", "NeedweaponKeyText", "NeedscrewdriverText",
    "NeedbatteryText", "NeedplayhouseKeyText", "cutThingsHereText", "NeedWinchhandleText",
    "NeedFindSwitchText", "missinTavelbitarText", "NeedcarKeyText", "NeedCarBatteryText", "NeedSparkPlugText",
    "NeedEnginePartText", "NeedWrenchText", "NeedGasolineText", "emptyPlateText", "emptyBowlText",
    "NeedSpecialKeyText", "NeedRemoteControlText", "CantopenDoorYetText", "SomethingMissingHereText",
    "somethingInsideMelonText", "ShotgunLoadedText", "MaybePutSomethingHereText", "MaybeUsePlanksText",
    "NeedSpiderKeyText", "needAChainCutterText", "NeedkindofleverText", "needRustyPadlockKeyText",
    "needAWheelCrankText",
};

// Wire cutter, hammer, vase, ... as the drop looks for them: not the order of the fields.
constexpr std::array<Item, kItemCount - 1> kDropOrder{
    Item::avbitare, Item::hammare, Item::vas, Item::safeKey, Item::exitKey, Item::hanglockKey,
    Item::padlockCode, Item::armborst, Item::weaponKey, Item::screwdriver, Item::planka, Item::battery,
    Item::tb1, Item::tb2, Item::tb3, Item::tb4, Item::vas2, Item::playhouseKey, Item::melon, Item::teddy,
    Item::kugg1, Item::kugg2, Item::message, Item::brunnsvev, Item::oldShotgun, Item::gunDel1, Item::gunDel2,
    Item::gunDel3, Item::carKey, Item::topplock, Item::carbattery, Item::gascan, Item::wrench, Item::sparkplug,
    Item::meat, Item::specialkey, Item::book, Item::pepperspray, Item::remote, Item::birdSeed,
    Item::freezeTrap, Item::wheelCrank, Item::rustyPadlockKey, Item::woodenStick, Item::spiderKey,
    Item::chainCutter, Item::deadRat, Item::christmasBall, Item::christmasKulaBomb,
};

}  // namespace

// Returns a reference into the constant table, valid for the whole run. The index is not checked,
// so the value must be a real item and not a count or a cast from an unchecked number.
const ItemInfo& info(Item i) { return kItems[index(i)]; }
std::string_view nameTextField(NameText t) { return kNameTexts[index(t)]; }
std::string_view hintField(Hint h) { return kHints[index(h)]; }
// One entry shorter than the item table because the arrow is left out: a dart leaves the hand
// together with the crossbow. The order decides which item goes when several flags are set: with
// vas and tb1 both set, vas is dropped first, although tb1 comes first in the table.
const std::array<Item, kItemCount - 1>& dropSearchOrder() { return kDropOrder; }

// Finds the item whose tag matches exactly, including case: "hammer" gives Item::hammare, while
// "safeKey" gives nothing because the table has "safekey". A tag outside the table, such as
// "ammo", also gives nullopt, so callers must check the result.
std::optional<Item> itemForTag(std::string_view tag) {
    // The Christmas ball's row has an empty tag. Without this test an object with no tag would be
    // taken for that ball.
    if (tag.empty()) return std::nullopt;
    for (size_t i = 0; i < kItemCount; ++i)
        if (kItems[i].tag == tag) return static_cast<Item>(i);
    return std::nullopt;
}

}  // namespace hexma
