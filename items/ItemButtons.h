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

class InventoryController;

// A HUD button that acts on the inventory; it registers its click when it is created.
class InventoryButton : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> gameController;  // carries InventoryController
    engine::Ref<engine::Button> btn1;
    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    virtual void TaskOnClick() = 0;

protected:
    InventoryController* inventory() const;
};

// Drops what the hand carries and hides the item names.
class dropObjects : public InventoryButton {
    HEXMA_TYPE(dropObjects)
public:
    void onFrame() override { clickOnKey(*this, btn1.get(), "Drop"); }
    void TaskOnClick() override;
};

// Lays the carried plank over the attic hole.
class placePlankaHole : public InventoryButton {
    HEXMA_TYPE(placePlankaHole)
public:
    void TaskOnClick() override;
};

}  // namespace hexma
