#pragma once
// Later types that several folders reach by name, declared once here (below all of them): the car.
#include "engine/core/ByName.h"

namespace hexma::seam {

inline const engine::LaterType kCarType{"checkTheCar", "PickUp, InventoryController, insideCarButton, EnemyAIHexma"};

}  // namespace hexma::seam
