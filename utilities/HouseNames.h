#pragma once
// Names and tags of the house that several behaviours find or recognise objects by, each declared
// once (the lint checks the house provides them; a lookup that finds nothing warns).
#include "engine/core/SceneNames.h"

namespace hexma::names {

using Expect = engine::SceneName::Expect;

inline const engine::SceneName kMainCamera{"Scene", "Main Camera", "playerCaught, playerCaughtUnderBed, EnemyAIHexma"};
inline const engine::SceneName kPlayer{"Scene", "Player", "EnemyAIHexma"};
// The anchors the noise makers take on their first frame: her brain, and the lost-item reset.
inline const engine::SceneName kHexmaParent{"Scene", "HexmaParent", "noise makers"};
inline const engine::SceneName kGameController{"Scene", "GameController", "HandObjectFalls, teddyFalls"};
inline const engine::SceneName kSnow{"Scene", "BackYard_Snow", "FPSControllerNEW, EnemyAIHexma", Expect::Some};
// Her newest noise marker, and the one it replaced (destroyed shortly after).
inline const engine::SceneName kMarker{"Scene", "TempNavObjects(Clone)", "noise makers, EnemyAIHexma", Expect::Spawned};
inline const engine::SceneName kOldMarker{"Scene", "TempNavObjects(Clone)Old", "noise makers, EnemyAIHexma", Expect::Spawned};

inline const engine::SceneTag kPlayerTag{"Scene", "Player", "EnemyAIHexma, HexmaSenses, playerCrawl"};
inline const engine::SceneTag kHexmaTag{"Scene", "hexma", "HexmaSenses"};
inline const engine::SceneTag kGolv{"Scene", "golv", "FPSControllerNEW, EnemyAIHexma, noise makers"};
inline const engine::SceneTag kResetFloor{"Scene", "resetfloor", "HandObjectFalls, teddyFalls"};
inline const engine::SceneTag kGrus{"Scene", "grus", "FPSControllerNEW, EnemyAIHexma, noiceObjectFalls"};

}  // namespace hexma::names
