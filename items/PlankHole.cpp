/*
 * Turns the player's contact with the hole's trigger into the plank outline, the place button and
 * the inventory's plankaHighlighted flag. Entering and staying run the same inventory check, so a
 * plank picked up inside the trigger shows at the next stay call, and leaving switches the display
 * off. A second behaviour decides by tag whether its own solid colliders stop what enters.
 */
#include "items/PlankHole.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "items/InventoryController.h"
#include "items/ItemSeams.h"
#include "utilities/Fades.h"
#include "utilities/HouseNames.h"

namespace hexma {

void placePlanka::fields(engine::Fields& f) {
    f("gameController", gameController, engine::carrying<InventoryController>());
    f("highlightPlanka", highlightPlanka);
    f("holeOpen", holeOpen);
    f("startText", startText);
    f("PlaceButton", PlaceButton);
    f("text", text);
}

void placePlanka::methods(engine::Methods& m) {
    m("textTimer", &placePlanka::startTextTimer);
}

void placePlanka::onTriggerEnter(engine::Collider& other) {
    // Only entering may give the hint; the stay call passes false.
    if (names::kPlayerTag.on(other.object())) highlight(true);
}

void placePlanka::onTriggerStay(engine::Collider& other) {
    if (names::kPlayerTag.on(other.object())) highlight(false);
}

void placePlanka::onTriggerExit(engine::Collider& other) {
    if (!names::kPlayerTag.on(other.object())) return;
    setActive(highlightPlanka.get(), false);
    if (auto* inv = carried<InventoryController>(gameController)) inv->plankaHighlighted = false;
    setActive(PlaceButton.get(), false);
}

void placePlanka::highlight(bool withHint) {
    auto* inv = carried<InventoryController>(gameController);
    if (!inv) return;
    if (inv->has(Item::planka)) {
        setActive(highlightPlanka.get(), true);
        inv->plankaHighlighted = true;
        setActive(PlaceButton.get(), true);
        return;
    }
    setActive(highlightPlanka.get(), false);
    inv->plankaHighlighted = false;
    // The hint once per game, while a loose plank lies somewhere and the hole is open.
    // Asking whether one lies out is no miss: usually none does.
    if (withHint && holeOpen && !startText && object().engine().findWithTag(seam::kLoosePlank.tag())) {
        // The cheap tests stand before the tag search, so once this is set later entries no longer
        // search the scene.
        startText = true;
        inv->PlanktextTimer();
    }
}

engine::Sequence placePlanka::textTimer() {
    co_await wait(3.0f);
    setActive(text.get(), true);
    co_await wait(3.0f);
    setActive(text.get(), false);
}

// Trigger colliders are skipped because they stop nothing. The last argument is true for the
// player and false for everything else, set separately for each pair of colliders.
void plankaHitSpot::onTriggerEnter(engine::Collider& other) {
    // This object's solid collider: the player passes it, everything else is stopped.
    for (auto* own : object().getComponents<engine::Collider>())
        if (!own->isTrigger()) engine::Physics::ignoreCollision(*own, other, names::kPlayerTag.on(other.object()));
}

}  // namespace hexma
