#pragma once
// Blood on the screen: the three overlays of being stuck (bear trap, rat), hit (her blow) and
// bitten (the spider), each shown at full alpha, held, then faded out and switched off.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace hexma {

class playerInBeartrap final : public engine::Behaviour {
    HEXMA_TYPE(playerInBeartrap)
public:
    static constexpr float kHitDelay = 0.8f;    // the hit shows a little after the blow lands
    static constexpr float kHold = 3.0f;        // shown at full alpha before fading
    static constexpr float kFadeSeconds = 0.8f;
    static constexpr float kHiddenBelow = 0.1f;

    engine::Ref<engine::Image> bloodScreen, bloodScreenHit, bloodScreenBiten;
    engine::Ref<engine::SceneObject> bloodScreenTexture, bloodScreenHitTexture, bloodScreenBitenTexture;
    bool bloodON = false, bloodHitON = false, bloodBitenON = false;  // the overlay is fading out

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onFrame() override;

    void playerStuck();  // bear trap, rat bite
    void playerHit();    // her blow during a capture
    void playerBiten();  // the spider's bite
    engine::Sequence stuckTimer();
    engine::Sequence hitTimer();
    engine::Sequence bitenTimer();

private:
    enum Kind { Stuck, Hit, Biten };
    struct Overlay {
        engine::Image* image;
        engine::SceneObject* holder;
        bool* fading;
    };
    Overlay overlay(Kind k);
    void trigger(Kind k);
    engine::Sequence show(Kind k, float delay);
    void fade(Kind k);
};

// A blood image that, once its object is active, fades away and switches its holder off.
class bloodOnScreen final : public engine::Behaviour {
    HEXMA_TYPE(bloodOnScreen)
public:
    static constexpr float kFirstFade = 6.2f, kFrameFade = 1.2f;
    engine::Ref<engine::Image> bloodScreen;
    engine::Ref<engine::SceneObject> bloodScreenOnOff;
    bool bloodON = false;

    void fields(engine::Fields& f) override;
    void onEnable() override;
    void onFrame() override;
};

}  // namespace hexma
