#pragma once
// What the trace's tick shows of the player's harm: frozen or not, his floor, and the alphas of
// the overlays on his screen.
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"

namespace hexma {

class VomitEffectUI;

class HarmTick {
public:
    // Adds `frozen`, `floor` and `overlays` to the tick's player object. The freeze, the blood and
    // the floors live on the game controller; the sick overlay is found once, on the first tick.
    void write(engine::TraceLine& line, engine::SceneObject* gameController);

private:
    bool vomitLooked_ = false;
    engine::Ref<VomitEffectUI> vomit_;
};

}  // namespace hexma
