/*
 * Runs what follows when the Hexma is knocked out, and the triggers that cause it. The trigger
 * classes check the tag of what touched them and then set flags on her `EnemyAIHexma`; they do not
 * move or animate her themselves. The bodies and the statue work from sequences started on their
 * first frame: they wait, fade or break, start a countdown on the game controller's
 * `hexmaRestart`, and only then destroy themselves. `hexmaRestart` is therefore the one link from
 * a vanished body to her return.
 */
#include "enemy/HexmaReactions.h"

#include <algorithm>

#include "enemy/EnemyAIHexma.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneNames.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/Store.h"
#include "flow/Achievements.h"
#include "flow/hexmaRestart.h"
#include "player/BloodOverlays.h"
#include "utilities/Fades.h"
#include "utilities/FieldRules.h"
#include "utilities/HouseNames.h"
#include "utilities/SettingsKeys.h"
#include "utilities/WeaponStates.h"

namespace hexma {

using engine::SceneObject;

namespace {
using Expect = engine::SceneName::Expect;
const engine::SceneTag kWater{"Scene", "water", "RagdollTrigger", Expect::Later};
const engine::SceneName kPlankaVind[] = {{"Scene", "PlankaVind", "stopHexma"},
                                         {"Scene", "PlankaVind2", "stopHexma"},
                                         {"Scene", "PlankaVind3", "stopHexma"}};
constexpr const char* kTransparentShader = "Legacy Shaders/Transparent/VertexLit";
constexpr float kExtremeWait = 15;

// Extreme keeps the bodies lying longer; every other difficulty uses the template's wait.
float lyingSeconds(float fadeStartTime) {
    // The longer wait replaces the template's value and is not added to it: with a `fadeStartTime`
    // of 10 the result is 15, and with 20 it is still 15.
    return engine::Store::read(keys::DiffData) == 3 ? kExtremeWait : fadeStartTime;
}

void playAt(const engine::Ref<engine::AudioClip>& clip, const SceneObject& where) {
    if (clip) engine::playClipAtPoint(clip.get(), where.position(), 1.0f, &where);
}

hexmaRestart* restartOf(const engine::Ref<SceneObject>& gameController) { return carried<hexmaRestart>(gameController); }
}  // namespace

// ---------------------------------------------------------------- the gone text

void HexmaGoneText::fields(engine::Fields& f) {
    f("textOnOff", textOnOff);
    f("timer", timer);
    f("text", text);
}

void HexmaGoneText::onFrame() {
    if (!textOnOff) return;
    // Repeated on each frame of the showing, so the text comes back if something else disables it
    // before the time is up.
    if (auto* img = text.get()) img->setEnabled(true);
    if (!shown_) {
        shown_ = true;
        engine::Trace::line("gone_text").field("name", object().name()).field("on", true);
    }
    timer += engine::Time::deltaTime();
    // The comparison is strict, so the frame that reaches exactly 5 still shows the text.
    if (timer <= kShowSeconds) return;
    textOnOff = false;
    // The timer and the trace flag go back to their starting values, so setting `textOnOff` again
    // gives a full new showing.
    timer = 0;
    shown_ = false;
    if (auto* img = text.get()) img->setEnabled(false);
    engine::Trace::line("gone_text").field("name", object().name()).field("on", false);
}

// ---------------------------------------------------------------- the limp bodies

void RagdollFadeBase::fields(engine::Fields& f) {
    f("gameController", gameController, engine::optional("found as GameController on the first frame"));
    f("ragdollFade", ragdollFade);
    f("shader1", shader1);
    f("shader2", shader2);
    f("rend", rend);
    f("ragdollTexture", ragdollTexture);
    f("leg1Texture", leg1Texture);
    f("leg2Texture", leg2Texture);
    f("Hair", Hair);
    f("Eyes", Eyes);
    f("Tand", Tand);
    f("Bat", Bat, engine::optional("the theme's bat is not on every body"));
    f("ChristmasHat", ChristmasHat, engine::optional("the theme's hat is not on every body"));
    f("fadeStartTime", fadeStartTime);
    f("timerCount", timerCount);
}

void RagdollFadeBase::onFirstFrame() { startSequence(waitThenFade()); }

engine::Sequence RagdollFadeBase::waitThenFade() {
    gameController = names::kGameController.find();
    // Set ahead of the wait, because `onFrame` can begin the fade early and needs the transparent
    // shader by then. Whatever value the template gave is overwritten.
    shader2 = kTransparentShader;
    co_await wait(lyingSeconds(fadeStartTime));
    ragdollFade = true;
}

void RagdollFadeBase::onFrame() {
    // The countdown must be started once per body. This stops a repeat if another frame arrives
    // after the destroy request below.
    if (done_) return;
    hexmaRestart* restart = restartOf(gameController);
    // A player who fell to his death cuts the wait short: the fade starts on this frame, whatever
    // time the sequence has left.
    if (restart && restart->playerFallDead) ragdollFade = true;
    if (!ragdollFade) return;
    const float dt = engine::Time::deltaTime();
    // Runs down only while the fade is on, so the lying time does not use it up.
    timerCount -= dt;
    // These parts are switched off at once; only the body texture and the hair get a gradual fade
    // below.
    for (const Obj* o : {&Bat, &Eyes, &Tand, &leg1Texture, &leg2Texture}) setActive(o->get(), false);
    if (auto* r = rend.get()) r->material.setShader(shader2);
    for (auto* r : {ragdollTexture.get(), Hair.get()}) {
        if (!r) continue;
        engine::Color c = r->material.color;
        // Losing 0.2 per second takes alpha from 1 to 0 in 5 s, the default `timerCount`. Change
        // the two together: with a `timerCount` of 3 the body would vanish at alpha 0.4, and with
        // 8 it would lie invisible for 3 s. The clamp keeps a long frame from pushing alpha below
        // zero.
        c.a = std::max(0.0f, c.a - 0.2f * dt);
        r->material.color = c;
    }
    if (timerCount >= 0) return;
    ragdollFade = false;
    done_ = true;
    // Without a restart component the body still goes, but no countdown is started.
    if (restart) {
        if (shot_) {
            // The time is set before the flag that starts the countdown, in both branches. A shot
            // body uses the second timer, the other body the first.
            restart->setTime2();
            restart->startTimer2 = true;
        } else {
            restart->setTime();
            restart->startTimer = true;
        }
    }
    engine::Trace::line("ragdoll_done").field("kind", shot_ ? "RagdollShotFade" : "RagdollFade");
    engine::destroy(&object());
}

// ---------------------------------------------------------------- the statue

void HexmaBreak::fields(engine::Fields& f) {
    f("parent", parent);
    f("gameController", gameController, engine::optional("found as GameController on the first frame"));
    f("top", top);
    f("head", head);
    f("leftArm", leftArm);
    f("RightArm", RightArm);
    f("ChristmasHat", ChristmasHat, engine::optional("the Christmas hat is the visitor's subsystem"));
    f("crashLjud", crashLjud);
    f("haveBreaked", haveBreaked);
    f("fadeStartTime", fadeStartTime);
    f("WitchHat", WitchHat);
    f("WitchBroom", WitchBroom);
    f("WitchNose", WitchNose);
    f("HexmaBat", HexmaBat);
    f("SantaMask", SantaMask);
}

void HexmaBreak::methods(engine::Methods& m) {
    m("startBrake", &HexmaBreak::startBrake);
}

void HexmaBreak::onFirstFrame() { startSequence(waitThenBreak()); }

engine::Sequence HexmaBreak::waitThenBreak() {
    gameController = names::kGameController.find();
    // Halloween is tested first, so it wins when both settings are 1. The costume is chosen before
    // the wait, while the statue is still whole.
    if (engine::Store::read(keys::HalloweenOnOff) == 1) {
        for (const Obj* o : {&WitchHat, &WitchBroom, &WitchNose}) setActive(o->get(), true);
        setActive(HexmaBat.get(), false);
    } else if (engine::Store::read(keys::ChristmasOnOff) == 1) {
        setActive(SantaMask.get(), true);
        setActive(HexmaBat.get(), true);
    } else {
        for (const Obj* o : {&WitchHat, &WitchBroom, &WitchNose}) setActive(o->get(), false);
        setActive(HexmaBat.get(), true);
    }
    co_await wait(lyingSeconds(fadeStartTime));
    // Does nothing if a floor or `startBrake` broke the statue earlier. The cleanup is started
    // only here, so an early break does not bring it forward: with the default wait the pieces go
    // 10 + 5 = 15 s after the first frame, and on Extreme 15 + 5 = 20 s.
    breakApart("timer");
    startSequence(Destroytimer());
}

void HexmaBreak::onTriggerEnter(engine::Collider& other) {
    if (names::kGolv.on(other.object())) breakApart("floor");
}

void HexmaBreak::startBrake() { breakApart("call"); }

void HexmaBreak::breakApart(const char* by) {
    // The timer, the floor and the outside call all end here, and the first one wins. The flag is
    // set before any work, so a floor contact caused by the break itself cannot run it twice.
    if (haveBreaked) return;
    haveBreaked = true;
    // Done before the loop below makes the body dynamic, since physics engines commonly refuse a
    // concave mesh on a moving dynamic body.
    if (top)
        if (auto* mesh = top->getComponent<engine::MeshCollider>()) mesh->setConvex(true);
    for (const Obj* piece : {&top, &head, &leftArm, &RightArm}) {
        SceneObject* o = piece->get();
        if (!o) continue;
        if (auto* body = o->getComponent<engine::Rigidbody>()) body->setKinematic(false);
        // Detached, each piece can fall on its own instead of following the parent. It also means
        // that destroying the parent no longer removes the pieces, which is why `Destroytimer`
        // names each of them.
        o->setParent(nullptr, true);
    }
    playAt(crashLjud, object());
    engine::Trace::line("statue_broken").field("by", by);
    if (!frozenUnlocked_) {
        frozenUnlocked_ = true;
        reportAchievement("achievement_frozen_hexma");
    }
}

engine::Sequence HexmaBreak::Destroytimer() {
    co_await wait(5.0f);
    // Her return is handed over before anything is destroyed, so it does not depend on this statue
    // outliving the loop below.
    if (auto* restart = restartOf(gameController)) {
        restart->setTime();
        restart->startTimer = true;
    }
    engine::Trace::line("ragdoll_done").field("kind", "HexmaBreak");
    for (const Obj* o : {&top, &head, &leftArm, &RightArm, &parent})
        if (o->get()) engine::destroy(o->get());
}

// ---------------------------------------------------------------- small pieces

void spawnRagdoll::fields(engine::Fields& f) { f("hexmaRagdoll", hexmaRagdoll); }

void spawnRagdoll::onFirstFrame() { startSequence(later()); }

engine::Sequence spawnRagdoll::later() {
    co_await wait(5.0f);
    // The new body takes this object's place and rotation, so it must be spawned before the
    // destroy. With no template set, the object still removes itself.
    if (auto* t = hexmaRagdoll.get()) object().engine().spawn(*t, object().position(), object().rotation());
    engine::destroy(&object());
}

void RagdollTrigger::fields(engine::Fields& f) {
    f("bodyFall", bodyFall);
    f("bodyFallGrus", bodyFallGrus);
    f("waterSplash", waterSplash);
}

void RagdollTrigger::onTriggerEnter(engine::Collider& other) {
    SceneObject& o = other.object();
    // The tests form one chain, so a contact makes one sound at most, and the floor is tried
    // first.
    if (names::kGolv.on(o)) playAt(bodyFall, object());
    else if (names::kGrus.on(o)) playAt(bodyFallGrus, object());
    else if (kWater.on(o)) playAt(waterSplash, object());
    // Separate from the chain above, so it is tested whatever sound was played. Trigger colliders
    // are left out of the pairing; only the solid ones stop blocking the collider that entered.
    if (names::kPlayerTag.on(o)) {
        // He walks through the body rather than climbing over its pieces.
        for (auto* c : object().getComponents<engine::Collider>())
            if (!c->isTrigger()) engine::Physics::ignoreCollision(other, *c);
    }
}

void BloodFaceRagdoll::fields(engine::Fields& f) {
    f("bloodScreenHit", bloodScreenHit, engine::optional("the game controller's hit overlay, found on the first frame"));
    f("bloodScreenHitTexture", bloodScreenHitTexture, engine::optional("the game controller's hit overlay, found on the first frame"));
    f("bloodHitON", bloodHitON);
}

void BloodFaceRagdoll::onFirstFrame() {
    // A template cannot point into the house: the overlays are the ones the harm's blood uses.
    SceneObject* controller = names::kGameController.find();
    if (auto* blood = controller ? controller->getComponent<playerInBeartrap>() : nullptr) {
        // A reference that is already set is kept; only an empty one is filled from the
        // controller.
        if (!bloodScreenHitTexture) bloodScreenHitTexture = blood->bloodScreenHitTexture;
        if (!bloodScreenHit) bloodScreenHit = blood->bloodScreenHit;
    }
    // The overlay is shared, and an earlier fade leaves it below 0.1, so it is made opaque again
    // before `show` brings it up.
    if (auto* img = bloodScreenHit.get()) img->setAlpha(1);
    startSequence(show());
}

engine::Sequence BloodFaceRagdoll::show() {
    co_await wait(0.8f);
    setActive(bloodScreenHitTexture.get(), true);
    // The blood appears 0.8 s after the start and holds for 3 s, so the fade begins at about 3.8
    // s.
    co_await wait(3.0f);
    bloodHitON = true;
}

void BloodFaceRagdoll::onFrame() {
    if (!bloodHitON) return;
    auto* img = bloodScreenHit.get();
    if (!img) {
        bloodHitON = false;
        return;
    }
    keepFading(img, 0, 0.8f);
    // The fade counts as finished below 0.1 instead of at zero: 0.1 gets another frame, 0.09 hides
    // the overlay.
    if (img->alpha() >= 0.1f) return;
    bloodHitON = false;
    setActive(bloodScreenHitTexture.get(), false);
}

void stopHexma::fields(engine::Fields& f) {
    f("planka1", planka1);
    f("planka2", planka2);
    f("planka3", planka3);
    f("taBortPlanka", taBortPlanka);
}

void stopHexma::onTriggerEnter(engine::Collider& other) {
    if (!names::kHexmaTag.on(other.object())) return;
    const engine::Ref<SceneObject>* planks[] = {&planka1, &planka2, &planka3};
    bool fell = false;
    // The index ties each plank field to the scene name in the same position, so both arrays must
    // keep the same order. A plank that is gone from the scene or not set is skipped.
    for (int i = 0; i < 3; ++i) {
        SceneObject* plank = planks[i]->get();
        if (!kPlankaVind[i].present() || !plank) continue;
        if (auto* body = plank->getComponent<engine::Rigidbody>()) body->setKinematic(false);
        if (auto* c = plank->getComponent<engine::Collider>()) c->object().setTag("plankawalk");
        fell = true;
    }
    // One sound serves however many planks were loosened, and there is none when no plank was
    // left.
    if (fell) playAt(taBortPlanka, object());
}

// ---------------------------------------------------------------- the triggers that hit her

void HexmaFreeze::fields(engine::Fields& f) {
    f("Hexma", Hexma, engine::optional("found as HexmaParent on the first frame"));
    f("freezeSound", freezeSound);
}

void HexmaFreeze::onFirstFrame() { Hexma = names::kHexmaParent.find(); }

void HexmaFreeze::onTriggerEnter(engine::Collider& other) {
    if (!names::kHexmaTag.on(other.object())) return;
    // Only an armed trap freezes her: a trap lying on a bed, or steaming after it sprang, does not.
    auto* trap = object().getComponent<FreezeTrapState>();
    if (!trap || !trap->trapActivated) return;
    EnemyAIHexma* her = carried<EnemyAIHexma>(Hexma);
    // She cannot be frozen once she has caught the player. The sound is skipped too, so it is
    // heard only when the flag is set.
    if (!her || her->playerGetCaught) return;
    her->freeze = true;
    playAt(freezeSound, object());
}

void carHitHexma::fields(engine::Fields& f) {
    f("noMoreHit", noMoreHit);
    f("Hexma", Hexma, engine::optional("looked up as HexmaParent every frame"));
}

// A fresh lookup each frame lets the hit reach whichever parent object the scene holds now, not
// one kept from the start.
void carHitHexma::onFrame() { Hexma = names::kHexmaParent.find(); }

void carHitHexma::onTriggerEnter(engine::Collider& other) {
    if (!names::kHexmaTag.on(other.object())) return;
    EnemyAIHexma* her = carried<EnemyAIHexma>(Hexma);
    // The single hit is used up only when it counts: touching her while she stands beside the car
    // leaves `noMoreHit` unset, so a later contact can still knock her down.
    if (!her || her->hexmaStandBesideCar || noMoreHit) return;
    noMoreHit = true;
    her->hitByCar = true;
}

void PepperSprayHit::fields(engine::Fields& f) {
    f("hexma", hexma, engine::carrying<EnemyAIHexma>());
    f("HexmaClosetrigger", HexmaClosetrigger);
}

void PepperSprayHit::onFrame() {
    auto* spray = object().getComponent<engine::ParticleSystem>();
    if (!spray) return;
    // One frame can report several particles, and each is handled in turn. Repeats are harmless
    // because `particleHit` writes fixed values and adds nothing up.
    for (const auto& hit : spray->collisions())
        if (SceneObject* o = hit.get()) particleHit(*o);
}

void PepperSprayHit::particleHit(SceneObject& other) {
    if (!names::kHexmaTag.on(other)) return;
    EnemyAIHexma* her = carried<EnemyAIHexma>(hexma);
    if (!her) return;
    her->hitByPepper = her->hitByPepperStart = true;
    her->hexmaPepperReact = false;
    setActive(HexmaClosetrigger.get(), true);
    // The blindness restarts and does not stack: a hit with 12 left sets it back to 30, not 42.
    her->blindTimer = 30;
}

}  // namespace hexma
