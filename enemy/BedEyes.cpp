/*
 * Swings a bed camera's view round to hexma, a step each frame, once lookAtHexma is set; until
 * then onFrame does nothing. onFirstFrame looks up the camera and its CameraFollowExample, which
 * onFrame then switches off each frame so that it cannot turn the view back.
 */
#include "enemy/BedEyes.h"

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "utilities/Fades.h"

namespace hexma {

void BedEyesBase::fields(engine::Fields& f) {
    f("lookAtHexma", lookAtHexma);
    f("hexma", hexma);
    f("speed", speed);
    f("playerStop", playerStop, engine::optional("found by its name on the first frame"));
}

void BedEyesBase::methods(engine::Methods& m) { m("faceHexmaBed", &BedEyesBase::faceHexmaBed); }

void BedEyesBase::onFirstFrame() {
    object().setLocalEulerAngles({0, yaw_, 0});
    playerStop = camera_.find();
    playerStopscript = carried<CameraFollowExample>(playerStop);
}

void BedEyesBase::onFrame() {
    if (!lookAtHexma) return;
    faceHexmaBed();
    if (playerStopscript) playerStopscript->setEnabled(false);
}

// The same turn as hers: the view direction swings towards her by at most speed × frame time.
void BedEyesBase::faceHexmaBed() {
    if (!hexma) return;
    engine::SceneObject& me = object();
    const engine::Vec3 to = hexma->position() - me.position();
    // At the very same point there is no direction to turn to.
    if (to.sqrLength() < 1e-12f) return;
    const engine::Vec3 turned = engine::rotateTowards(me.forward(), to, speed * engine::Time::deltaTime(), 0.0f);
    if (turned.sqrLength() < 1e-12f) return;
    me.setRotation(engine::Quat::lookRotation(turned));
}

}  // namespace hexma
