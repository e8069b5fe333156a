/*
 * Plays the Hexma's one-shot footsteps and her laughs. A step checks the difficulty, lets two
 * ground flags choose a clip list, and draws one clip from it at random. The opening laugh draws
 * through the same picker but becomes the source's own clip, while the cackle is played at the
 * object's position without using that source.
 */
#include "enemy/HexmaFootstep.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Store.h"
#include "utilities/SettingsKeys.h"

namespace hexma {

namespace {
// An empty list returns null before a random index is asked for, so both callers test the result
// before playing.
engine::AudioClip* pickClip(const std::vector<engine::Ref<engine::AudioClip>>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(engine::Random::variant(static_cast<int>(list.size())))].get();
}
}  // namespace

void HexmaFootstep::fields(engine::Fields& f) {
    f("footstepHexma", footstepHexma);
    f("footstepGrusHexma", footstepGrusHexma);
    f("footstepSnowHexma", footstepSnowHexma);
    f("walkGrus", walkGrus);
    f("walkSnow", walkSnow);
    f("pitch", pitch);
}

void HexmaFootstep::methods(engine::Methods& m) { m("step", &HexmaFootstep::step); }

const std::vector<engine::Ref<engine::AudioClip>>* HexmaFootstep::currentList() const {
    // Must stay above the single-flag tests: below them, both flags set would return the gravel
    // list instead of silence.
    if (walkGrus && walkSnow) return nullptr;
    if (walkGrus) return &footstepGrusHexma;
    if (walkSnow) return &footstepSnowHexma;
    return &footstepHexma;
}

void HexmaFootstep::step() {
    if (engine::Store::read(keys::DiffData) == 4) return;
    auto* src = object().getComponent<engine::AudioSource>();
    const auto* list = currentList();
    if (!src || !list) return;
    // Written on each step, so a changed `pitch` is heard from the next footstep on.
    src->setPitch(pitch);
    if (engine::AudioClip* c = pickClip(*list)) src->playOneShot(c);
}

void HexmaSounds::methods(engine::Methods& m) {
    m("startHexmaSound", &HexmaSounds::startHexmaSound);
    m("hexmaSkrattar", &HexmaSounds::hexmaSkrattar);
}

void HexmaSounds::startHexmaSound() {
    auto* src = object().getComponent<engine::AudioSource>();
    engine::AudioClip* c = pickClip(Glaugh);
    if (!src || !c) return;
    src->setClip(c);
    src->play();
}

void HexmaSounds::hexmaSkrattar() {
    if (skratt) engine::playClipAtPoint(skratt.get(), object().position(), 1.0f, &object());
}

}  // namespace hexma
