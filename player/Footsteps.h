#pragma once
// Footstep sounds by the surface under the feet, and the head-bob that turns into a limp.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace hexma {

class Footsteps : public engine::Behaviour {
    HEXMA_TYPE(Footsteps)
public:
    std::vector<engine::Ref<engine::AudioClip>> footstepConcrete, footstepConcreteSticky, footstepGrus, footstepWater,
        footstepSnow;
    // Steps by what the ground is made of (its collider's material); a material without a list,
    // or none, falls back to the lists above. The nightmare's sticky floors win over them.
    std::vector<engine::Ref<engine::AudioClip>> footstepWood, footstepCarpet, footstepStone, footstepGrass;
    std::string groundMaterial;  // set by the controller's ground ray
    bool isWalking = false, walkFloor = false, walkGrus = false, walkWater = false, walkSnow = false;
    engine::Ref<engine::SceneObject> headBob;
    bool day2 = false, day3 = false;  // limp level 1 and 2
    bool playerCrouching = false;
    engine::Ref<engine::SceneObject> soundPosition;
    float volume = 1.0f, pitch = 1.0f;

    enum class Surface { Floor, Grus, Water, Snow };
    // Exactly one surface flag on, the others off.
    void setSurface(Surface s);

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void walk();
    void stopwalk();
    void step();
    // The head-bob clip for the limp level; the limp shows only with the limping option on.
    std::string_view bobClip() const;

private:
    const std::vector<engine::Ref<engine::AudioClip>>* materialSet() const;
};

}  // namespace hexma
