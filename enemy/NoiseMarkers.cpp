/*
 * Holds the steps that noise makers share: setting her hearing flags, replacing the marker,
 * tracing and playing a clip. Markers are tracked by object name alone, so the scene itself is the
 * state and renaming is what makes a marker old. A caller that gets `renamed` back is expected to
 * run the delayed removal, unless it means to leave the old marker standing.
 */
#include "enemy/NoiseMarkers.h"

#include "enemy/EnemyAIHexma.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "utilities/HouseNames.h"
#include "utilities/LostItemReset.h"

namespace hexma::noise {

// The levels build on each other: None touches just the three flags, TimerSearch also zeroes
// timerSearch, Both clears resetSafeTimer as well.
void alert(EnemyAIHexma* brain, Reset reset) {
    if (!brain) return;
    brain->hexmaHearObject = true;
    brain->startTimerSearch = brain->HexmaSearching = false;
    if (reset == Reset::None) return;
    brain->timerSearch = 0;
    if (reset == Reset::Both) brain->resetSafeTimer = false;
}

// The lookup and rename must come before the spawn, or the new marker could be taken for the
// current one. Renaming does not clear an earlier old marker, so several can exist, which is why
// traceMarkers counts them.
Swap swapMarker(const engine::Ref<engine::Template>& marker, engine::Vec3 position, engine::Quat rotation) {
    engine::Engine& eng = engine::Engine::current();
    Swap s;
    if (engine::SceneObject* current = names::kMarker.find()) {
        current->setName(names::kOldMarker.name());
        s.renamed = true;
    } else if (engine::SceneObject* old = names::kOldMarker.find()) {
        eng.destroy(old);
    }
    if (marker) s.marker = eng.spawn(*marker.get(), position, rotation);
    return s;
}

// Looks the marker up after the wait rather than keeping a pointer, so one destroyed in the
// meantime is simply not found. One call removes at most one.
engine::Sequence removeOldLater() {
    co_await engine::wait(0.5f);
    if (engine::SceneObject* old = names::kOldMarker.find()) engine::Engine::current().destroy(old);
}

void trace(std::string_view source, const engine::SceneObject* object, engine::Vec3 p) {
    engine::Trace::line("noise")
        .field("source", source)
        .field("object", object ? std::string_view(object->name()) : std::string_view(""))
        .point("pos", p.x, p.y, p.z)
        .end();
}

void traceMarkers(engine::TraceLine& line) {
    line.object("markers");
    if (engine::SceneObject* current = names::kMarker.find()) {
        const engine::Vec3 p = current->position();
        line.point("current", p.x, p.y, p.z);
    } else {
        line.null("current");
    }
    line.field("old", static_cast<int>(names::kOldMarker.findAll().size())).close();
}

// A null clip is accepted, so a painting with an empty list needs no check of its own.
void playOnce(engine::SceneObject& on, engine::AudioClip* clip) {
    if (!clip) return;
    if (auto* src = on.getComponent<engine::AudioSource>()) src->playOneShot(clip);
    else engine::playClipAtPoint(clip, on.position());
}

LostItemReset* houseLostItemReset() {
    if (!names::kGameController.present()) return nullptr;
    engine::SceneObject* gc = names::kGameController.find();
    return gc ? gc->getComponent<LostItemReset>() : nullptr;
}

}  // namespace hexma::noise
