/*
 * Chooses and plays a footstep sound for every step() call and runs the head-bob clip. The surface
 * flags select a list of clips, groundMaterial may replace that list, and a random entry is played
 * at a point in the world. walk() and stopwalk() share bobClip(), so the day flags and the stored
 * limping option decide which animation they start or stop.
 */
#include "player/Footsteps.h"


#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Store.h"
#include "utilities/Fades.h"
#include "utilities/SettingsKeys.h"

using namespace engine;

namespace hexma {

void Footsteps::fields(Fields& f) {
    f("footstepConcrete", footstepConcrete);
    f("footstepConcreteSticky", footstepConcreteSticky);
    f("footstepGrus", footstepGrus);
    f("footstepWater", footstepWater);
    f("footstepSnow", footstepSnow);
    f("footstepWood", footstepWood);
    f("footstepCarpet", footstepCarpet);
    f("footstepStone", footstepStone);
    f("footstepGrass", footstepGrass);
    f("isWalking", isWalking);
    f("walkFloor", walkFloor);
    f("walkGrus", walkGrus);
    f("walkWater", walkWater);
    f("walkSnow", walkSnow);
    f("headBob", headBob, engine::carrying("ClipPlayer"));
    f("day2", day2);
    f("day3", day3);
    f("playerCrouching", playerCrouching);
    f("soundPosition", soundPosition);
    f("volume", volume);
    f("pitch", pitch);
}

void Footsteps::methods(Methods& m) {
    m("walk", &Footsteps::walk);
    m("stopwalk", &Footsteps::stopwalk);
    m("step", &Footsteps::step);
}

void Footsteps::setSurface(Surface s) {
    walkFloor = s == Surface::Floor;
    walkGrus = s == Surface::Grus;
    walkWater = s == Surface::Water;
    walkSnow = s == Surface::Snow;
}

// The option is read from the Store on every call, so a change shows at the next walk(). If both
// day flags are set, day2 wins.
std::string_view Footsteps::bobClip() const {
    bool limp = Store::read(keys::limpingOnOff) == 1;
    if (limp && day2) return "HeadBobAnimation2";
    if (limp && day3) return "HeadBobAnimation3";
    return "HeadBobAnimation";
}

void Footsteps::walk() {
    ClipPlayer* anim = carried<ClipPlayer>(headBob);
    // While the hurt clip plays, the bob is neither started nor stopped, so walking cannot disturb
    // it.
    if (!anim || anim->isPlaying("playerHurt")) return;
    if (isWalking) anim->play(bobClip());
    else anim->stop(bobClip());
}

void Footsteps::stopwalk() {
    if (auto* src = object().getComponent<AudioSource>()) src->stop();
    if (ClipPlayer* anim = carried<ClipPlayer>(headBob)) anim->stop(bobClip());
}

// Names must match exactly. nullptr means no override, and step() then keeps the list chosen by
// the surface flags.
const std::vector<Ref<AudioClip>>* Footsteps::materialSet() const {
    if (groundMaterial == "wood") return &footstepWood;
    if (groundMaterial == "carpet") return &footstepCarpet;
    if (groundMaterial == "stone") return &footstepStone;
    if (groundMaterial == "grass") return &footstepGrass;
    return nullptr;
}

void Footsteps::step() {
    const std::vector<Ref<AudioClip>>* set = nullptr;
    float vol = volume;
    if (walkFloor) {
        if (Store::read(keys::NightMareOnOff) == 1) {
            set = &footstepConcreteSticky;
        } else {
            set = &footstepConcrete;
            // Plain floor plays at a fifth: volume 1.0 gives 0.2. The reduced value stays in force
            // when a material list replaces the clips below, so wood on a Floor surface also plays
            // at 0.2.
            vol = volume / 5.0f;
        }
    } else if (walkGrus) {
        set = &footstepGrus;
    } else if (walkWater) {
        set = &footstepWater;
    } else if (walkSnow) {
        set = &footstepSnow;
    }
    if (!(walkFloor && Store::read(keys::NightMareOnOff) == 1))
        if (const auto* byMaterial = materialSet(); byMaterial && !byMaterial->empty()) set = byMaterial;
    // With no flag set and no usable material the step is silent; this also keeps a size of zero
    // away from the random pick.
    if (!set || set->empty()) return;
    const Ref<AudioClip>& pick = (*set)[static_cast<size_t>(Random::variant(static_cast<int>(set->size())))];
    Vec3 at = soundPosition ? soundPosition->position() : object().position();
    if (pick) playClipAtPoint(pick.get(), at, vol, &object());
}

}  // namespace hexma
