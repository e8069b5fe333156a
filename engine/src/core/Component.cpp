/*
 * Turns changes of enabled, active and alive state into paired onWorldEnter and onWorldLeave
 * calls. A switch of enabled runs enabledChanged first, then the world update.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

Component::~Component() = default;

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && alive() && object_->activeInHierarchy() && !object_->destroyed();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    enabledChanged();
    updateWorldState();
}

void Component::updateWorldState() {
    bool want = isActiveAndEnabled();
    if (want == inWorld_) return;
    // Stored first, so a nested update sees the new state.
    inWorld_ = want;
    if (want) onWorldEnter();
    else onWorldLeave();
}

void MethodCall::invoke() const {
    if (SceneObject* o = target.get()) o->sendMessage(method, arg);
}

}  // namespace engine
