/*
 * Turns presses of the fire buttons into a shotgun hit, a flying dart or a burst of spray. A
 * weapon's button only sets the shooting flag of its holder, which takes it up in its own onFrame
 * and casts a ray. The shotgun settles the hit at once by the tag of the struck object; the
 * crossbow launches a dart whose trigger decides later, within a time limit. The spray uses no
 * ray: its button takes bursts from a counter object that also shows the empty text.
 */
#include "items/Weapons.h"

#include "enemy/EnemyAIHexma.h"
#include "enemy/NoiseMarkers.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneNames.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "flow/Achievements.h"
#include "items/InventoryController.h"
#include "items/ItemButtons.h"
#include "items/ItemSeams.h"
#include "items/PickUp.h"
#include "items/Traps.h"
#include "themes_audio/soundEffects.h"
#include "utilities/Fades.h"
#include "utilities/FieldRules.h"
#include "utilities/HouseNames.h"
#include "utilities/LaterSeams.h"
#include "utilities/LostItemReset.h"

namespace hexma {

using engine::SceneObject;
using engine::Vec3;

namespace {
using Expect = engine::SceneName::Expect;
const engine::SceneName kBurk{"Scene", "Burk", "shootGun, arrowHit", Expect::Some};
const engine::SceneName kScrewdriver{"Scene", "Screwdriver", "shootGun, arrowHit", Expect::Later};

// The bear trap whose live collider was hit: on that object or above it.
BearTrap* trapOf(SceneObject& o) {
    for (SceneObject* p = &o; p; p = p->parent())
        if (auto* t = p->getComponent<BearTrap>()) return t;
    return nullptr;
}

// Objects that the rays skip until a hit knocks them loose: then they are pushable.
bool knockLoose(SceneObject& o) {
    // Returns true only for the two named objects; arrowHit uses that answer to decide whether the
    // dart's one hit is used up.
    if (!kBurk.is(o) && !kScrewdriver.is(o)) return false;
    o.setLayer(engine::Layers::index("Default"));
    return true;
}

void traceShot(const char* weapon, const engine::RaycastHit* hit) {
    auto line = engine::Trace::line("shot");
    line.field("weapon", weapon);
    if (hit && hit->object) {
        line.field("hit", hit->object->name()).field("tag", hit->object->tag());
        line.point("point", hit->point.x, hit->point.y, hit->point.z);
    } else {
        line.null("hit").null("tag");
    }
}

// Her flags that a hit on her clears: the teddy's chase and the spider's death.
void clearTeddyAndSpider(EnemyAIHexma* her) {
    if (!her) return;
    her->spiderIsDead = false;
    her->playerHaveTeddy = false;
}
}  // namespace

// ---------------------------------------------------------------- the shotgun

void shootGun::fields(engine::Fields& f) {
    f("layerMask", layerMask);
    f("SeeRay1", SeeRay1);
    f("Hexma", Hexma, engine::carrying<EnemyAIHexma>());
    f("momSpider", momSpider, kLater);
    f("playerShootAnim", playerShootAnim, engine::playing("shootGun"));
    f("shooting", shooting);
    f("shootButton", shootButton);
    f("power", power);
    f("ammoCheckHolder", ammoCheckHolder, engine::carrying<PickUp>());
    f("shotgunAnim", shotgunAnim, engine::playing("Shoot"));
    f("soundHolder", soundHolder, engine::carrying<soundEffects>());
    f("hexmaHearSound", hexmaHearSound);
    f("noiceDP", noiceDP);
    f("velocity", velocity);
    f("Spider", Spider, kLater);
    f("shootingOnGascan", shootingOnGascan);
    f("rat1", rat1);
    f("rat2", rat2);
    f("crow", crow, kLater);
    f("crowBurDead", crowBurDead, kLater);
    f("crowEatDead", crowEatDead, kLater);
    f("Skjutplatta", Skjutplatta, kLater);
    f("littleSanta", littleSanta, engine::optional("found as LittleSanta on creation"));
}

void shootGun::onCreate() {
    // The listed bits become the cleared ones: low bits 0110 turn into 1001. A second inversion
    // would make the ray hit only the ignored layers, so this must run once, before the first
    // shot.
    layerMask = ~layerMask;
    littleSanta = seam::kLittleSanta.find();
}

void shootGun::onFrame() {
    const bool requested = shooting;
    // Cleared before firing, so several presses since the last frame give one shot, and a miss
    // uses up the request too.
    shooting = false;
    if (requested) shoot();
}

void shootGun::shoot() {
    if (auto* clips = carried<engine::ClipPlayer>(shotgunAnim)) clips->play("Shoot");
    if (auto* clips = carried<engine::ClipPlayer>(playerShootAnim)) clips->play("shootGun");
    // The effects and the unloading come before the ray is cast, so a shot into empty air also
    // costs the load and makes the noise.
    setActive(shootButton.get(), false);
    if (auto* hand = carried<PickUp>(ammoCheckHolder)) hand->oldShotgunLoaded = false;
    if (auto* bank = carried<soundEffects>(soundHolder)) bank->GunShoot();
    if (auto* noise = hexmaHearSound.get(); noise && noiceDP)
        object().engine().spawn(*noise, noiceDP->position(), noiceDP->rotation());

    SceneObject* ray = SeeRay1.get();
    engine::RaycastHit hit;
    // True needs a ray object, a hit within 100 units on a layer left in the mask, and an object
    // behind that hit; the code below dereferences hit.object on the strength of it.
    const bool got = ray && engine::Physics::raycast(ray->position(), ray->forward(), hit, kRange, layerMask) && hit.object;
    traceShot("shotgun", got ? &hit : nullptr);
    if (!got) return;
    // Pushing at the hit point instead of the centre lets an off-centre shot spin the body as
    // well.
    if (hit.body) hit.body->addForceAtPosition(ray->forward() * static_cast<float>(power), hit.point);
    hitByTag(*hit.object);
    // The head shot counts apart from what the tag did.
    if (hit.object->name() == "Bip01 Head" && names::kHexmaTag.on(*hit.object) && !headShotReported_) {
        headShotReported_ = true;
        reportAchievement("achievement_hexma_headshot");
    }
}

// Picks one effect by tag; a tag matches one branch at most, and an unlisted one ends in
// knockLoose. Several effects go to a referenced object and not to the struck one: a hit on the
// tag rat2 writes to the object in rat2.
void shootGun::hitByTag(SceneObject& o) {
    const std::string& tag = o.tag();
    auto* her = carried<EnemyAIHexma>(Hexma);
    if (tag == "hexma") {
        if (her) her->hitByGun = true;
        clearTeddyAndSpider(her);
    } else if (tag == "spiderMom") {
        later::kMomGetShot.write(momSpider.get(), true);
        if (!momShotReported_) {
            momShotReported_ = true;
            reportAchievement("achievement_shoot_the_big_one");
        }
    } else if (tag == "beartrap") {
        if (auto* trap = trapOf(o)) trap->beartrapShot = true;
    } else if (tag == "shootbutton") {
        seam::kCloseSpiderLucka.call(&o);
    } else if (tag == "spidernest") {
        // While the bite flag reads true, a shot at the nest leaves the hunt flag as it is.
        if (!later::kSpiderBitePlayer.read(Spider.get(), false)) later::kSpiderHunt.write(Spider.get(), true);
    } else if (tag == "Spider") {
        later::kSpiderIsDeadCall.call(Spider.get());
    } else if (tag == "gascan") {
        // Latched before the call, so a second hit does nothing. gascanReported_ is separate: if
        // something clears the public shootingOnGascan, a hit explodes again but is not reported
        // twice.
        if (shootingOnGascan) return;
        shootingOnGascan = true;
        seam::kExplodeNow.call(&o);
        if (!gascanReported_) {
            gascanReported_ = true;
            reportAchievement("achievement_exploding_gasoline");
        }
    } else if (tag == "rat1" || tag == "rat2") {
        later::kRatWaittimer.write((tag == "rat1" ? rat1 : rat2).get(), 100.0f);
    } else if (tag == "burdoor") {
        seam::kShootInBur.write(crow.get(), true);
    } else if (tag == "crowbur" || tag == "croweat") {
        setActive(crow.get(), false);
        setActive((tag == "crowbur" ? crowBurDead : crowEatDead).get(), true);
        // Sets the two flags that clearTeddyAndSpider clears, but not while ragdollSpawn is set.
        if (her && !her->ragdollSpawn) her->playerHaveTeddy = her->spiderIsDead = true;
    } else if (tag == "skjutplatta") {
        seam::kPlateUnlocked.write(Skjutplatta.get(), true);
    } else if (tag == "Santa") {
        seam::kSantaGetHit.call(littleSanta.get());
    } else {
        knockLoose(o);
    }
}

// ---------------------------------------------------------------- the crossbow

void ShootArrow::fields(engine::Fields& f) {
    f("SeeRay", SeeRay);
    f("arrow", arrow);
    f("bulletSpawn", bulletSpawn);
    f("shooting", shooting);
    f("shootButton", shootButton);
    f("gameController", gameController, engine::carrying<InventoryController>());
    f("laddad", laddad);
    f("Oladdad", Oladdad);
    f("Arrow", Arrow);
    f("soundHolder", soundHolder, engine::carrying<soundEffects>());
    f("velocity", velocity);
}

void ShootArrow::onFrame() {
    SceneObject* ray = SeeRay.get();
    engine::RaycastHit hit;
    // The request is cleared only below this test, so a press aimed at nothing within 100 units
    // stays pending, unlike the shotgun's, which a miss uses up.
    if (!ray || !engine::Physics::raycast(ray->position(), ray->forward(), hit, kRange) || !shooting) return;
    shooting = false;
    for (const Obj* o : {&shootButton, &laddad, &Arrow}) setActive(o->get(), false);
    setActive(Oladdad.get(), true);
    if (auto* inv = carried<InventoryController>(gameController)) {
        inv->armborstArrowOK = false;
        inv->setHave(Item::arrow, false);
    }
    traceShot("crossbow", &hit);
    SceneObject* from = bulletSpawn.get();
    if (auto* t = arrow.get(); t && from) {
        // Aims from the spawn point at the hit point rather than along the ray, so the dart heads
        // for the aimed spot even when it starts away from the ray.
        const Vec3 dir = (hit.point - from->position()).normalized();
        SceneObject* dart = object().engine().spawn(*t, from->position(), engine::Quat::lookRotation(dir));
        // At 30 units per second an unhindered dart covers 60 units in the 2 seconds of
        // kFlightSeconds, so the two constants together set its reach.
        if (auto* body = dart ? dart->getComponent<engine::Rigidbody>() : nullptr) body->setVelocity(dir * kDartSpeed);
    }
    if (auto* bank = carried<soundEffects>(soundHolder)) bank->CrossbowShoot();
}

// ---------------------------------------------------------------- the fire buttons

template <class Holder>
void FireButton<Holder>::fields(engine::Fields& f) {
    f("shootHolder", shootHolder, engine::carrying<Holder>());
    f("btn1", btn1);
}
template <class Holder>
void FireButton<Holder>::methods(engine::Methods& m) {
    m("TaskOnClick", &FireButton<Holder>::TaskOnClick);
}
template <class Holder>
void FireButton<Holder>::onCreate() {
    if (btn1) btn1->addClickHandler([this] { TaskOnClick(); });
}
template <class Holder>
void FireButton<Holder>::onFrame() {
    clickOnKey(*this, btn1.get(), "Fire");
}
template <class Holder>
void FireButton<Holder>::TaskOnClick() {
    // Only raises the flag; the holder acts on it in its own onFrame. Holder must therefore have a
    // shooting member that can be set from here.
    if (auto* h = carried<Holder>(shootHolder)) h->shooting = true;
}
// The member bodies live in this source file, so each holder type must be instantiated here; a
// further weapon without its own line would fail to link.
template class FireButton<shootGun>;
template class FireButton<ShootArrow>;

// ---------------------------------------------------------------- the flying dart

void arrowHit::fields(engine::Fields& f) {
    f("timer", timer);
    f("noMoreHit", noMoreHit);
    f("depth", depth);
    f("Hexma", Hexma, engine::optional("looked up as HexmaParent every frame"));
    f("arrow", arrow);
    f("littleSanta", littleSanta, engine::optional("found as LittleSanta on creation"));
}

void arrowHit::onCreate() {
    littleSanta = seam::kLittleSanta.find();
    startSequence(spent());
}

engine::Sequence arrowHit::spent() {
    co_await wait(kFlightSeconds);
    timer = true;
}

void arrowHit::onFrame() { Hexma = names::kHexmaParent.find(); }

void arrowHit::onTriggerEnter(engine::Collider& other) {
    // Either flag ends the dart's power to hit: timer after 2 seconds, noMoreHit after a touch
    // that counted. Touching something else sets neither, so a dart that brushes a wall can still
    // hit her in the time left.
    if (timer || noMoreHit) return;
    SceneObject& o = other.object();
    if (names::kHexmaTag.on(o)) {
        noMoreHit = true;
        auto* her = carried<EnemyAIHexma>(Hexma);
        if (her) her->hitByArrow = true;
        clearTeddyAndSpider(her);
        engine::Trace::line("dart_hit").field("target", "hexma").field("collider", o.name());
        SceneObject& dart = object();
        // The order matters: physics must stop moving the dart before it is placed, and the push
        // inward uses forward, which the rotation below changes. With a depth of 0.3, a dart
        // flying along z goes from z 5 to 5.3.
        if (auto* body = dart.getComponent<engine::Rigidbody>()) body->setKinematic(true);
        dart.setPosition(dart.position() + dart.forward() * depth);
        dart.setRotation(engine::Quat::lookRotation(Vec3{1, 0, 0}));
        for (auto* c : dart.getComponents<engine::Collider>()) dart.destroyComponent(c);
        dart.setParent(&o, true);
        setEnabled(false);
        // Runs on this disabled behaviour: disabling stops no sequence.
        startSequence(fallOff());
    } else if (seam::kSantaTag.on(o)) {
        noMoreHit = true;
        seam::kSantaGetHit.call(littleSanta.get());
        engine::Trace::line("dart_hit").field("target", o.name());
    } else if (knockLoose(o)) {
        noMoreHit = true;
        engine::Trace::line("dart_hit").field("target", o.name());
    }
}

// The dart is a child of what it hit and may have moved during the wait, so its place is read
// afterwards. The replacement is spawned before the destroy because it takes position and rotation
// from the old dart.
engine::Sequence arrowHit::fallOff() {
    co_await wait(2.0f);
    SceneObject& dart = object();
    if (auto* t = arrow.get()) object().engine().spawn(*t, dart.position(), dart.rotation());
    engine::destroy(&dart);
}

// ---------------------------------------------------------------- the dropped dart

void arrowFalls::fields(engine::Fields& f) {
    f("Hexma", Hexma, engine::optional("found as HexmaParent on creation"));
    f("spawnObject", spawnObject);
    f("ParentObject", ParentObject);
    f("ObjectLjud", ObjectLjud);
    f("lostItemResetManager", lostItemResetManager, engine::optional("found as GameController on creation"));
    f("audioPlayed", audioPlayed);
}

void arrowFalls::onCreate() {
    Hexma = names::kHexmaParent.find();
    lostItemResetManager = names::kGameController.find();
}

void arrowFalls::onTriggerEnter(engine::Collider& other) {
    SceneObject& o = other.object();
    if (names::kGolv.on(o) && !audioPlayed) {
        audioPlayed = true;
        noise::alert(carried<EnemyAIHexma>(Hexma), noise::Reset::None);
        const Vec3 at = ParentObject ? ParentObject->position() : object().position();
        const noise::Swap swap = noise::swapMarker(spawnObject, at, engine::Quat::identity());
        noise::trace("arrowFalls", ParentObject.get(), at);
        noise::playOnce(object(), ObjectLjud.get());
        if (swap.renamed) startSequence(noise::removeOldLater());
    }
    // A separate test without a latch: the dart is put back each time it falls out, while the
    // landing noise above stays spent, as nothing in this class clears audioPlayed.
    if (names::kResetFloor.on(o)) {
        SceneObject* dart = ParentObject.get();
        if (auto* body = dart ? dart->getComponent<engine::Rigidbody>() : nullptr) {
            // Stopped first, so the dart does not carry the speed and spin of its fall to the
            // place where it is put back.
            body->setVelocity({});
            body->setAngularVelocity({});
        }
        if (auto* reset = carried<LostItemReset>(lostItemResetManager)) reset->ResetLostItem(dart);
    }
}

// ---------------------------------------------------------------- the pepper spray

void checkSprayCounter::fields(engine::Fields& f) {
    f("sprayEmptyText", sprayEmptyText);
    f("sprayCounter", sprayCounter);
    f("textTimerOnOff", textTimerOnOff);
    f("textTimer", textTimer);
}
void checkSprayCounter::methods(engine::Methods& m) { m("checkingSpray", &checkSprayCounter::checkingSpray); }

void checkSprayCounter::checkingSpray() {
    // Another press while the text shows starts the count again: pressed at 0 and at 2 seconds, it
    // stays until just after 5.
    textTimer = 0;
    setActive(sprayEmptyText.get(), true);
    textTimerOnOff = true;
    engine::Trace::line("spray_empty");
}

void checkSprayCounter::onFrame() {
    if (!textTimerOnOff) return;
    textTimer += engine::Time::deltaTime();
    if (textTimer <= kTextSeconds) return;
    textTimerOnOff = false;
    textTimer = 0;
    setActive(sprayEmptyText.get(), false);
}

void sprayPepper::fields(engine::Fields& f) {
    f("spray", spray, engine::carrying("ParticleSystem"));
    f("soundHolder", soundHolder, engine::carrying("AudioSource"));
    f("btn1", btn1);
    f("sprayTime", sprayTime);
    f("checkSpray", checkSpray, engine::carrying<checkSprayCounter>());
}
void sprayPepper::methods(engine::Methods& m) { m("TaskOnClick", &sprayPepper::TaskOnClick); }

void sprayPepper::onCreate() {
    if (btn1) btn1->addClickHandler([this] { TaskOnClick(); });
    // A true value left here would make each press return early, and time(), which clears it,
    // would never start.
    sprayTime = false;
}

void sprayPepper::onFrame() { clickOnKey(*this, btn1.get(), "Fire"); }

void sprayPepper::TaskOnClick() {
    auto* counter = carried<checkSprayCounter>(checkSpray);
    if (!counter) return;
    // Tested before the running burst, so with none left a press shows the empty text even during
    // the last burst. Starting from 5, the fifth burst leaves 0 and the next press gets the text.
    if (counter->sprayCounter <= 0) return counter->checkingSpray();
    if (sprayTime) return;  // a burst is running: the press is free
    setActive(spray.get(), true);
    setActive(soundHolder.get(), true);
    // Set before the sequence starts and cleared when it ends, so bursts cannot overlap and each
    // costs one.
    sprayTime = true;
    counter->sprayCounter -= 1;
    engine::Trace::line("spray").field("left", static_cast<int>(counter->sprayCounter));
    startSequence(time());
}

engine::Sequence sprayPepper::time() {
    co_await wait(kBurstSeconds);
    setActive(spray.get(), false);
    setActive(soundHolder.get(), false);
    sprayTime = false;
}

}  // namespace hexma
