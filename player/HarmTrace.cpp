/*
 * Writes the player's harm into a trace line: the freeze flag, his floor and the opacity of five
 * overlays. Components on the game controller are fetched anew on every call, while the vomit
 * overlay is looked up once and kept. A missing floor or image is written as null, but a missing
 * freeze component reads as not frozen.
 */
#include "player/HarmTrace.h"

#include <cstdio>

#include "engine/core/SceneNames.h"
#include "flow/hexmaRestart.h"
#include "player/BloodOverlays.h"
#include "player/PlayerFloors.h"
#include "player/PlayerFreeze.h"
#include "player/VomitEffectUI.h"

using namespace engine;

namespace hexma {

namespace {
const SceneName kVomitOverlay{"Scene", "vomitOverlay", "FPSControllerNEW (trace)"};

void alpha(TraceLine& line, const char* key, const Ref<Image>& image) {
    if (!image) {
        line.null(key);
        return;
    }
    // Two decimals keep the line short: an alpha of 0.456 is written as 0.46.
    char tmp[16];
    std::snprintf(tmp, sizeof tmp, "%.2f", image->alpha());
    line.raw(key, tmp);
}
}  // namespace

void HarmTick::write(TraceLine& line, SceneObject* gameController) {
    // The flag is set before the search, so a miss is remembered too and the scene is not searched
    // again on later ticks.
    if (!vomitLooked_) {
        vomitLooked_ = true;
        if (SceneObject* o = kVomitOverlay.present() ? kVomitOverlay.find() : nullptr) vomit_ = o->getComponent<VomitEffectUI>();
    }
    const PlayerFreeze* freeze = gameController ? gameController->getComponent<PlayerFreeze>() : nullptr;
    const playerInBeartrap* blood = gameController ? gameController->getComponent<playerInBeartrap>() : nullptr;
    const hexmaRestart* restart = gameController ? gameController->getComponent<hexmaRestart>() : nullptr;
    line.field("frozen", freeze && freeze->playerStuckTimer);
    if (const char* floor = restart ? currentFloor(*restart) : nullptr) line.field("floor", floor);
    else line.null("floor");
    line.object("overlays");
    alpha(line, "FreezeScreen", freeze ? freeze->FreezeScreen : Ref<Image>{});
    alpha(line, "bloodScreen", blood ? blood->bloodScreen : Ref<Image>{});
    alpha(line, "bloodScreenHit", blood ? blood->bloodScreenHit : Ref<Image>{});
    alpha(line, "bloodScreenBiten", blood ? blood->bloodScreenBiten : Ref<Image>{});
    alpha(line, "vomit", vomit_ ? vomit_->overlayImage : Ref<Image>{});
    line.close();
}

}  // namespace hexma
