#pragma once
// Later types that several folders reach by name, declared once here (below all of them): the car
// and the pepper spray, and the spray's running time that both the hand and the hiding places cut
// off.
#include "engine/core/ByName.h"

namespace hexma::seam {

inline const engine::LaterType kCarType{"checkTheCar", "PickUp, InventoryController, insideCarButton, EnemyAIHexma"};
inline const engine::LaterType kSprayType{"sprayPepper", "PickUp, HidingPlace"};
inline const engine::FieldByName<float> kSprayTime{"sprayPepper", "sprayTime", "PickUp, HidingPlace"};

}  // namespace hexma::seam
