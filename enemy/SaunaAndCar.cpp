/*
 * Lets zones in the house write flags straight onto her brain, or switch the steam, as the player
 * or her body passes through. Tags tell the two apart, and her trigger colliders are ignored so
 * that only her solid body counts. The bed sound stands apart: it is played on a call by name.
 */
#include "enemy/SaunaAndCar.h"

#include "enemy/EnemyAIHexma.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "player/HidingZones.h"
#include "utilities/Fades.h"
#include "utilities/HouseNames.h"

namespace hexma {

namespace {
// The values both sauna timers return to when she leaves the room.
constexpr float kBastuTimerStart = 15, kBastuDoorTimerStart = 20;
}

void BastuTrigger::fields(engine::Fields& f) { f("hexma", hexma, engine::carrying<EnemyAIHexma>()); }

// Resolved anew on each call and possibly null, so callers test it before use.
EnemyAIHexma* BastuTrigger::her() const { return carried<EnemyAIHexma>(hexma); }

namespace {
// Her body, not the sphere round her that senses the player at arm's length.
bool herBody(const engine::Collider& c) { return !c.isTrigger() && names::kHexmaTag.on(c.object()); }
}  // namespace

void BastuTrigger::onTriggerEnter(engine::Collider& other) {
    EnemyAIHexma* h = her();
    if (names::kPlayerTag.on(other.object())) {
        traceZone(true, object(), "sauna");
        if (h) h->playerHiding = true;
    } else if (herBody(other) && h && !h->hexmaInBastu) {
        h->hexmaInBastu = true;
        engine::Trace::line("sauna_enter").field("bastuTimer", h->bastuTimer).field("bastuDoorTimer", h->bastuDoorTimer);
    }
}

// The timers restart even when she still counts as trapped. With bastuBomNere true and
// bastuTimeOff false, hexmaInBastu stays true; any other combination clears it.
void BastuTrigger::onTriggerExit(engine::Collider& other) {
    EnemyAIHexma* h = her();
    if (names::kPlayerTag.on(other.object())) {
        traceZone(false, object(), "sauna");
        if (h) h->playerHiding = false;
    } else if (herBody(other) && h) {
        // A dead Hexma's ragdoll leaving the room changes nothing.
        if (h->bastuKilled) return;
        // Remembered so that the trace is written only when the flag really goes from true to
        // false, not for each further collider of hers that leaves.
        const bool wasInside = h->hexmaInBastu;
        if (!h->bastuBomNere || h->bastuTimeOff) h->hexmaInBastu = false;
        h->bastuTimer = kBastuTimerStart;
        h->bastuDoorTimer = kBastuDoorTimerStart;
        if (wasInside && !h->hexmaInBastu) engine::Trace::line("sauna_leave").field("bastuTimer", h->bastuTimer).field("bastuDoorTimer", h->bastuDoorTimer);
    }
}

void SteamZone::fields(engine::Fields& f) { f("bastuSteam", bastuSteam); }

// Acts on entry only; walking out of a zone changes nothing, so the steam keeps its state until
// the other zone is entered.
void SteamZone::onTriggerEnter(engine::Collider& other) {
    if (!names::kPlayerTag.on(other.object())) return;
    setActive(bastuSteam.get(), on_);
    engine::Trace::line("sauna_steam").field("zone", object().name()).field("on", on_);
}

void hexmaStandCarTrigger::fields(engine::Fields& f) { f("hexma", hexma, engine::carrying<EnemyAIHexma>()); }

// Set on every stay, not just on entry, so the flag comes back if something clears it while she
// stands here.
void hexmaStandCarTrigger::onTriggerStay(engine::Collider& other) {
    if (!herBody(other)) return;
    if (auto* h = carried<EnemyAIHexma>(hexma)) h->hexmaStandBesideCar = true;
}

void hexmaStandCarTrigger::onTriggerExit(engine::Collider& other) {
    if (!herBody(other)) return;
    if (auto* h = carried<EnemyAIHexma>(hexma)) h->hexmaStandBesideCar = false;
}

void soundEffectsBeds::fields(engine::Fields& f) { f("PCaught", PCaught); }
// Exposes the method by name, which is how a message to the bed's object can reach it.
void soundEffectsBeds::methods(engine::Methods& m) { m("playerCaught", &soundEffectsBeds::playerCaught); }
void soundEffectsBeds::playerCaught() {
    if (PCaught) engine::playClipAtPoint(PCaught.get(), object().position());
}

}  // namespace hexma
