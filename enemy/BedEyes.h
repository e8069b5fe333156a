#pragma once
// The player's view from under a bed: once she has found him, it turns to her face and the
// player can no longer look away. One behaviour per bed, differing in the camera and its yaw.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneNames.h"
#include "engine/core/SceneObject.h"
#include "player/CameraFollowExample.h"

namespace hexma {

class BedEyesBase : public engine::Behaviour {
public:
    bool lookAtHexma = false;
    engine::Ref<engine::SceneObject> hexma;   // whose position the view turns to
    float speed = 1;                          // radians per second
    engine::Ref<engine::SceneObject> playerStop;  // the under-bed camera found by name
    engine::Ref<CameraFollowExample> playerStopscript;  // its swipe-look behaviour
    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onFirstFrame() override;
    void onFrame() override;
    void faceHexmaBed();  // one turn step towards her

protected:
    BedEyesBase(const engine::SceneName& camera, float yaw) : camera_(camera), yaw_(yaw) {}

private:
    const engine::SceneName& camera_;
    float yaw_;
};

class bedEyes : public BedEyesBase {
    HEXMA_TYPE(bedEyes)
public:
    bedEyes() : BedEyesBase(kCamera, -90) {}
    static inline const engine::SceneName kCamera{"Scene", "BedCam1", "bedEyes"};
};
class bedEyes2 : public BedEyesBase {
    HEXMA_TYPE(bedEyes2)
public:
    bedEyes2() : BedEyesBase(kCamera, -90) {}
    static inline const engine::SceneName kCamera{"Scene", "BedCam2", "bedEyes2"};
};
class bedEyes3 : public BedEyesBase {
    HEXMA_TYPE(bedEyes3)
public:
    bedEyes3() : BedEyesBase(kCamera, 270) {}
    static inline const engine::SceneName kCamera{"Scene", "BedCam3", "bedEyes3"};
};

}  // namespace hexma
