/*
 * Slides a door between two fixed x positions while plates decide the direction. tryckplatta
 * writes plattaTryck on its door and starts the slide sound; doorSlide's onFrame moves towards the
 * matching end, and arrive() stops the sound there and traces the arrival.
 */
#include "house/SlidingDoor.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"

namespace hexma {

void doorSlide::fields(engine::Fields& f) {
    f("plattaTryck", plattaTryck);
    f("maxH", maxH);
    f("maxV", maxV);
    f("stopsound", stopsound);
    f("startsound", startsound);
}

void doorSlide::methods(engine::Methods& m) { m("StartSound", &doorSlide::StartSound); }

void doorSlide::onFirstFrame() {
    engine::Vec3 p = object().position();
    object().setPosition({kClosedX, p.y, p.z});
    maxV = stopsound = true;  // placed at the closed end: nothing arrived there
}

void doorSlide::onFrame() {
    engine::Vec3 p = object().position();
    // Full travel is 20.60735 - 16.31 = 4.29735 units, about 1.43 s at 3 units per second.
    const float step = kSpeed * engine::Time::deltaTime();
    // Clamped at the ends: the door stops exactly there rather than a frame's travel beyond.
    if (plattaTryck && !maxH) p.x = std::max(kOpenX, p.x - step);
    if (!plattaTryck && !maxV) p.x = std::min(kClosedX, p.x + step);
    // Writes the transform only when x changed, so a resting door is left alone.
    if (!(p.x == object().position().x)) object().setPosition(p);
    if (p.x <= kOpenX) {
        // arrive() is called before maxH is set, so it fires once per arrival and not on every
        // frame at the end.
        if (!maxH) arrive("open");
        maxH = true;
    } else if (p.x >= kClosedX) {
        if (!maxV) arrive("closed");
        maxV = true;
    } else {
        maxH = maxV = false;
        // Leaving an end lets arrive() stop the sound again at the next one.
        stopsound = false;
    }
}

void doorSlide::arrive(const char* end) {
    if (!stopsound) {
        stopsound = true;
        if (auto* src = object().getComponent<engine::AudioSource>()) src->stop();
    }
    engine::Trace::line("slide").field("end", end).field("x", object().position().x);
}

void doorSlide::StartSound() {
    if (auto* src = object().getComponent<engine::AudioSource>()) src->play();
    startsound = true;
}

void tryckplatta::fields(engine::Fields& f) {
    f("door", door);
    f("soundHolder", soundHolder);
    f("tryckplattaLjud", tryckplattaLjud);
    f("ironKlumpOnPlace", ironKlumpOnPlace);
}

void tryckplatta::onFrame() {
    // Renewed each frame, so while the lump lies here a release written by another plate does not
    // last.
    if (ironKlumpOnPlace && door) door->plattaTryck = true;
}

void tryckplatta::onTriggerEnter(engine::Collider& other) {
    if (ironKlumpOnPlace || !other.object().compareTag("Player") || !door) return;
    door->plattaTryck = true;
    engine::playClipAtPoint(tryckplattaLjud.get(), object().position());
    if (soundHolder) soundHolder->StartSound();
    engine::Trace::line("plate").field("pressed", true);
}

void tryckplatta::onTriggerExit(engine::Collider& other) {
    if (ironKlumpOnPlace || !other.object().compareTag("Player") || !door) return;
    door->plattaTryck = false;
    if (soundHolder) soundHolder->StartSound();
    engine::Trace::line("plate").field("pressed", false);
}

}  // namespace hexma
