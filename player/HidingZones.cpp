/*
 * Turns trigger events into flags on other objects: the Hexma's hiding flags, the mother spider's
 * hiding-spot flag and the jump permissions on openDoors. HidingZone filters for the player,
 * traces the crossing and calls hooks that its subclasses fill in; inside() runs on entry and
 * again on every stay event, entered() and left() once per crossing. hidingSpotTrigger and
 * WindowJumpZone have their own handlers and act on enter and exit alone.
 */
#include "player/HidingZones.h"

#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "house/openDoors.h"
#include "player/HidingSeams.h"
#include "utilities/Fades.h"
#include "utilities/HouseNames.h"

namespace hexma {

namespace {
constexpr auto kNotUsed = engine::optional("kept for the scene's layout; the zone does not use it");
bool isPlayer(engine::Collider& c) { return names::kPlayerTag.on(c.object()); }
}  // namespace

void traceZone(bool entered, const engine::SceneObject& zone, const char* kind) {
    engine::Trace::line(entered ? "zone_enter" : "zone_leave").field("zone", zone.name()).field("kind", kind);
}

HexmaHidingFlags* HidingZone::her() const { return carried<HexmaHidingFlags>(hexma); }

void HidingZone::onTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    traceZone(true, object(), kind_);
    // The crossing is traced even without a Hexma, but the hooks need her, including the one that
    // hides the crouch button in crawlVentilTrumma.
    if (auto* h = her()) {
        entered(*h);
        inside(*h);
    }
}

void HidingZone::onTriggerStay(engine::Collider& other) {
    if (!isPlayer(other)) return;
    // Repeating inside() restores flags that the exit from an overlapping zone cleared. Leaving a
    // hideTrigger while in a gardeTrigger drops playerHiding until the next stay event here raises
    // it again.
    if (auto* h = her()) inside(*h);
}

void HidingZone::onTriggerExit(engine::Collider& other) {
    if (!isPlayer(other)) return;
    traceZone(false, object(), kind_);
    if (auto* h = her()) left(*h);
}

void hideTrigger::fields(engine::Fields& f) {
    f("hexma", hexma, engine::carrying("EnemyAIHexma"));
    f("hexmaEye", hexmaEye, kNotUsed);
}
void hideTrigger::inside(HexmaHidingFlags& h) { h.playerHiding = h.playerInHole = true; }
void hideTrigger::left(HexmaHidingFlags& h) { h.playerHiding = h.playerInHole = false; }

void crawlHoleTrigger::fields(engine::Fields& f) {
    f("hexma", hexma, engine::carrying("EnemyAIHexma"));
    f("hexmaEyes", hexmaEyes, kNotUsed);
}
void crawlHoleTrigger::inside(HexmaHidingFlags& h) {
    h.playerInHole = h.playerHiding = true;
    // Runs on every stay event, so sight regained in between is dropped again. left() does not
    // give it back.
    h.seePlayer = false;
}
void crawlHoleTrigger::left(HexmaHidingFlags& h) { h.playerInHole = h.playerHiding = false; }

void crawlVentilTrumma::fields(engine::Fields& f) {
    crawlHoleTrigger::fields(f);
    f("crouchButton", crouchButton);
}
// Done in entered() and not inside(), so the button is switched once per crossing and not on every
// stay event.
void crawlVentilTrumma::entered(HexmaHidingFlags&) { setActive(crouchButton.get(), false); }
void crawlVentilTrumma::left(HexmaHidingFlags& h) {
    crawlHoleTrigger::left(h);
    setActive(crouchButton.get(), true);
}

void gardeTrigger::fields(engine::Fields& f) { f("hexma", hexma, engine::carrying("EnemyAIHexma")); }
// Leaves playerInHole untouched, unlike the nook and the crawl hole.
void gardeTrigger::inside(HexmaHidingFlags& h) { h.playerHiding = true; }
void gardeTrigger::left(HexmaHidingFlags& h) { h.playerHiding = false; }

void hidingSpotTrigger::fields(engine::Fields& f) {
    f("momSpider", momSpider, engine::optional("the mother spider, with her subsystem"));
}
void hidingSpotTrigger::onTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    traceZone(true, object(), "niche");
    seam::kPlayerInHidingSpot.write(momSpider.get(), true);
}
void hidingSpotTrigger::onTriggerExit(engine::Collider& other) {
    if (!isPlayer(other)) return;
    traceZone(false, object(), "niche");
    seam::kPlayerInHidingSpot.write(momSpider.get(), false);
}

void WindowJumpZone::fields(engine::Fields& f) { f("player", player, engine::carrying<openDoors>()); }
void WindowJumpZone::set(bool on) {
    // The conditional yields the member itself, so the assignment lands in canJumpIn for CanJumpIn
    // and in canJumpOut for CanJumpOut. Without a player or openDoors nothing is written.
    if (auto* doors = player ? player->getComponent<openDoors>() : nullptr) (in_ ? doors->canJumpIn : doors->canJumpOut) = on;
}
void WindowJumpZone::onTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    traceZone(true, object(), "window");
    set(true);
}
void WindowJumpZone::onTriggerExit(engine::Collider& other) {
    if (!isPlayer(other)) return;
    traceZone(false, object(), "window");
    set(false);
}

}  // namespace hexma
