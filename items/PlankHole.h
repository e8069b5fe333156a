#pragma once
// The hole in the attic passage: standing at it with a plank shows the plank's outline and the
// place button; without one, a loose plank somewhere and the hole open, a hint says so once.
// A collider at the hole lets the player through and stops everything else (a dropped plank).
#include "engine/core/SceneObject.h"
#include "utilities/PlankHole.h"

namespace hexma {

class placePlanka final : public PlankHoleState {
    HEXMA_TYPE(placePlanka)
public:
    engine::Ref<engine::SceneObject> gameController, highlightPlanka;
    bool startText = false;  // the plank hint has been given
    engine::Ref<engine::SceneObject> PlaceButton, text;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    // Shows `text` for 3 s after 3 s (nothing starts it yet).
    engine::Sequence textTimer();
    void startTextTimer() { startSequence(textTimer()); }

private:
    void highlight(bool withHint);
};

class plankaHitSpot : public engine::Behaviour {
    HEXMA_TYPE(plankaHitSpot)
public:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace hexma
