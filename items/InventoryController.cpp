/*
 * Turns the item flags into scene changes. CheckInventory asks carriedItem for the first flagged
 * item and passes it to drop, which clears the flag, hides the held copy, spawns a loose one
 * through spawnAt and switches off the controls tied to that item. The hints share one timer:
 * NoText starts it, onFrame counts it and textTimer1 hides them. The rest binds the scene fields
 * by name and writes the trace.
 */
#include "items/InventoryController.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Rigidbody.h"
#include "enemy/EnemyAIHexma.h"
#include "items/PickUp.h"
#include "items/ItemSeams.h"
#include "utilities/Fades.h"

namespace hexma {

namespace {
void traceDrop(std::string_view item, engine::SceneObject& copy) {
    const engine::Vec3 p = copy.position();
    engine::Trace::line("drop").field("item", item).point("pos", p.x, p.y, p.z).end();
}
}  // namespace

void InventoryController::fields(engine::Fields& f) {
    f("Hexma", Hexma, engine::carrying<EnemyAIHexma>());
    f("gameController", gameController, engine::carrying<InventoryController>());
    f("mittenRing", mittenRing);
    f("pickUpButton", pickUpButton);
    f("dropPoint", dropPoint);
    f("dropPointFreezeTrap", dropPointFreezeTrap);
    f("dropObjectButton", dropObjectButton);
    f("arrowButton", arrowButton);
    f("sprayButton", sprayButton);
    f("useRemoteButton", useRemoteButton);
    f("placeObject", placeObject);
    f("placeObjectButton", placeObjectButton);
    f("plankaHighlighted", plankaHighlighted);
    f("highlightedPlanka", highlightedPlanka);
    f("highlightedPlankaTrigger", highlightedPlankaTrigger);
    f("plankaHole", plankaHole);
    f("dropObject", dropObject, engine::optional("set by each drop"));
    f("objectRB", objectRB, engine::optional("set by each drop"));
    f("dropForce", dropForce);
    for (size_t i = 0; i < kItemCount; ++i) {
        const ItemInfo& it = info(static_cast<Item>(i));
        // The arrow's row has an empty held name, so its held reference is not bound here and
        // stays unset unless other code fills it.
        if (!it.held.empty()) f(it.held, items[i].held);
        f(it.tmpl, items[i].tmpl);
        f(it.flag, items[i].have);
        if (static_cast<Item>(i) == Item::arrow) f("armborstArrowOK", armborstArrowOK);
    }
    for (size_t h = 0; h < kHintsBeforeNames; ++h) f(hintField(static_cast<Hint>(h)), hints[h]);
    // Stops one short of the end: deadRatText, the last entry of the name table, is bound after
    // the second group of hints.
    for (size_t n = 0; n + 1 < kNameTextCount; ++n) f(nameTextField(static_cast<NameText>(n)), names[n]);
    for (size_t h = kHintsBeforeNames; h < kHintCount; ++h) f(hintField(static_cast<Hint>(h)), hints[h]);
    f("deadRatText", names[index(NameText::deadRatText)]);
    f("textPickUpOn", textPickUpOn);
    f("texttimer1", texttimer1);
    f("oldShotgunLoaded", oldShotgunLoaded);
    f("shootButton", shootButton);
    f("shootRay", shootRay);
    f("shootArrowRay", shootArrowRay);
}

void InventoryController::methods(engine::Methods& m) {
    m("CheckInventory", &InventoryController::CheckInventory);
    m("placePlankaHole", &InventoryController::placePlankaHole);
    m("NoText", &InventoryController::NoText);
    m("textTimer1", &InventoryController::textTimer1);
    m("NoObjectText", &InventoryController::NoObjectText);
    m("PlanktextTimer", &InventoryController::PlanktextTimer);
}

void InventoryController::onCreate() {
    // The callback captures this, so onDestroy must remove it; otherwise the trace would call into
    // a destroyed object. An index of -1 means that nothing is registered.
    tickWriter_ = engine::Trace::addTickWriter([this](engine::TraceLine& l) { writeTick(l); });
}

void InventoryController::onDestroy() {
    if (tickWriter_ >= 0) engine::Trace::removeTickWriter(tickWriter_);
    tickWriter_ = -1;
}

void InventoryController::attachHand(PickUp* hand) { hand_ = hand; }

void InventoryController::onFrame() {
    // Layout 0 means that no layout has appeared. layoutShown only stores the number, and the
    // report is written from here, once in the object's life.
    if (pickablesLayout_ && !pickablesReported_) tracePickables();
    if (!textPickUpOn) return;
    texttimer1 += engine::Time::deltaTime();
    // The limit must be passed, not just reached: with frames of 0.5 s the sixth brings the count
    // to 3.0 and keeps the hint, the seventh brings it to 3.5 and hides it.
    if (texttimer1 > kHintSeconds) {
        textPickUpOn = false;
        textTimer1();
    }
}

// The first flagged item in drop order wins, so one drop releases one item even if several flags
// are set. The arrow is not in that order and is never returned.
std::optional<Item> InventoryController::carriedItem() const {
    for (Item i : dropSearchOrder())
        if (has(i)) return i;
    return std::nullopt;
}

// ---------- dropping ----------

void InventoryController::CheckInventory() {
    setActive(dropObjectButton.get(), false);
    if (auto item = carriedItem()) drop(*item);
}

// Returns null when the template, the point or the copy is missing; dropObject and objectRB then
// still refer to the previous drop. A copy without a Rigidbody is spawned and traced but gets no
// push.
engine::SceneObject* InventoryController::spawnAt(Item item, engine::SceneObject* point, bool push) {
    engine::Template* tmpl = items[index(item)].tmpl.get();
    if (!tmpl || !point) return nullptr;
    engine::SceneObject* copy = object().engine().spawn(*tmpl, point->position(), point->rotation());
    if (!copy) return nullptr;
    dropObject = copy;
    objectRB = copy->getComponent<engine::Rigidbody>();
    if (push)
        if (auto* body = objectRB.get()) body->addForce(copy->forward() * dropForce);
    // The arrow has no held name to report, so its name is written out.
    traceDrop(item == Item::arrow ? std::string_view("arrow") : info(item).held, *copy);
    return copy;
}

// The steps before the switch are common to all items; the switch undoes what carrying this
// particular one had turned on elsewhere.
void InventoryController::drop(Item item) {
    Record& r = record(item);
    setActive(r.held.get(), false);
    r.have = false;
    spawnAt(item, (item == Item::freezeTrap ? dropPointFreezeTrap : dropPoint).get(), true);
    switch (item) {
        case Item::armborst:
            setActive(arrowButton.get(), false);
            setActive(shootArrowRay.get(), false);
            // A loaded dart falls as a second object beside the crossbow. Both its flags are
            // cleared, since the drop order would never find it alone, and dropObject ends up on
            // the dart, the later spawn.
            if (armborstArrowOK) {
                spawnAt(Item::arrow, dropPoint.get(), true);
                setHave(Item::arrow, false);
                armborstArrowOK = false;
            }
            break;
        case Item::teddy:
            // The enemy keeps its own copy of the teddy flag, so clearing the item's flag alone
            // would leave it believing that the player still holds the teddy.
            if (auto* brain = carried<EnemyAIHexma>(Hexma)) brain->playerHaveTeddy = false;
            break;
        case Item::oldShotgun:
            // The loaded state stays with the pickup: a loaded shotgun comes back loaded.
            setActive(shootButton.get(), false);
            setActive(shootRay.get(), false);
            break;
        // The car key is also mirrored in a flag on gameController, written by name and kept in
        // step here.
        case Item::carKey: seam::kPlayerHaveCarKey.write(gameController.get(), false); break;
        case Item::planka:
            placeObject = false;
            setActive(placeObjectButton.get(), false);
            break;
        case Item::pepperspray: setActive(sprayButton.get(), false); break;
        case Item::remote: setActive(useRemoteButton.get(), false); break;
        default: break;
    }
}

// ---------- the plank over the attic hole ----------

void InventoryController::placePlankaHole() {
    // Works only while the hole is highlighted. Clearing the flag straight away makes a second
    // call do nothing.
    if (!plankaHighlighted) return;
    plankaHighlighted = false;
    setActive(highlightedPlanka.get(), false);
    setActive(highlightedPlankaTrigger.get(), false);
    setActive(plankaHole.get(), true);
    // The plank is used up, not dropped: its held copy and flag go, and no loose copy is spawned,
    // because plankaHole now stands for it.
    setActive(record(Item::planka).held.get(), false);
    setHave(Item::planka, false);
    placeObject = false;
    for (const Obj* o : {&placeObjectButton, &dropObjectButton, &mittenRing}) setActive(o->get(), false);
    engine::Trace::line("plank_placed").end();
}

// ---------- texts ----------

void InventoryController::NoText() {
    // Restarts the count, so a new hint gets its full time even if an earlier one was about to
    // expire. It shows and hides nothing itself.
    texttimer1 = 0;
    textPickUpOn = true;
}

// Hides the hints and zeroes the count but leaves textPickUpOn alone; onFrame clears that flag
// before calling here.
void InventoryController::textTimer1() {
    for (auto& h : hints) setActive(h.get(), false);
    texttimer1 = 0;
}

// Clears what belongs to the object in view: the pickup button, the ring and the item names. Hints
// stay, as their timer ends them.
void InventoryController::NoObjectText() {
    setActive(pickUpButton.get(), false);
    setActive(mittenRing.get(), false);
    for (auto& n : names) setActive(n.get(), false);
}

void InventoryController::PlanktextTimer() {
    // One text at a time: the plank hint closes the others first (the design's version did not).
    for (auto& h : hints) setActive(h.get(), false);
    // The closed hint's count must not carry over: if it had run for 2 s, the plank hint would
    // last only one more.
    NoText();
    switchHintOn(hint(Hint::MaybeUsePlanksText));
}

void InventoryController::switchHintOn(engine::SceneObject* text) {
    // A hint that is not bound in the scene is skipped, and no trace line claims it was shown.
    if (!text) return;
    text->setActive(true);
    engine::Trace::line("hint").field("text", text->name()).end();
}

// ---------- the trace ----------

// A report of whatever lies out when the layout appears: a tag that nothing carries now is no miss.
void InventoryController::tracePickables() {
    // Set before the search, so later layouts do not produce another report.
    pickablesReported_ = true;
    auto& eng = object().engine();
    auto line = engine::Trace::line("pickables");
    line.field("layout", pickablesLayout_).list("items");
    auto add = [&](engine::SceneObject* o) {
        const engine::Vec3 p = o->position();
        line.item().field("tag", o->tag()).field("name", o->name()).point("pos", p.x, p.y, p.z).close();
    };
    for (size_t i = 0; i < kItemCount; ++i)
        if (auto tag = info(static_cast<Item>(i)).tag; !tag.empty())
            for (auto* o : eng.findAllWithTag(tag)) add(o);
    // Ammo has no row in the item table, and the Christmas ball's row has an empty tag which the
    // loop skips, so the two are looked up separately, by tag and by name.
    for (auto* o : eng.findAllWithTag("ammo")) add(o);
    for (auto* o : eng.findAll(seam::kChristmasBall.name())) add(o);
    line.closeList().end();
}

void InventoryController::writeTick(engine::TraceLine& l) const {
    const PickUp* hand = hand_.get();
    if (auto item = carriedItem()) l.field("carried", info(*item).held);
    else l.null("carried");
    // The loaded state is read from the hand, not from this class's own oldShotgunLoaded; without
    // a hand it is reported as false.
    l.field("dart", armborstArrowOK).field("loaded", hand && hand->oldShotgunLoaded);
    if (auto* seen = hand ? hand->looking() : nullptr) l.field("look", seen->name());
    else l.null("look");
    l.field("pickButton", pickUpButton && pickUpButton->activeInHierarchy());
    // Reports the first text that is visible with its parents, or null when there is none, so the
    // key is present in each tick.
    auto shown = [&l](const auto& texts, const char* key) {
        for (auto& t : texts)
            if (t && t->activeInHierarchy()) return void(l.field(key, t->name()));
        l.null(key);
    };
    shown(names, "nameText");
    shown(hints, "hint");
}

}  // namespace hexma
