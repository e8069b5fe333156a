#pragma once
// Turns a head towards a target after the clips are sampled, blended by a weight.
// The head turns only while the component is enabled and `lookAtActive` is set.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class AnimSystem;
class SceneObject;

class HeadLookAt final : public Component {
    HEXMA_TYPE(HeadLookAt)
public:
    Ref<SceneObject> target;           // what to look at
    Ref<SceneObject> head;             // the bone to turn; empty = this object
    float weight = 1;                  // written freely by game code; applied clamped to 0..1
    bool lookAtActive = true;          // the game's "look-at on / off" switch
    float maxAngle = 70;               // degrees the head may turn away from its animated pose
    Vec3 forwardAxis = Vec3::forward();  // the head's facing direction in its own space

    void fields(Fields& f) override {
        f("target", target, optional("often given at run time by the behaviour that drives the look"));
        f("head", head, optional("empty turns this object"));
        f("weight", weight);
        f("lookAtActive", lookAtActive);
        f("maxAngle", maxAngle);
        f("forwardAxis", forwardAxis);
    }

    // Engine-internal: undo last frame's turn on an unanimated head, then turn it again.
    void restorePose();
    void apply();

protected:
    void onAttached() override;
    void onDetached() override;

private:
    AnimSystem* system_ = nullptr;
    Ref<SceneObject> turned_;  // the head turned last frame
    Quat baseLocal_, appliedLocal_;
};

}  // namespace engine
