/*
 * Casts one ray per frame from the player's view and turns what it meets into on-screen prompts
 * or, when a press is pending, into a pickup. onFrame() runs pass(), which remembers the hit
 * object, hands it to pickupStep() and targetStep(), and hides the prompts when nothing of
 * interest is in view. pickupStep() sorts the object by tag and then by identity into ammo, dart,
 * ordinary item, package or Christmas ball, and each of those handlers shows its prompt before it
 * looks at the pickUp request. The carried state lives in InventoryController, while the shotgun's
 * loaded state stays here in oldShotgunLoaded. textBort is shared between the prompt code and
 * pass(), so that hiding is not repeated without need.
 */
#include "items/PickUp.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "enemy/EnemyAIHexma.h"
#include "items/ItemSeams.h"
#include "items/InventoryController.h"
#include "player/FPSControllerNEW.h"
#include "themes_audio/soundEffects.h"
#include "utilities/Fades.h"
#include "utilities/WeaponStates.h"
#include "utilities/HouseNames.h"

namespace hexma {

namespace {

// Objects the ray meets between items: floors, gravel, the house walls, the car body, the cellar.
bool isStructure(const engine::SceneObject& o) {
    // A hit on one of these still goes through both steps in pass(), but it leaves textBort alone,
    // so staring at a wall hides the names once and not again.
    return names::kGolv.on(o) || names::kGrus.on(o) || seam::kHouseWalls.is(o) || seam::kRustyCar.is(o) ||
           seam::kDel2Cellar.is(o);
}

bool isPackage(const engine::SceneObject& o) {
    for (const auto& package : seam::kPackages)
        if (package.is(o)) return true;
    return false;
}

// The spider-cellar hatch's hint has another field name on the hand than on the inventory.
std::string_view pickUpHintField(Hint h) {
    // Both strings must match the scene's field names exactly, because fields() binds the hint
    // under whatever is returned here.
    return h == Hint::NeedSpiderKeyText ? std::string_view("needASpiderKeyText") : hintField(h);
}

// The use targets' objects and sounds arrive with the use targets.
constexpr engine::RefRule kTarget = engine::optional("a use target's object, with the use targets");
// Kept apart from kTarget just for its description; both rules mark a reference that may be
// absent.
constexpr engine::RefRule kTargetSound = engine::optional("a use target's sound, with the use targets");


}  // namespace

// The strings are the scene's field names and have to stay as they are spelled, odd ones included.
// Held copies, templates, names and hints are bound in loops over the item table, so their array
// slots follow the enum order.
void PickUp::fields(engine::Fields& f) {
    f("layerMask", layerMask);
    f("gameController", gameController, engine::carrying<InventoryController>());
    f("Hexma", Hexma, engine::carrying<EnemyAIHexma>());
    f("HexmaStartPos", HexmaStartPos);
    f("SeeRay", SeeRay);
    f("player", player, engine::carrying<FPSControllerNEW>());
    f("playerTaken", playerTaken);
    f("pickUp", pickUp);
    f("dropObject", dropObject);
    f("placeObject", placeObject);
    f("rayThick", rayThick);
    f("rayThickDelat", rayThickDelat);
    f("pickUpButton", pickUpButton);
    f("dropPoint", dropPoint);
    f("dropPointPlanka", dropPointPlanka);
    f("dropObjectButton", dropObjectButton);
    f("placeObjectButton", placeObjectButton);
    f("soundHolder", soundHolder);
    f("SpraysoundHolder", SpraysoundHolder);
    f("mittenRing", mittenRing);
    f("avklipptKabelCellar", avklipptKabelCellar, kTarget);
    f("avklipptKabelVind", avklipptKabelVind, kTarget);
    f("KabelVind", KabelVind, kTarget);
    f("avklipptKabel", avklipptKabel, kTarget);
    f("fan", fan, kTarget);
    f("fanCollider", fanCollider, kTarget);
    f("LampaDoor1", LampaDoor1, kTarget);
    f("LampaDoor2", LampaDoor2, kTarget);
    f("doorRayHolder", doorRayHolder, kTarget);
    f("Bom", Bom, kTarget);
    f("DdoorLock", DdoorLock, kTarget);
    f("topplockInPlace", topplockInPlace, kTarget);
    f("carbatteryInPlace", carbatteryInPlace, kTarget);
    f("sparkPlugInPlace", sparkPlugInPlace, kTarget);
    f("sparkPlugCable", sparkPlugCable, kTarget);
    f("spider", spider, kTarget);
    f("meatOnPlate", meatOnPlate, kTarget);
    f("spiderTrigger", spiderTrigger, kTarget);
    f("specialkeyLock", specialkeyLock, kTarget);
    f("specialkeyDoor", specialkeyDoor, kTarget);
    f("specialkeyInPlace", specialkeyInPlace, kTarget);
    f("wheelCrankInPlace", wheelCrankInPlace, kTarget);
    f("wheelCrankInPlaceGlow", wheelCrankInPlaceGlow, kTarget);
    f("woodenStickInPlace", woodenStickInPlace, kTarget);
    f("oldMomRigidbody", oldMomRigidbody, kTarget);
    f("bookInPlace", bookInPlace, kTarget);
    f("MomSound", MomSound, kTarget);
    f("StartCrawlMomTrigger", StartCrawlMomTrigger, kTarget);
    f("skruvPlatta", skruvPlatta, kTarget);
    f("skruvPlattaOutside", skruvPlattaOutside, kTarget);
    f("kamera", kamera, kTarget);
    f("kameraBroken", kameraBroken, kTarget);
    f("galler", galler, kTarget);
    f("gallerColliders", gallerColliders, kTarget);
    f("playerInPrison", playerInPrison);
    f("prisonDoor", prisonDoor, kTarget);
    f("batteryOnPlace", batteryOnPlace, kTarget);
    f("batterySpak", batterySpak, kTarget);
    f("playhouseDoor", playhouseDoor, kTarget);
    f("giljoCutArea", giljoCutArea, kTarget);
    f("melonInPlace", melonInPlace, kTarget);
    f("giljotin", giljotin, kTarget);
    f("kugg1OK", kugg1OK);
    f("kugg2OK", kugg2OK);
    f("playHouseLucka", playHouseLucka, kTarget);
    f("kugg1inPlace", kugg1inPlace, kTarget);
    f("kugg2inPlace", kugg2inPlace, kTarget);
    f("brunnsvevInPlace", brunnsvevInPlace, kTarget);
    f("brunnsvevsHolder", brunnsvevsHolder, kTarget);
    f("extremeLockOn", extremeLockOn, kTarget);
    f("extremeLockOff", extremeLockOff, kTarget);
    f("crow", crow, kTarget);
    f("CrossBowLocker", CrossBowLocker);
    f("AllSyringe", AllSyringe);
    f("luckaSpiderCellar", luckaSpiderCellar, kTarget);
    f("ironDoorsHolder", ironDoorsHolder, kTarget);
    f("ironDoorsController", ironDoorsController, kTarget);
    f("spiderCellarGallerHolder", spiderCellarGallerHolder, kTarget);
    f("klippKabel", klippKabel, kTargetSound);
    f("taBortPlanka", taBortPlanka, kTargetSound);
    f("doorLocked", doorLocked, kTargetSound);
    f("safeDoordoorLocked", safeDoordoorLocked, kTargetSound);
    f("safeDoorOpen", safeDoorOpen, kTargetSound);
    f("vapenDoorOpen", vapenDoorOpen, kTargetSound);
    f("hitCam", hitCam, kTargetSound);
    f("placeBattery", placeBattery, kTargetSound);
    f("placebrunnsvev", placebrunnsvev, kTargetSound);
    f("placeMelon", placeMelon, kTargetSound);
    f("drarIspak", drarIspak, kTargetSound);
    f("meatPlate", meatPlate, kTargetSound);
    f("vind2Dooropen", vind2Dooropen, kTargetSound);
    f("vind2Lockopen", vind2Lockopen, kTargetSound);
    f("skruva", skruva, kTargetSound);
    f("fillSeed", fillSeed, kTargetSound);
    f("openSpiderLucka", openSpiderLucka, kTargetSound);
    f("cutChain", cutChain, kTargetSound);
    f("openSpinLock", openSpinLock, kTargetSound);
    f("snurraWheelCrank", snurraWheelCrank, kTargetSound);
    f("playSound", playSound);
    for (size_t i = 0; i < kItemCount; ++i) {
        // The ball's fields do not follow the table's names, so the loop leaves slot 48 out and it
        // is bound by hand further down as christmasKula and newchristmasKula.
        if (static_cast<Item>(i) == Item::christmasBall) continue;
        const ItemInfo& it = info(static_cast<Item>(i));
        // The dart has an empty held name, so held[13] is never bound, while its template in the
        // same slot still is.
        if (!it.held.empty()) f(it.held, held[i]);
        f(it.tmpl, templates[i]);
    }
    // The two clip names listed here are the ones playShotgun() is called with; a new clip used
    // there belongs in this list too.
    f("oldShotgunAnim", oldShotgunAnim, engine::playing("Load|OpenEmpty"));
    f("oldShotgunLoaded", oldShotgunLoaded);
    f("shootButton", shootButton);
    f("shootRay", shootRay);
    f("ammo", ammo);
    f("arrowButton", arrowButton);
    f("arrowArmborst", arrowArmborst);
    f("Armborstladdad", Armborstladdad);
    f("ArmborstOladdad", ArmborstOladdad);
    f("shootArrowRay", shootArrowRay);
    f("sprayButton", sprayButton);
    f("sprayParticle", sprayParticle);
    f("useRemoteButton", useRemoteButton);
    f("christmasKula", held[index(Item::christmasBall)]);
    f("newchristmasKula", templates[index(Item::christmasBall)]);
    f("textBort", textBort);
    for (size_t n = 0; n < kNameTextCount; ++n) f(nameTextField(static_cast<NameText>(n)), names[n]);
    // The field name comes from pickUpHintField() and not from hintField(), because one hint is
    // spelled differently on this class.
    for (size_t h = 0; h < kHintCount; ++h) f(pickUpHintField(static_cast<Hint>(h)), hints[h]);
    f("haveSeenMelonText", haveSeenMelonText);
    f("plockaUppObject", plockaUppObject);
    f("plockaUppNyckel", plockaUppNyckel);
    f("plockaUppCrossbow", plockaUppCrossbow);
    f("pickUpTeddy", pickUpTeddy);
    f("pickUpGascan", pickUpGascan);
}

void PickUp::methods(engine::Methods& m) {
    m("closeTexts", &PickUp::closeTexts);
    m("closeObjTexts", &PickUp::closeObjTexts);
    m("audio", &PickUp::audio);
}

void PickUp::onCreate() {
    // Turns the ignore list into the hit list that raycast() takes: with just layer 2 listed, the
    // mask then holds every layer but 2. A second inversion would undo the first, so this must run
    // once per object.
    layerMask = ~layerMask;
    if (auto* inv = inventory()) inv->attachHand(this);
}

// Returns null when soundHolder is empty or carries no bank, so callers test the result before
// they play anything.
soundEffects* PickUp::sounds() const { return soundHolder ? soundHolder->getComponent<soundEffects>() : nullptr; }

InventoryController* PickUp::inventory() const { return carried<InventoryController>(gameController); }

// Without a controller on the player this answers false, and the hand goes on working.
bool PickUp::landedHard() const {
    auto* controller = carried<FPSControllerNEW>(player);
    return controller && controller->playerLandHard;
}

void PickUp::onFrame() {
    // Leaving here skips the ray as well, so look_ and the prompts stay as the last pass left
    // them.
    if (playerTaken || landedHard()) return;  // held by a sequence or hurt: nothing is shown or hidden
    pass();
    // A request is the press of one frame: whatever this pass did not consume is gone, so the
    // next item looked at is not taken unasked (the design kept it until something consumed it).
    pickUp = false;
}

void PickUp::pass() {
    engine::SceneObject* ray = SeeRay.get();
    engine::RaycastHit hit;
    // The hit counts only if it also names an object; otherwise the pass goes on as if nothing
    // were in reach.
    const bool got = ray && engine::Physics::raycast(ray->position(), ray->forward(), hit, kRayLength, layerMask) &&
                     hit.object;
    look_ = got ? hit.object : nullptr;
    if (got) {
        // The pickup step comes first and may call engine::destroy() on the object, yet
        // targetStep() and isStructure() still use it afterwards. Keep that in mind before
        // changing how or when a picked object goes away.
        pickupStep(*hit.object);
        targetStep(*hit.object);
        if (!isStructure(*hit.object)) {
            // Marks the prompts as possibly visible, so that the next closeObjTexts() does its
            // work. Example: an item is looked at, then the sky; the first frame of sky hides
            // everything and sets textBort, and the following ones return at once.
            textBort = false;
            return;
        }
    }
    closeObjTexts();  // hides once, then does no work until something else is looked at
}

// ---------- the pickup step ----------

void PickUp::pickupStep(engine::SceneObject& hit) {
    // Ammo is tested before the table because it is not an Item. The dart then leaves the common
    // path, since it joins the crossbow instead of taking the hand.
    if (hit.compareTag("ammo")) return pickAmmo(hit);
    if (auto item = itemForTag(hit.tag())) {
        if (*item == Item::arrow) return pickDart(hit);
        return standardPickup(hit, *item);
    }
    if (isPackage(hit)) return openPackage(hit);
    // The ball has no tag in the table, so itemForTag() cannot find it and it is recognised by
    // identity after the tag lookup has failed.
    if (seam::kChristmasBall.is(hit)) return standardPickup(hit, Item::christmasBall);
    // Reached when the object is nothing that can be picked up. The button and ring are switched
    // off here whatever textBort says, whereas closeObjTexts() may return early.
    setActive(pickUpButton.get(), false);
    setActive(mittenRing.get(), false);
    closeObjTexts();
}

// The use targets check the same object right after the pickup step; they come with their
// own subsystem, so for now nothing here acts.
void PickUp::targetStep(engine::SceneObject&) { audio(); }

// Runs on each frame an item is in view, pressed or not. Clearing textBort is what lets
// closeObjTexts() hide these prompts later.
void PickUp::offer(std::optional<NameText> name) {
    setActive(pickUpButton.get(), true);
    setActive(mittenRing.get(), true);
    showName(name);
    textBort = false;
}

// With no name given, the comparison fails for all 40 texts and every one is hidden, which is how
// packages get a button without a label.
void PickUp::showName(std::optional<NameText> name) {
    // One name at a time: moving from one item straight to the next shows only the new one.
    for (size_t n = 0; n < kNameTextCount; ++n) setActive(names[n].get(), name && index(*name) == n);
}

void PickUp::standardPickup(engine::SceneObject& hit, Item item) {
    const ItemInfo& it = info(item);
    offer(it.nameText);
    InventoryController* inv = inventory();
    // Without a press the prompt is all that happens. With no inventory the item also stays in the
    // scene, because nothing could record it as carried.
    if (!pickUp || !inv) return;
    pickUp = false;
    // Has to come before setHave(): the inventory must deal with the item carried so far, and
    // after the flag is set the new item would count as carried too.
    inv->CheckInventory();
    inv->setHave(item, true);
    tracePickup(it.held, hit);
    engine::destroy(&hit);
    setActive(held[index(item)].get(), true);
    setActive(dropObjectButton.get(), true);
    // The pick-up button is still on at this point. The next pass that finds no item hides it,
    // which works because offer() left textBort false.
    setActive(mittenRing.get(), false);
    if (it.nameText) setActive(names[index(*it.nameText)].get(), false);

    // Points at the clip to play, and the cases below swap it where an item has its own. One
    // play() call at the end then serves every item.
    const Clip* sound = &plockaUppObject;
    switch (item) {
        case Item::safeKey:
        case Item::exitKey:
        case Item::hanglockKey:
        case Item::playhouseKey: sound = &plockaUppNyckel; break;
        case Item::armborst:
            // Taken unloaded: a dart loads it later.
            for (const Obj* o : {&arrowButton, &arrowArmborst, &Armborstladdad}) setActive(o->get(), false);
            // Armborstladdad and ArmborstOladdad are switched as opposites: here the unloaded one
            // shows, and pickDart() reverses the pair.
            setActive(ArmborstOladdad.get(), true);
            sound = &plockaUppCrossbow;
            break;
        case Item::melon:
            // The hint appears with the first melon taken; later melons are picked up without it.
            if (!haveSeenMelonText) {
                haveSeenMelonText = true;
                showHint(Hint::somethingInsideMelonText);
            }
            break;
        case Item::teddy:
            if (auto* brain = carried<EnemyAIHexma>(Hexma)) brain->playerHaveTeddy = true;
            sound = &pickUpTeddy;
            break;
        case Item::oldShotgun:
            // The flag belongs to the hand and not to the object picked up, so a shotgun dropped
            // loaded comes back loaded. The shoot button, ray and ammo display follow it in both
            // branches.
            if (oldShotgunLoaded) {
                for (const Obj* o : {&ammo, &shootButton, &shootRay}) setActive(o->get(), true);
                playShotgun("Load");
                if (auto* bank = sounds()) bank->loadedPickup();
            } else {
                playShotgun("OpenEmpty");
                for (const Obj* o : {&shootButton, &shootRay, &ammo}) setActive(o->get(), false);
                if (auto* bank = sounds()) bank->emptyShotgun();
            }
            break;
        // Written on the game controller's object in addition to the flag that setHave() has
        // already set.
        case Item::carKey: seam::kPlayerHaveCarKey.write(gameController.get(), true); break;
        case Item::gascan: sound = &pickUpGascan; break;
        case Item::pepperspray:
            // Resets the burst flag and the particles before the button appears, so the state left
            // by an earlier use does not carry over.
            if (auto* burst = carried<SprayBurst>(sprayButton)) burst->sprayTime = false;
            setActive(sprayParticle.get(), false);
            setActive(sprayButton.get(), true);
            break;
        case Item::remote: setActive(useRemoteButton.get(), true); break;
        default: break;
    }
    play(*sound);
}

// Unlike standardPickup() this never calls CheckInventory(), so the crossbow stays in the hand and
// the dart becomes part of it.
void PickUp::pickDart(engine::SceneObject& hit) {
    offer(NameText::TranquilizerDartText);
    InventoryController* inv = inventory();
    if (!pickUp || !inv) return;
    pickUp = false;
    // The press is already used up, so the hint is shown once per press, and the dart stays where
    // it lies.
    if (!inv->has(Item::armborst)) return showHint(Hint::NeedCrossbowText);
    // The dart joins the crossbow: nothing is dropped; a dart already loaded falls out.
    const bool wasLoaded = inv->armborstArrowOK;
    inv->setHave(Item::arrow, true);
    tracePickup("arrow", hit);
    engine::destroy(&hit);
    for (const Obj* o : {&arrowButton, &shootArrowRay, &arrowArmborst, &Armborstladdad}) setActive(o->get(), true);
    setActive(ArmborstOladdad.get(), false);
    setActive(mittenRing.get(), false);
    // Must stay below the line that reads wasLoaded. Set earlier, it would make the first dart
    // look like a second one, and a copy would drop without need.
    inv->armborstArrowOK = true;
    setActive(names[index(NameText::TranquilizerDartText)].get(), false);
    play(plockaUppObject);
    // With a dart already loaded, the one picked up is destroyed and a copy is spawned at
    // dropPoint, so the crossbow still holds one and one lies in the scene. With no template or no
    // drop point, nothing is spawned.
    if (wasLoaded) {
        if (auto* tmpl = templates[index(Item::arrow)].get(); tmpl && dropPoint) {
            auto* copy = object().engine().spawn(*tmpl, dropPoint->position(), dropPoint->rotation());
            // The zero vector merely gives p a value when the spawn fails; the trace line is then
            // skipped.
            const engine::Vec3 p = copy ? copy->position() : engine::Vec3{};
            if (copy) engine::Trace::line("drop").field("item", "arrow").point("pos", p.x, p.y, p.z).end();
        }
    } else {
        if (auto* bank = sounds()) bank->CrossbowLoad();
    }
}

void PickUp::pickAmmo(engine::SceneObject& hit) {
    offer(NameText::AmmoText);
    InventoryController* inv = inventory();
    if (!pickUp || !inv) return;
    pickUp = false;
    // Both refusals leave the ammo in the scene. The shotgun holds one load: with oldShotgunLoaded
    // true, further ammo is refused until that flag is cleared.
    if (!inv->has(Item::oldShotgun)) return showHint(Hint::NeedShotgunText);
    if (oldShotgunLoaded) return showHint(Hint::ShotgunLoadedText);
    // Cartridges are not an item: they load the shotgun in the hand, nothing is dropped.
    oldShotgunLoaded = true;
    tracePickup("ammo", hit);
    engine::destroy(&hit);
    for (const Obj* o : {&shootButton, &shootRay, &ammo}) setActive(o->get(), true);
    playShotgun("Load");
    setActive(mittenRing.get(), false);
    setActive(names[index(NameText::AmmoText)].get(), false);
    play(plockaUppObject);
    if (auto* bank = sounds()) bank->loadShotgun();
}

// Needs no inventory, since a package gives the player nothing to carry. The object is not
// destroyed here; it just has its flag written.
void PickUp::openPackage(engine::SceneObject& hit) {
    offer(std::nullopt);
    if (!pickUp) return;
    pickUp = false;
    seam::kIsDisappeared.write(&hit, true);
    setActive(mittenRing.get(), false);
    // The item is traced as null because no item changed hands, which keeps this line distinct
    // from real pickups.
    engine::Trace::line("pickup").null("item").field("name", hit.name()).field("tag", hit.tag()).end();
}

// ---------- texts ----------

void PickUp::closeTexts() {
    // All of them, the plank hint too (the design's list missed it, so two hints could show).
    for (auto& h : hints) setActive(h.get(), false);
}

void PickUp::closeObjTexts() {
    // Relies on offer() and pass() clearing textBort whenever something may have been shown; code
    // that shows a name without doing so would leave it on screen.
    if (textBort) return;
    textBort = true;
    setActive(pickUpButton.get(), false);
    setActive(mittenRing.get(), false);
    for (auto& n : names) setActive(n.get(), false);
    setActive(wheelCrankInPlaceGlow.get(), false);
}

void PickUp::showHint(Hint h) {
    // Closing comes first, so a new refusal replaces the hint on screen; the other way round, the
    // new hint would be hidden at once.
    closeTexts();
    InventoryController::switchHintOn(hints[index(h)].get());
    if (auto* inv = inventory()) inv->NoText();
}

// ---------- sound, clips, trace ----------

void PickUp::play(const Clip& clip) {
    // A missing audio source or an unset clip means silence, so callers need not check their
    // clips.
    if (auto* source = object().getComponent<engine::AudioSource>(); source && clip) source->playOneShot(clip.get());
}

void PickUp::playShotgun(const char* clip) {
    if (auto* clips = carried<engine::ClipPlayer>(oldShotgunAnim)) clips->play(clip);
}

// Call this before engine::destroy(), as it reads the object's name and tag. Ammo and the dart
// pass a literal for the item, the first having no table entry and the second an empty held name.
void PickUp::tracePickup(std::string_view item, engine::SceneObject& hit) {
    engine::Trace::line("pickup").field("item", item).field("name", hit.name()).field("tag", hit.tag()).end();
}

}  // namespace hexma
