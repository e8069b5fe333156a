#include "player/CameraFollowExample.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneNames.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace hexma {

namespace {
const SceneName kLookPad{"Scene", CameraFollowExample::kLookPadName, "CameraFollowExample"};
}  // namespace

void CameraFollowExample::fields(Fields& f) {
    f("lookPadHolder", lookPadHolder, engine::optional("found by its name on the first frame"));
    f("PitchSpeed", PitchSpeed);
    f("YawSpeed", YawSpeed);
    f("player", player);
    // The views inside the beds, coffins and the car turn as one object and never pitch: there is
    // no head above them to tilt, and no room under a bed or a lid to look up or down.
    f("playerHead", playerHead, engine::optional("a hiding place's view has no head to pitch"));
    f("playerActive", playerActive, engine::optional("the hiding places' views never pitch"));
    f("senseHolder", senseHolder, engine::optional("the holder is found in the scene without it"));
}

void CameraFollowExample::onFirstFrame() {
    if (!lookPadHolder) lookPadHolder = kLookPad.find();
    if (lookPadHolder) RotateJoystick = lookPadHolder->getComponent<TouchPad>();
    if (senseHolder) SensData = senseHolder->getComponent<saveSensitivityData>();
    if (!SensData) SensData = object().engine().findObjectOfType<saveSensitivityData>();
    if (SensData) {
        PitchSpeed = SensData->sliderValue * 0.5f;
        YawSpeed = SensData->sliderValue;
    }
    _transformCache = &object();
    _parentTransformCache = object().parent();
}

void CameraFollowExample::onFrame() {
    // Pitch follows last frame's turning speed; both come from the live sensitivity.
    PitchSpeed = (playerActive && playerActive->activeInHierarchy()) ? YawSpeed * 0.5f : 0.0f;
    if (SensData) YawSpeed = SensData->sliderValue;
    TouchPad* pad = RotateJoystick.get();
    if (!pad) return;
    float h = pad->axis("Horizontal"), v = pad->axis("Vertical");
    if (h == 0 && v == 0) {
        // Desktop: mouse motion or the right stick, already a unit direction per frame.
        if (auto* in = object().engine().findService<InputState>()) {
            h = in->axis("LookHorizontal");
            v = in->axis("LookVertical");
        }
    }
    float dt = Time::deltaTime();
    rotationx += v * PitchSpeed * 5.0f * dt;
    if (player) player->rotate(Vec3::up(), h * YawSpeed * 5.0f * dt, Space::World);
    rotationx = clampf(rotationx, -kMaxPitch, kMaxPitch);
    if (playerHead) {
        float y = playerHead->localEulerAngles().y;
        playerHead->setLocalEulerAngles({-rotationx, 0, y});
    }
}

}  // namespace hexma
