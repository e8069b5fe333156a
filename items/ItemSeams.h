#pragma once
// What the item behaviours reach by name because its subsystem is not built yet, and the names
// they recognise objects by. Each is declared once (the lint checks them; a miss warns once).
#include "engine/core/ByName.h"
#include "engine/core/SceneNames.h"
#include "utilities/SharedSeams.h"

namespace hexma::seam {

using Expect = engine::SceneName::Expect;

// The car's key flag, the pepper spray and the Christmas packages (the types shared with other
// folders are declared in utilities/SharedSeams.h).
inline const engine::LaterType kPackageType{"PackageDisappearController", "PickUp"};
inline const engine::FieldByName<bool> kPlayerHaveCarKey{"checkTheCar", "playerHaveCarKey", "PickUp, InventoryController"};
inline const engine::FieldByName<bool> kIsDisappeared{"PackageDisappearController", "IsDisappeared", "PickUp"};

// What the weapons reach of the creatures, the house and the menu that come later.
inline const engine::LaterType kShootSpiderButton{"shootSpiderButton", "shootGun"};
inline const engine::MethodByName kCloseSpiderLucka{"shootSpiderButton", "closeSpiderlucka", "shootGun"};
inline const engine::LaterType kExplode{"explode", "shootGun"};
inline const engine::MethodByName kExplodeNow{"explode", "explodeNow", "shootGun"};
inline const engine::FieldByName<bool> kShootInBur{"CrowControl", "shootInBur", "shootGun"};
inline const engine::LaterType kPlate{"SkjutplattaDoor", "shootGun"};
inline const engine::FieldByName<bool> kPlateUnlocked{"SkjutplattaDoor", "doorUnlocked", "shootGun"};
inline const engine::LaterType kSanta{"LittleSantaController", "shootGun, arrowHit, BearTrap"};
inline const engine::MethodByName kSantaGetHit{"LittleSantaController", "GetHit", "shootGun, arrowHit, BearTrap"};
inline const engine::LaterType kButtonClicks{"ButtonClicks", "clickBeartrapMenu"};
inline const engine::MethodByName kClickTrap{"ButtonClicks", "beartrap", "clickBeartrapMenu"};
inline const engine::MethodByName kClickTrapNightmare{"ButtonClicks", "beartrapNightmare", "clickBeartrapMenu"};
inline const engine::MethodByName kClickTrapReset{"ButtonClicks", "beartrapOnFloor", "clickBeartrapMenu"};

// The Christmas visitor the weapons and the bear trap hit, by name and by tag.
inline const engine::SceneName kLittleSanta{"Scene", "LittleSanta", "shootGun, arrowHit, BearTrap", Expect::Later};
inline const engine::SceneTag kSantaTag{"Scene", "Santa", "arrowHit, BearTrap", Expect::Later};

// Objects the view ray meets between items, by name: the house walls, the car body, the far cellar.
inline const engine::SceneName kHouseWalls{"Scene", "HouseNy", "PickUp", Expect::Some};
inline const engine::SceneName kRustyCar{"Scene", "RustyCar", "PickUp", Expect::Later};  // the car's body
inline const engine::SceneName kDel2Cellar{"Scene", "Del2Cellar", "PickUp", Expect::Some};
// The Christmas visitor's presents and the ball that comes out of one.
inline const engine::SceneName kPackages[] = {{"Scene", "Paket_Santa", "PickUp", Expect::Later},
                                              {"Scene", "Paket_Ball", "PickUp", Expect::Later},
                                              {"Scene", "Paket_Bomb", "PickUp", Expect::Later}};
inline const engine::SceneName kChristmasBall{"Scene", "ChristmasKula", "PickUp, InventoryController", Expect::Later};
// A loose plank: knocked off in the attic (the use targets retag it) or dropped from the hand.
inline const engine::SceneTag kLoosePlank{"Scene", "plankawalk", "placePlanka", Expect::Later};

}  // namespace hexma::seam
