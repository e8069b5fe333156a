#pragma once
// A state machine over clips: named states, bool/float/trigger parameters, transitions on
// them, playing a state by name, and a look-at pass for humanoid rigs.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Clip.h"
#include "engine/core/Component.h"

namespace engine {

class AnimSystem;
namespace detail { class ClipMixer; }

class StateAnimator final : public Component {
    HEXMA_TYPE(StateAnimator)
public:
    StateAnimator();
    ~StateAnimator() override;

    Ref<AnimatorController> controller;   // states, parameters and transitions
    std::vector<Ref<AnimationClip>> clips;  // the clips the states name
    float speed = 1;                      // multiplies every state's speed
    // Rig bones for the look-at pass, found by name below this object. A rig with a head is humanoid.
    std::string headBone, bodyBone;
    std::vector<std::string> eyeBones;

    void fields(Fields& f) override {
        f("controller", controller);
        f("clips", clips);
        f("speed", speed);
        f("headBone", headBone);
        f("bodyBone", bodyBone);
        f("eyeBones", eyeBones);
    }

    // Switches to the state (cross-fading over `fade` seconds). The current state continues;
    // a once-state that has ended starts again. Unknown names do nothing.
    bool play(std::string_view state, float fade = 0);
    const std::string& currentState() const;  // "" before the first pass with a controller
    bool isInState(std::string_view state) const { return currentState() == state; }
    float stateTime() const;                  // seconds into the current state's clip

    // Parameters; unknown names are ignored (reads give false / 0).
    void setBool(std::string_view name, bool v);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name);    // stays set until a transition uses it
    void resetTrigger(std::string_view name);

    // The look-at pass. Weights persist until changed: overall weight, then how much the body,
    // head and eyes follow (0..1 each) and the clamp (0 = free, 1 = no turn; the turn limit is
    // (1 - clamp) x 180 degrees).
    bool isHumanoid() const;
    void setLookAtPosition(Vec3 p) { lookAtPos_ = p; }
    void setLookAtWeight(float weight, float body = 0, float head = 1, float eyes = 0, float clamp = 0.5f);
    float lookAtWeight() const { return lookWeight_; }

    // Engine-internal passes.
    void advance(float dt);
    void restorePose();
    void applyLookAt();

protected:
    void onAttached() override;
    void onWorldEnter() override;
    void onDetached() override;

private:
    struct Param { std::string name; ParamType type; float value; };
    struct Bone { Ref<SceneObject> obj; Quat base, applied; bool turned = false; };
    std::unique_ptr<detail::ClipMixer> mixer_;
    AnimSystem* system_ = nullptr;
    const AnimatorController* built_ = nullptr;  // the controller the tables below were made from
    std::vector<int> stateSlot_;                 // mixer slot per state (-1: clip missing)
    std::vector<Param> params_;
    int current_ = -1;
    Vec3 lookAtPos_;
    float lookWeight_ = 0, lookBody_ = 0, lookHead_ = 1, lookEyes_ = 0, lookClamp_ = 0.5f;
    mutable Bone head_, body_;  // found by name on first use
    mutable std::vector<Bone> eyes_;
    mutable bool bonesFound_ = false;

    void build();
    void findBones() const;
    int stateIndex(std::string_view name) const;
    Param* param(std::string_view name);
    const Param* param(std::string_view name) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    void runTransitions();
    void updateSpeeds();
    void turnBone(Bone& b, float w, float maxAngle);
};

}  // namespace engine
