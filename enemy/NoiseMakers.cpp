/*
 * Turns a falling piece's touch on the floor into a noise that draws her, and lets the hall clock
 * do much the same when the player passes. Each touch first goes to the member's own hook, then
 * must pass the surface and counting checks before a sequence alerts her, plays the sound, swaps
 * the marker and runs the member's follow-up. The clock works through a flag instead: its zone
 * raises startKlock and the ringer consumes it on a later frame.
 */
#include "enemy/NoiseMakers.h"

#include <string>

#include "enemy/EnemyAIHexma.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "utilities/Fades.h"
#include "utilities/HouseNames.h"
#include "utilities/LostItemReset.h"

namespace hexma {

namespace {
constexpr engine::RefRule kFoundFirstFrame = engine::optional("found by name on the first frame");
}  // namespace

// ---------------------------------------------------------------- the shared pattern

void NoiseMaker::commonFields(engine::Fields& f) {
    f("Hexma", Hexma, kFoundFirstFrame);
    f("spawnObject", spawnObject);
    f("ParentObject", ParentObject);
}

void NoiseMaker::fields(engine::Fields& f) {
    commonFields(f);
    // Only a maker that plays nothing may leave the clip empty; for the others the field is
    // registered without that allowance.
    if (rules_.sound == Sound::None) f("ObjectLjud", ObjectLjud, engine::optional("it makes no sound of its own"));
    else f("ObjectLjud", ObjectLjud);
}

void NoiseMaker::onFirstFrame() { Hexma = names::kHexmaParent.find(); }

// The hook `touched` sees each touch, even of things that are not floor, so members can react to
// the player or the reset floor. `counts` must be asked before `landed`, because the flowerpot's
// `landed` sets the very flag its `counts` reads.
void NoiseMaker::onTriggerEnter(engine::Collider& other) {
    touched(other);
    const engine::SceneObject& surface = other.object();
    const bool floor = names::kGolv.on(surface) || (rules_.grusCounts && names::kGrus.on(surface));
    if (!floor || !counts()) return;
    landed();
    startSequence(noise());
}

// The follow-up waits for the marker step to end. With a current marker to rename, the 0.5 s
// removal comes first, so a tin is retired 5.5 s after landing; with none it is 5 s.
engine::Sequence NoiseMaker::noise() {
    noise::alert(carried<EnemyAIHexma>(Hexma), rules_.reset);
    if (rules_.sound == Sound::BeforeMarker) noise::playOnce(object(), landingSound());
    const noise::Swap swap = noise::swapMarker(spawnObject, object().position(), object().rotation());
    if (rules_.sound == Sound::AfterMarker) noise::playOnce(object(), landingSound());
    // Without a ParentObject the trace names the trigger's own object; if no marker was spawned
    // there is no position to report and no line.
    if (swap.marker) noise::trace(typeName(), ParentObject ? ParentObject.get() : &object(), swap.marker->position());
    if (swap.renamed) co_await run(noise::removeOldLater());
    co_await run(afterwards());
}

// Takes the first collider that is not a trigger, since the piece may carry both kinds; null
// without a piece or a solid collider.
engine::Collider* NoiseMaker::pieceCollider() const {
    if (!ParentObject) return nullptr;
    for (auto* c : ParentObject->getComponents<engine::Collider>())
        if (!c->isTrigger()) return c;
    return nullptr;
}

engine::Collider* NoiseMaker::ownTrigger() const {
    for (auto* c : object().getComponents<engine::Collider>())
        if (c->isTrigger()) return c;
    return nullptr;
}

// Collider and body are each optional, but the rename happens for any existing piece. Each call
// appends another "(Clone)", and lookups by the exact old name no longer match.
void NoiseMaker::retirePiece() {
    if (!ParentObject) return;
    if (engine::Collider* c = pieceCollider()) c->setEnabled(false);
    if (auto* body = ParentObject->getComponent<engine::Rigidbody>()) body->setKinematic(true);
    ParentObject->setName(ParentObject->name() + "(Clone)");
}

// ---------------------------------------------------------------- the members

void objectsFallFloorTavla::fields(engine::Fields& f) {
    commonFields(f);
    f("ObjectLjud", ObjectLjud);
}

// The empty check must come first, as size() - 1 would give -1 with nothing to index. Three clips
// give range(0, 2).
engine::AudioClip* objectsFallFloorTavla::landingSound() {
    if (ObjectLjud.empty()) return nullptr;
    return ObjectLjud[static_cast<size_t>(engine::Random::range(0, static_cast<int>(ObjectLjud.size()) - 1))].get();
}

void HandObjectFalls::fields(engine::Fields& f) {
    NoiseMaker::fields(f);
    f("lostItemResetManager", lostItemResetManager, engine::optional("taken from GameController on the first frame"));
}

// The base call is needed too: it finds Hexma, without which `noise` has nobody to alert.
void HandObjectFalls::onFirstFrame() {
    NoiseMaker::onFirstFrame();
    lostItemResetManager = noise::houseLostItemReset();
}

// Runs ahead of the floor check, so the reset floor need not count as a noisy surface. Without a
// manager the item stays where it is.
void HandObjectFalls::touched(engine::Collider& other) {
    if (names::kResetFloor.on(other.object()) && lostItemResetManager)
        lostItemResetManager->ResetLostItem(ParentObject.get());
}

void WalkThroughNoiseMaker::fields(engine::Fields& f) {
    NoiseMaker::fields(f);
    f("haveMakedSound", haveMakedSound);
}

// Each landing starts another of these, but they all set the same flag, so the earliest one
// decides: landings at 0 s and 1 s open the piece at 2 s.
engine::Sequence WalkThroughNoiseMaker::HaveMakedSound() {
    co_await wait(2.0f);
    haveMakedSound = true;
}

// Called on entering and on staying, so a player already inside the trigger when the flag turns
// true is let through without stepping out first.
void WalkThroughNoiseMaker::touched(engine::Collider& other) {
    if (!haveMakedSound || !names::kPlayerTag.on(other.object())) return;
    engine::Collider* piece = pieceCollider();
    if (!piece) return;
    // The player's character collider, whichever of his colliders touched.
    engine::Collider* body = other.object().getComponent<engine::CharacterMover>();
    if (!body) body = &other;
    // Staying repeats this call, so the pair is only set once.
    if (!engine::Physics::isIgnoring(*piece, *body)) engine::Physics::ignoreCollision(*piece, *body);
}

engine::Sequence objectSoundAndDestroys::afterwards() {
    co_await wait(10.0f);
    // Checked after the wait, since the piece may have been destroyed during those 10 s.
    if (ParentObject) object().engine().destroy(ParentObject.get());
}

void ObjectFallFloorMultiple::landed() {
    if (engine::Collider* t = ownTrigger()) t->setEnabled(false);
}

engine::Sequence ObjectFallFloorMultiple::afterwards() {
    co_await wait(5.0f);
    retirePiece();
}

void ObjectFallFloorDestroys::fields(engine::Fields& f) {
    NoiseMaker::fields(f);
    f("touchGround", touchGround);
}

void ObjectFallFloorDestroys::landed() {
    touchGround = true;
    if (engine::Collider* t = ownTrigger()) t->setEnabled(false);
}

// Counted from the end of the marker step: retired at 3 s, destroyed at 13 s, or 3.5 s and 13.5 s
// when an old marker had to be removed first.
engine::Sequence ObjectFallFloorDestroys::afterwards() {
    co_await wait(3.0f);
    retirePiece();
    co_await wait(10.0f);
    if (ParentObject) object().engine().destroy(ParentObject.get());
}

// The body may sit on another object than the trigger, so the trigger's attached body is the
// second choice. Kinematic, it no longer falls.
void noiceObjectFalls::landed() {
    engine::Rigidbody* body = object().getComponent<engine::Rigidbody>();
    if (!body)
        if (engine::Collider* t = ownTrigger()) body = t->attachedBody();
    if (body) body->setKinematic(true);
}

// Destroys the object this behaviour sits on, not ParentObject as the bottle and flowerpot do.
engine::Sequence noiceObjectFalls::afterwards() {
    co_await wait(5.0f);
    object().engine().destroy(&object());
}

// ---------------------------------------------------------------- the clock

void klockaTrigger::fields(engine::Fields& f) {
    f("Hexma", Hexma, kFoundFirstFrame);
    f("ljudHolder", ljudHolder, engine::carrying<klockaRinger>());
    f("spawnObject", spawnObject);
}

void klockaTrigger::onFirstFrame() { Hexma = names::kHexmaParent.find(); }

// Reset::None leaves her search and safe timers running. The ringer is optional: without one she
// is still called and the marker still moves.
void klockaTrigger::onTriggerEnter(engine::Collider& other) {
    if (!names::kPlayerTag.on(other.object())) return;
    noise::alert(carried<EnemyAIHexma>(Hexma), noise::Reset::None);
    if (auto* ringer = carried<klockaRinger>(ljudHolder)) ringer->startKlock = true;
    // No removal of the renamed marker: a second visit leaves an old one for her next waypoint.
    const noise::Swap swap = noise::swapMarker(spawnObject, object().position(), object().rotation());
    if (swap.marker) noise::trace(kTypeName, &object(), swap.marker->position());
}

void klockaRinger::fields(engine::Fields& f) {
    f("startKlock", startKlock);
    f("klockljud", klockljud);
}

void klockaRinger::onFrame() {
    if (!startKlock) return;
    // Cleared before playing, so one request gives one chime; requests raised again before this
    // frame merge into it.
    startKlock = false;
    noise::playOnce(object(), klockljud.get());
    if (auto* clips = object().getComponent<engine::ClipPlayer>()) clips->play("Klocka");
    engine::Trace::line("clock").end();
}

}  // namespace hexma
