/*
 * Without a target, onFrame() leaves the object's rotation as it is.
 */
#include "player/playerHeadLookAt.h"

#include "engine/core/SceneObject.h"

namespace hexma {

void playerHeadLookAt::onFrame() {
    if (target) object().lookAt(target->position());
}

}  // namespace hexma
