#pragma once
// Shared fades and small helpers of the game's behaviours: title fades, the black screen, switching
// objects, the behaviour an object carries, one-shot latches.
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Graphic.h"

namespace hexma {

// Moves the image's alpha from startLevel to endLevel, one step per frame, at `speed` per second
// (a fade lasts 1 / speed s, read every frame). The last write happens at t < 1: the end level
// itself is never written. Without an image it only takes its time.
engine::Sequence titleFade(engine::Ref<engine::Graphic> image, float startLevel, float endLevel, const float& speed);

// The full-screen black image cross-fades its alpha to `target` over `seconds` of game time.
void fadeBlackScreen(engine::Graphic* screen, float target, float seconds);

// Called every frame while an overlay should move to `target`: starts one cross-fade of `seconds`
// unless a fade towards that alpha is already running, so the fade keeps its length.
void keepFading(engine::Graphic* image, float target, float seconds);

// Switches an object on or off; a missing object is left alone.
inline void setActive(engine::SceneObject* obj, bool on) {
    if (obj) obj->setActive(on);
}

// The component of type T on the referenced object; nullptr for an empty reference or none there.
template <class T>
T* carried(const engine::Ref<engine::SceneObject>& obj) {
    return obj ? obj->getComponent<T>() : nullptr;
}

// A latch that lets something happen once: first() is true on the first call only.
struct OneShot {
    bool fired = false;
    bool first() {
        if (fired) return false;
        fired = true;
        return true;
    }
};

}  // namespace hexma
