#pragma once
// The noise-marker protocol, written once for every noise maker and her hearing of the floor:
// there is at most one current marker "TempNavObjects(Clone)", the place she walks to; a new
// noise renames it "TempNavObjects(Clone)Old" and spawns its own, and the renamed one is removed
// 0.5 s later (the creaking floor and the clock leave it until she next picks a waypoint).
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class AudioClip;
class TraceLine;
}  // namespace engine

namespace hexma {
class EnemyAIHexma;
class LostItemReset;
}  // namespace hexma

namespace hexma::noise {

// What a noise clears on her brain besides hexmaHearObject, startTimerSearch and HexmaSearching.
enum class Reset : uint8_t {
    None,         // the clock, the creaking floor
    TimerSearch,  // timerSearch = 0
    Both,         // timerSearch = 0 and resetSafeTimer = false
};

// Sends her to the newest noise: cuts short a look-around and, with `reset`, restarts her timers.
void alert(EnemyAIHexma* brain, Reset reset);

// The marker step up to its wait: with a current marker it becomes "…Old" and the new marker is
// spawned at the pose (`renamed` true: the caller removes the old one 0.5 s later); without one,
// a stale "…Old" is removed first. A missing template spawns nothing.
struct Swap {
    engine::SceneObject* marker = nullptr;  // the new current marker
    bool renamed = false;
};
Swap swapMarker(const engine::Ref<engine::Template>& marker, engine::Vec3 position, engine::Quat rotation);

// The end of the marker step: 0.5 s later, whatever object then bears the "…Old" name goes.
engine::Sequence removeOldLater();

// The trace line of a noise she is sent to: `source` the maker, `object` what fell.
void trace(std::string_view source, const engine::SceneObject* object, engine::Vec3 markerPosition);

// The "markers" field of each tick: the current marker's position (or null) and the count of
// old ones.
void traceMarkers(engine::TraceLine& line);

// Plays a clip once on the object's own audio source, or at its place if it has none.
void playOnce(engine::SceneObject& on, engine::AudioClip* clip);

// The lost-item reset on "GameController", if the scene has one.
LostItemReset* houseLostItemReset();

}  // namespace hexma::noise
