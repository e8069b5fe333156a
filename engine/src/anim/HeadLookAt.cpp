#include "engine/anim/HeadLookAt.h"

#include "AnimSystem.h"
#include "LookAtMath.h"
#include "engine/core/SceneObject.h"

namespace engine {

void HeadLookAt::onAttached() {
    system_ = &object().engine().service<AnimSystem>();
    system_->add(this);
}

void HeadLookAt::onDetached() {
    if (system_) system_->remove(this);
    system_ = nullptr;
}

// A head that no clip moved since last frame gets its own pose back, so turns never add up.
// Runs for switched-off controllers too: switching off returns the head at once.
void HeadLookAt::restorePose() {
    SceneObject* h = turned_.get();
    if (h && h->localRotation() == appliedLocal_) h->setLocalRotation(baseLocal_);
    turned_.reset();
}

void HeadLookAt::apply() {
    SceneObject* t = target.get();
    float w = clamp01(weight);
    if (!lookAtActive || !t || !(w > 0)) return;
    SceneObject* h = head ? head.get() : &object();
    baseLocal_ = h->localRotation();
    h->setRotation(detail::turnTowards(h->rotation(), forwardAxis, h->position(), t->position(), w,
                                       clampf(maxAngle, 0, 180)));
    appliedLocal_ = h->localRotation();
    turned_ = h;
}

}  // namespace engine
