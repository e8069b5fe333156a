/*
 * Shows blood images over the view and fades them out. In playerInBeartrap a trigger sets the
 * image to full alpha and starts a sequence, which switches the holder on, waits, and raises a
 * fading flag; the frame update sees that flag, lowers the alpha, and at the end clears the flag
 * and switches the holder off. bloodOnScreen needs no sequence: being enabled starts its fade, and
 * its frame update carries it on.
 */
#include "player/BloodOverlays.h"

#include "engine/core/Trace.h"
#include "utilities/Fades.h"

using namespace engine;

namespace hexma {

namespace {
// Indexed by Kind and then by kScreenKind, so a new Kind must be added in the same place in both
// lists.
constexpr const char* kKindNames[] = {"stuck", "hit", "biten", "screen"};
constexpr int kScreenKind = 3;  // bloodOnScreen's image

void traceBlood(int kind, const char* phase) {
    Trace::line("blood").field("kind", kKindNames[kind]).field("phase", phase).end();
}
}  // namespace

void playerInBeartrap::fields(Fields& f) {
    f("bloodScreen", bloodScreen);
    f("bloodScreenHit", bloodScreenHit);
    f("bloodScreenBiten", bloodScreenBiten);
    f("bloodScreenTexture", bloodScreenTexture);
    f("bloodScreenHitTexture", bloodScreenHitTexture);
    f("bloodScreenBitenTexture", bloodScreenBitenTexture);
    f("bloodON", bloodON);
    f("bloodHitON", bloodHitON);
    f("bloodBitenON", bloodBitenON);
}

void playerInBeartrap::methods(Methods& m) {
    m("playerStuck", &playerInBeartrap::playerStuck);
    m("playerHit", &playerInBeartrap::playerHit);
    m("playerBiten", &playerInBeartrap::playerBiten);
}

// The pointers are fetched from the refs at each call. show() calls this again after its wait
// rather than keeping an Overlay across it.
playerInBeartrap::Overlay playerInBeartrap::overlay(Kind k) {
    switch (k) {
        case Stuck: return {bloodScreen.get(), bloodScreenTexture.get(), &bloodON};
        case Hit: return {bloodScreenHit.get(), bloodScreenHitTexture.get(), &bloodHitON};
        case Biten: break;
    }
    return {bloodScreenBiten.get(), bloodScreenBitenTexture.get(), &bloodBitenON};
}

void playerInBeartrap::playerStuck() { trigger(Stuck); }
void playerInBeartrap::playerHit() { trigger(Hit); }
void playerInBeartrap::playerBiten() { trigger(Biten); }

Sequence playerInBeartrap::stuckTimer() { return show(Stuck, 0); }
Sequence playerInBeartrap::hitTimer() { return show(Hit, kHitDelay); }
Sequence playerInBeartrap::bitenTimer() { return show(Biten, 0); }

// A second trigger starts a second sequence beside the first: each sets the fading flag in turn.
void playerInBeartrap::trigger(Kind k) {
    if (Image* img = overlay(k).image) img->setAlpha(1);
    traceBlood(k, "start");
    startSequence(k == Stuck ? stuckTimer() : k == Hit ? hitTimer() : bitenTimer());
}

Sequence playerInBeartrap::show(Kind k, float delay) {
    // A hit waits 0.8 s here and then holds for 3 s, so its fade begins about 3.8 s after the
    // trigger; the other two pass 0 and skip this wait.
    if (delay > 0) co_await wait(delay);
    setActive(overlay(k).holder, true);
    traceBlood(k, "shown");
    co_await wait(kHold);
    *overlay(k).fading = true;
    traceBlood(k, "fading");
}

void playerInBeartrap::onFrame() {
    for (Kind k : {Stuck, Hit, Biten}) fade(k);
}

void playerInBeartrap::fade(Kind k) {
    Overlay o = overlay(k);
    if (!*o.fading) return;
    keepFading(o.image, 0, kFadeSeconds);
    // With no image there is no alpha to wait for, so the holder is switched off on the first
    // fading frame.
    if (o.image && !(o.image->alpha() < kHiddenBelow)) return;
    *o.fading = false;
    setActive(o.holder, false);
    traceBlood(k, "hidden");
}

void bloodOnScreen::fields(Fields& f) {
    f("bloodScreen", bloodScreen);
    f("bloodScreenOnOff", bloodScreenOnOff);
    f("bloodON", bloodON);
}

void bloodOnScreen::onEnable() {
    if (Image* img = bloodScreen.get()) img->crossFadeAlpha(0, kFirstFade);
    setActive(bloodScreenOnOff.get(), true);
    bloodON = true;
    traceBlood(kScreenKind, "start");
}

// Each frame a fresh 1.2 s fade from where the alpha stands: it closes in on 0 ever more slowly.
void bloodOnScreen::onFrame() {
    if (!bloodON) return;
    Image* img = bloodScreen.get();
    if (img) img->crossFadeAlpha(0, kFrameFade);
    // A missing image counts as already faded.
    if (img && !(img->alpha() < 0.1f)) return;
    SceneObject* holder = bloodScreenOnOff.get();
    // bloodON stays true after the fade, so this point is reached on later frames too. Testing the
    // holder first keeps the trace to one "hidden" line for each time it is switched off here.
    if (holder && holder->activeSelf()) traceBlood(kScreenKind, "hidden");
    setActive(holder, false);
}

}  // namespace hexma
