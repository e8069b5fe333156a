/*
 * Switches the player between standing and crouching, with `PlayerHukarSig` as the state: true
 * means crouched. Button clicks and the crouch key both lead to TaskOnClick, which calls crouch or
 * rise. Those two mirror each other across clip, speeds, head height, sound and button picture, so
 * a change to one usually needs its counterpart in the other.
 */
#include "player/playerCrawl.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "player/FPSControllerNEW.h"
#include "themes_audio/soundEffects.h"
#include "utilities/Fades.h"
#include "utilities/FieldRules.h"
#include "utilities/HouseNames.h"
#include "utilities/LaterSeams.h"

using namespace engine;

namespace hexma {

void playerCrawl::fields(Fields& f) {
    f("player", player, engine::carrying<FPSControllerNEW>().playing("PlayerHukarSig|PlayerReserSig"));
    f("playerHead", playerHead);
    f("hexmaParent", hexmaParent);
    f("hexma", hexma, engine::optional("not used by the crouch"));
    f("soundHolder", soundHolder, engine::carrying<soundEffects>());
    f("PlayerHukarSig", PlayerHukarSig);
    f("playerIsStuck", playerIsStuck);
    f("standTexture", standTexture);
    f("crouchTexture", crouchTexture);
    f("button", button);
    f("btn1", btn1);
}

void playerCrawl::methods(Methods& m) {
    m("TaskOnClick", &playerCrawl::TaskOnClick);
    m("standUp", &playerCrawl::standUp);
}

void playerCrawl::onCreate() {
    if (btn1) btn1->addClickHandler([this] { TaskOnClick(); });
}

void playerCrawl::onFrame() {
    // The desktop's crouch key stands for a press, only while the button is offered.
    auto* in = object().engine().findService<InputState>();
    if (!in || !in->keyPressed("Crouch")) return;
    if (btn1) {
        // Going through the button runs the handler added in onCreate, so the key toggles once,
        // and a button that is not interactable blocks the key as well.
        if (btn1->isInteractable()) btn1->click();
    } else if (object().activeInHierarchy()) {
        TaskOnClick();
    }
}

FPSControllerNEW* playerCrawl::controller() const {
    return carried<FPSControllerNEW>(player);
}

void playerCrawl::TaskOnClick() {
    if (PlayerHukarSig) rise();
    else crouch();
}

void playerCrawl::standUp() {
    // Unlike TaskOnClick this never crouches: called on a standing player it does nothing.
    if (PlayerHukarSig) rise();
}

void playerCrawl::crouch() {
    if (player)
        if (auto* anim = player->getComponent<ClipPlayer>()) anim->play("PlayerHukarSig");
    FPSControllerNEW* c = controller();
    // While `playerIsStuck` is set the speeds and the controller's crouch flag stay as they are,
    // so changing stance cannot give movement back. The head, sound and picture still change.
    if (c && !playerIsStuck) {
        c->setSpeeds(2.5f, 2.5f, 2.5f);
        // PlayerFreeze reads this flag on a thaw to choose between crouching and standing speeds,
        // so it has to change together with them.
        c->playerCrouch = true;
    }
    if (playerHead) playerHead->setLocalPosition({0, kCrouchHeadY, 0});
    PlayerHukarSig = true;
    if (auto* bank = carried<soundEffects>(soundHolder)) bank->hukarSig();
    show(crouchTexture.get());
}

void playerCrawl::rise() {
    if (player)
        if (auto* anim = player->getComponent<ClipPlayer>()) anim->play("PlayerReserSig");
    FPSControllerNEW* c = controller();
    if (c && !playerIsStuck) {
        c->setSpeeds(6, 5, 6);
        c->playerCrouch = false;
    }
    if (playerHead) playerHead->setLocalPosition({0, kStandHeadY, 0});
    PlayerHukarSig = false;
    if (auto* bank = carried<soundEffects>(soundHolder)) bank->standUp();
    show(standTexture.get());
}

void playerCrawl::show(Sprite* s) {
    // With no sprite given the button keeps its present picture and does not go blank.
    if (button && s) button->sprite = s;
}

void hideCrouchButton::onTriggerEnter(Collider& c) {
    if (names::kPlayerTag.on(c.object()) && crouchButton) crouchButton->setActive(false);
}

void hideCrouchButton::onTriggerExit(Collider& c) {
    if (names::kPlayerTag.on(c.object()) && crouchButton) crouchButton->setActive(true);
}

}  // namespace hexma
