/*
 * Sorts whatever enters the trigger by its tag and runs one reaction for it: player first, then
 * dart, then hexma. Each of these branches ends the rat's rest through runOff() and plays a clip
 * at the rat's position. Objects with other tags change nothing.
 */
#include "player/ratBite.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ByName.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "flow/Achievements.h"
#include "player/BloodOverlays.h"
#include "utilities/Fades.h"
#include "utilities/HouseNames.h"
#include "utilities/LaterSeams.h"

using namespace engine;

namespace hexma {

namespace {
const SceneTag kArrowTag{"Scene", "arrow", "ratBite"};  // a dart
}  // namespace

void ratBite::fields(Fields& f) {
    f("playerAnim", playerAnim, playing("playerHurt"));
    f("noiseobject", noiseobject);
    f("noiseDropPoint", noiseDropPoint);
    f("gameController", gameController, carrying<playerInBeartrap>());
    f("ratController", ratController, optional("the rat's own behaviour comes with the ambient creatures"));
    f("ratNoise", ratNoise);
    f("ratNoise2", ratNoise2);
}

void ratBite::runOff() {
    // ratController is optional, so the pointer passed here can be null.
    later::kRatWaittimer.write(ratController.get(), kRunOff);
}

void ratBite::play(AudioClip* clip) {
    if (clip) playClipAtPoint(clip, object().position());
}

void ratBite::onTriggerEnter(Collider& other) {
    SceneObject& who = other.object();
    const char* by = nullptr;
    if (names::kPlayerTag.on(who)) {
        by = "Player";
        // Each reference is checked on its own, so a missing one skips its own effect and the rest
        // of the bite still happens.
        if (auto* anim = carried<ClipPlayer>(playerAnim)) anim->play("playerHurt");
        if (auto* blood = carried<playerInBeartrap>(gameController)) blood->playerStuck();
        if (Template* noise = noiseobject.get()) {
            const SceneObject* at = noiseDropPoint.get();
            object().engine().spawn(*noise, at ? at->position() : object().position());
        }
        runOff();
        play(ratNoise.get());
    } else if (kArrowTag.on(who)) {
        by = "arrow";
        runOff();
        play(ratNoise2.get());
        // The flag lives in this instance and is not among the fields, so two rats can each report
        // once.
        if (!ratAchievement_) {
            ratAchievement_ = true;
            reportAchievement(kAchievement);
        }
    } else if (names::kHexmaTag.on(who)) {
        by = "hexma";
        runOff();
        play(ratNoise2.get());
    }
    // `by` stays null for an unrecognised object, and then no trace line is written.
    if (by) Trace::line("rat_bite").field("rat", object().tag()).field("by", by).end();
}

}  // namespace hexma
