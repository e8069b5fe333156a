#pragma once
// Items that fell out of the world come back: the first ones at the well, later ones more and
// more often in the spider cellar.
#include "engine/core/SceneObject.h"
#include "utilities/LostItemReset.h"

namespace hexma {

class LostItemResetManager final : public LostItemReset {
    HEXMA_TYPE(LostItemResetManager)
public:
    using Obj = engine::Ref<engine::SceneObject>;

    Obj objectResetPosWell, objectResetPosSpiderCellar;
    Obj objectResetToWellText, objectResetToSpiderCellarText;
    int freeWellResets = 2;
    float spiderCellarStartChance = 25;
    float spiderCellarChanceIncrease = 10;
    float maxSpiderCellarChance = 75;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;

    void ResetLostItem(engine::SceneObject* item) override;
    void ResetCounter() { resetCount = 0; }

    int resets() const { return resetCount; }
    // Percent chance of the spider cellar for the reset numbered `count` (1 = first).
    float cellarChance(int count) const;

private:
    int resetCount = 0;
};

}  // namespace hexma
