#pragma once
// The behaviours of subsystems the game does not have yet, and every member of theirs that our
// code reaches by name, each declared once (checked by --check-scenes against the type once it
// exists; until then a call is a quiet no-op). When a type lands, its entries go and the callers
// include its header instead.
#include "engine/core/ByName.h"

namespace hexma::later {

using engine::FieldByName;
using engine::LaterType;
using engine::MethodByName;
using engine::TypeByName;

// Music: the teddy music's fader and the mother spider's sounds.
inline const LaterType kTeddyFader{"fadeUpDownTeddyMusic", "captures, EnemyAIHexma"};
inline const FieldByName<bool> kTeddyPlayerCaught{"fadeUpDownTeddyMusic", "playerCaught", "captures"};
inline const FieldByName<bool> kTeddyStartFade{"fadeUpDownTeddyMusic", "startFade", "EnemyAIHexma"};
inline const LaterType kMomSpiderSounds{"momSpiderSounds", "endDay"};
inline const FieldByName<bool> kMomSoundsFadeUp{"momSpiderSounds", "fadeUp", "endDay"};
inline const FieldByName<bool> kMomSoundsFadeDown{"momSpiderSounds", "fadeDown", "endDay"};

// House mechanisms: the elevator and the furniture put back.
inline const LaterType kElevator{"elevatorController", "endDay, openDoors"};
inline const FieldByName<bool> kElevatorTestDoors{"elevatorController", "testButtonDoors", "endDay"};
inline const FieldByName<bool> kElevatorDoorsMoving{"elevatorController", "doorsMoving", "endDay"};
inline const LaterType kFurniture{"furnitureControlls", "captures, EnemyAIHexma"};
inline const MethodByName kCleanUp{"furnitureControlls", "cleanUp", "captures, EnemyAIHexma"};

// Creatures: the spider and the mother spider.
inline const LaterType kSpider{"spiderControll", "endDay, EnemyAIHexma"};
inline const MethodByName kSpiderReset{"spiderControll", "hexmaCaughtPlayerReset", "endDay"};
inline const MethodByName kSpiderSawCatch{"spiderControll", "hexmaCaughtPlayer", "EnemyAIHexma"};
inline const LaterType kMomSpider{"MomSpiderHead", "StartNewDay, endDay, FPSControllerNEW, EnemyAIHexma, hidingSpotTrigger"};
inline const TypeByName kMomSpiderType{"MomSpiderHead", "StartNewDay"};
inline const FieldByName<bool> kMomCaught{"MomSpiderHead", "playerCaught", "endDay"};
inline const FieldByName<bool> kMomClose{"MomSpiderHead", "playerClose", "endDay"};
inline const FieldByName<bool> kMomHunting{"MomSpiderHead", "Hunting", "endDay"};
inline const FieldByName<bool> kMomSeePlayer{"MomSpiderHead", "seePlayer", "endDay"};
inline const FieldByName<bool> kMomKeepGoing{"MomSpiderHead", "keepGoing", "endDay"};
inline const FieldByName<bool> kMomLooking{"MomSpiderHead", "LookingAtPlayer", "endDay"};
inline const FieldByName<bool> kMomStartWait{"MomSpiderHead", "startWait", "endDay"};
inline const FieldByName<bool> kMomScreamed{"MomSpiderHead", "momHaveScreamed", "endDay"};
inline const FieldByName<bool> kMomInHidingSpot{"MomSpiderHead", "playerInHidingSpot", "FPSControllerNEW, hidingSpotTrigger"};
inline const FieldByName<bool> kMomRedEye{"MomSpiderHead", "redEyeOn", "EnemyAIHexma"};
inline const FieldByName<bool> kMomGetShot{"MomSpiderHead", "getShot", "shootGun"};
inline const FieldByName<bool> kSpiderBitePlayer{"spiderControll", "SpiderBitePlayer", "shootGun"};
inline const FieldByName<bool> kSpiderHunt{"spiderControll", "huntPlayer", "shootGun"};
inline const MethodByName kSpiderIsDeadCall{"spiderControll", "spiderIsDead", "shootGun"};
// The rats' own running: a bite or a shot sends a rat off.
inline const LaterType kRatController{"ratController", "ratBite, shootGun"};
inline const FieldByName<float> kRatWaittimer{"ratController", "Waittimer", "ratBite, shootGun"};

// The interstitial advertisement.
inline const LaterType kAds{"FetchAds", "StartNewDay"};
inline const FieldByName<bool> kAdsWinOrLose{"FetchAds", "playerWinOrLose", "StartNewDay"};
inline const FieldByName<bool> kAdsFromMenu{"FetchAds", "isStartingFromMenu", "StartNewDay"};
inline const FieldByName<bool> kAdsStillInGame{"FetchAds", "playerStillInGame", "StartNewDay"};
inline const MethodByName kShowAd{"FetchAds", "ShowAd", "StartNewDay"};

}  // namespace hexma::later
