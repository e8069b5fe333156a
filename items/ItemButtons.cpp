/*
 * Connects the HUD's item buttons to the game. A key press goes through clickOnKey to the button's
 * click, whose handler runs TaskOnClick; that either sets a request on the hand or calls the
 * inventory.
 */
#include "items/ItemButtons.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "items/InventoryController.h"
#include "items/PickUp.h"
#include "utilities/Fades.h"

namespace hexma {

void clickOnKey(engine::Behaviour& self, engine::Button* button, std::string_view action) {
    auto* in = self.object().engine().findService<engine::InputState>();
    // Clicking the button, rather than calling the action, lets key and pointer share one path.
    if (in && button && in->keyPressed(action) && button->isInteractable()) button->click();
}

void SeeObjects::fields(engine::Fields& f) {
    f("handHolder", handHolder, engine::carrying<PickUp>());
    f("btn1", btn1);
}

void SeeObjects::methods(engine::Methods& m) { m("TaskOnClick", &SeeObjects::TaskOnClick); }

void SeeObjects::onFirstFrame() {
    if (btn1) btn1->addClickHandler([this] { TaskOnClick(); });
}

void SeeObjects::TaskOnClick() {
    // Only leaves a request; the pickup itself is up to the hand.
    if (auto* hand = carried<PickUp>(handHolder)) hand->pickUp = true;
}

void InventoryButton::fields(engine::Fields& f) {
    f("gameController", gameController, engine::carrying<InventoryController>());
    f("btn1", btn1);
}

void InventoryButton::methods(engine::Methods& m) { m("TaskOnClick", &InventoryButton::TaskOnClick); }

void InventoryButton::onCreate() {
    if (btn1) btn1->addClickHandler([this] { TaskOnClick(); });
}

InventoryController* InventoryButton::inventory() const { return carried<InventoryController>(gameController); }

void dropObjects::TaskOnClick() {
    if (auto* inv = inventory()) {
        // Drop first, then clear the names and the pickup button, even when nothing was carried.
        inv->CheckInventory();
        inv->NoObjectText();
    }
}

void placePlankaHole::TaskOnClick() {
    if (auto* inv = inventory()) inv->placePlankaHole();
}

}  // namespace hexma
