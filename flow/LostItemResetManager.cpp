/*
 * Brings an item that fell out of the world back to the well or the spider cellar. ResetLostItem
 * counts the reset, asks cellarChance for the odds of that count, draws, then moves the item and
 * shows the matching text. The count lives in this object and grows until ResetCounter sets it
 * back to zero.
 */
#include "flow/LostItemResetManager.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/physics/Rigidbody.h"
#include "utilities/Fades.h"
#include "utilities/FieldRules.h"

namespace hexma {

void LostItemResetManager::fields(engine::Fields& f) {
    f("objectResetPosWell", objectResetPosWell);
    f("objectResetPosSpiderCellar", objectResetPosSpiderCellar);
    f("objectResetToWellText", objectResetToWellText, kLater);
    f("objectResetToSpiderCellarText", objectResetToSpiderCellarText, kLater);
    f("freeWellResets", freeWellResets);
    f("spiderCellarStartChance", spiderCellarStartChance);
    f("spiderCellarChanceIncrease", spiderCellarChanceIncrease);
    f("maxSpiderCellarChance", maxSpiderCellarChance);
}

void LostItemResetManager::methods(engine::Methods& m) {
    m("ResetCounter", &LostItemResetManager::ResetCounter);
}

float LostItemResetManager::cellarChance(int count) const {
    // With the default fields, resets 1 and 2 give 0, reset 3 gives 25, reset 4 gives 35, and from
    // reset 8 on the result stays at 75.
    if (count <= freeWellResets) return 0;
    const float c = spiderCellarStartChance + spiderCellarChanceIncrease * static_cast<float>(count - 1 - freeWellResets);
    // A negative maximum is raised to 0 first, because std::clamp needs its upper bound not below
    // its lower one.
    return std::clamp(c, 0.0f, std::max(0.0f, maxSpiderCellarChance));
}

void LostItemResetManager::ResetLostItem(engine::SceneObject* item) {
    if (!item) return;
    ++resetCount;
    bool cellar = false;
    if (resetCount > freeWellResets) {
        const float chance = cellarChance(resetCount);
        // A winning draw still falls back to the well when no cellar position is set.
        cellar = engine::Random::range(0.0f, 100.0f) < chance && objectResetPosSpiderCellar;
    }
    engine::SceneObject* to = cellar ? objectResetPosSpiderCellar.get() : objectResetPosWell.get();
    if (!to) return;
    item->setPosition(to->position());
    // A falling item arrives at rest.
    if (auto* body = item->getComponent<engine::Rigidbody>()) {
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
    }
    setActive((cellar ? objectResetToSpiderCellarText : objectResetToWellText).get(), true);
    engine::Trace::line("item_reset").field("item", item->name()).field("to", cellar ? "spiderCellar" : "well").end();
}

}  // namespace hexma
