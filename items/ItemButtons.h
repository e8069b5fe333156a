#pragma once
// The item buttons of the HUD: pick up (a press becomes the hand's request), drop, and lay the
// plank. On the desktop their keys (E / pad A, Q / pad B) click them while they are shown.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Controls.h"

namespace hexma {

// Clicks the button when the action's key went down this frame and the button is offered.
void clickOnKey(engine::Behaviour& self, engine::Button* button, std::string_view action);

class SeeObjects : public engine::Behaviour {
    HEXMA_TYPE(SeeObjects)
public:
    engine::Ref<engine::SceneObject> handHolder;  // carries PickUp
    engine::Ref<engine::Button> btn1;
    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onFirstFrame() override;
    void onFrame() override { clickOnKey(*this, btn1.get(), "PickUp"); }
    void TaskOnClick();
};

class dropObjects : public engine::Behaviour {
    HEXMA_TYPE(dropObjects)
public:
    engine::Ref<engine::SceneObject> gameController;  // carries InventoryController
    engine::Ref<engine::Button> btn1;
    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void onFrame() override { clickOnKey(*this, btn1.get(), "Drop"); }
    void TaskOnClick();
};

class placePlankaHole : public engine::Behaviour {
    HEXMA_TYPE(placePlankaHole)
public:
    engine::Ref<engine::SceneObject> gameController;
    engine::Ref<engine::Button> btn1;
    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void TaskOnClick();
};

}  // namespace hexma
