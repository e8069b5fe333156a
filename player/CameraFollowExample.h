#pragma once
// The look control: the look pad (or the mouse and right stick on a desktop) turns the player
// left and right and pitches the head up and down, at speeds from the look sensitivity.
#include "engine/core/Behaviour.h"
#include "engine/ui/Controls.h"
#include "player/Sensitivity.h"

namespace hexma {

class CameraFollowExample : public engine::Behaviour {
    HEXMA_TYPE(CameraFollowExample)
public:
    static constexpr const char* kLookPadName = "LookPad";
    static constexpr float kMaxPitch = 80.0f;

    engine::Ref<engine::SceneObject> lookPadHolder;
    engine::Ref<engine::TouchPad> RotateJoystick;
    float PitchSpeed = 10, YawSpeed = 10;
    engine::Ref<engine::SceneObject> player, playerHead;
    float Pitch = 0, yaw = 0;
    bool touching = false, test = false;
    float rotationx = 0;  // current pitch in degrees
    engine::Ref<engine::SceneObject> _transformCache, _parentTransformCache;
    engine::Ref<engine::SceneObject> playerActive;  // pitching only while it is active
    engine::Ref<engine::SceneObject> senseHolder;
    engine::Ref<saveSensitivityData> SensData;

    void fields(engine::Fields& f) override;
    void onFirstFrame() override;
    void onFrame() override;
};

}  // namespace hexma
