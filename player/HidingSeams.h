#pragma once
// What the hiding places reach by name because its subsystem is not built yet: the car's engine
// and the mother spider. Each is declared once (the lint checks
// them; a miss warns once).
#include "engine/core/ByName.h"
#include "utilities/LaterSeams.h"
#include "utilities/SharedSeams.h"

namespace hexma::seam {

// The car: whether its engine runs and whether it rolls.
inline const engine::FieldByName<bool> kCarEngineOn{"checkTheCar", "engineOn", "insideCarButton"};
inline const engine::FieldByName<bool> kCarMoving{"checkTheCar", "carMoving", "EnemyAIHexma"};

// The mother spider's hiding-spot flag, declared with the other folders' uses of her.
inline const engine::FieldByName<bool>& kPlayerInHidingSpot = later::kMomInHidingSpot;

}  // namespace hexma::seam
