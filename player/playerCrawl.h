#pragma once
// The crouch button: crouches and stands the player (clips, speeds, head height, sound,
// sprite). On a desktop the "Crouch" action presses it.
#include "engine/core/Behaviour.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"

namespace hexma {

class FPSControllerNEW;

class playerCrawl : public engine::Behaviour {
    HEXMA_TYPE(playerCrawl)
public:
    static constexpr float kCrouchHeadY = 1.672f, kStandHeadY = 1.794f;
    engine::Ref<engine::SceneObject> player, playerHead, hexmaParent, hexma, soundHolder;
    bool PlayerHukarSig = false;  // crouched
    bool playerIsStuck = false;   // a trap holds the player: the pose changes, the speeds do not
    engine::Ref<engine::Sprite> standTexture, crouchTexture;
    engine::Ref<engine::Image> button;
    engine::Ref<engine::Button> btn1;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void onFrame() override;
    void TaskOnClick();
    void standUp();

private:
    FPSControllerNEW* controller() const;
    void crouch();
    void rise();
    void show(engine::Sprite* s);
};

// On trigger volumes where crouching is not offered: hides the crouch button while the player
// is inside.
class hideCrouchButton : public engine::Behaviour {
    HEXMA_TYPE(hideCrouchButton)
public:
    engine::Ref<engine::SceneObject> crouchButton;
    void fields(engine::Fields& f) override { f("crouchButton", crouchButton); }
    void onTriggerEnter(engine::Collider& c) override;
    void onTriggerExit(engine::Collider& c) override;
};

}  // namespace hexma
