/*
 * Runs a state machine in which a state plays a clip through a ClipMixer, and separately turns
 * body, head and eye bones towards a point. build() makes the tables from the controller:
 * stateSlot_ runs parallel to its states, and current_ indexes both. An advance takes at most one
 * transition, refreshes the speeds, then moves the mixer and writes the pose. The look-at pass
 * works on top of that pose. restorePose() has to run between two applyLookAt() calls, or the
 * second would take an already turned bone as its base and the turns would add up.
 */
#include "engine/anim/StateAnimator.h"

#include "AnimSystem.h"
#include "ClipMixer.h"
#include "LookAtMath.h"

namespace engine {

StateAnimator::StateAnimator() = default;
StateAnimator::~StateAnimator() = default;

void StateAnimator::onAttached() {
    mixer_ = std::make_unique<detail::ClipMixer>(object());
    system_ = &object().engine().service<AnimSystem>();
    system_->add(this);
}

void StateAnimator::onDetached() {
    if (system_) system_->remove(this);
    system_ = nullptr;
}

// Makes the slot and parameter tables for the controller (again when code swaps it).
void StateAnimator::build() {
    const AnimatorController* ctl = controller.get();
    // Controllers are compared by pointer, so repeated calls cost almost nothing. A different one
    // discards the mixer, the current state and every parameter value set so far.
    if (ctl == built_) return;
    built_ = ctl;
    mixer_ = std::make_unique<detail::ClipMixer>(object());
    stateSlot_.clear();
    params_.clear();
    current_ = -1;
    if (!ctl) return;
    for (auto& st : ctl->states) {
        const AnimationClip* clip = nullptr;
        // The animator's own clips come before the engine's assets, and the last one with a
        // matching name is used.
        for (auto& c : clips)
            if (c && c->name() == st.clip) clip = c.get();
        if (!clip) clip = object().engine().asset<AnimationClip>(st.clip);
        // A state without a clip still gets an entry, -1, because stateSlot_ must keep the same
        // indices as the controller's states.
        stateSlot_.push_back(clip ? mixer_->add(clip) : -1);
    }
    for (auto& p : ctl->params) params_.push_back({p.name, p.type, p.defaultValue});
}

// Entering the world starts the entry state afresh; parameters keep their values, triggers clear.
void StateAnimator::onWorldEnter() {
    build();
    for (auto& p : params_)
        if (p.type == ParamType::Trigger) p.value = 0;
    mixer_->stopAll();
    current_ = -1;
    if (built_ && !built_->states.empty()) play(built_->entry.empty() ? built_->states.front().name : built_->entry);
}

int StateAnimator::stateIndex(std::string_view name) const {
    if (!built_) return -1;
    for (size_t i = 0; i < built_->states.size(); ++i)
        if (built_->states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool StateAnimator::play(std::string_view state, float fade) {
    build();
    int idx = stateIndex(state);
    if (idx < 0) return false;
    int s = stateSlot_[static_cast<size_t>(idx)];
    // Asking again for the state that is already playing changes nothing, so code may call this
    // each frame without restarting the clip. A state whose clip has ended does start again.
    if (idx == current_ && s >= 0 && mixer_->slot(s).playing) return true;
    current_ = idx;
    updateSpeeds();
    // A state without a clip has nothing to fade in, so the other clips stop at once and the fade
    // time is unused.
    if (s < 0) mixer_->stopAll();
    else mixer_->crossFade(s, fade);
    return true;
}

const std::string& StateAnimator::currentState() const {
    static const std::string none;
    return current_ >= 0 && built_ ? built_->states[static_cast<size_t>(current_)].name : none;
}

float StateAnimator::stateTime() const {
    if (current_ < 0) return 0;
    int s = stateSlot_[static_cast<size_t>(current_)];
    return s >= 0 ? static_cast<float>(mixer_->slot(s).time) : 0.0f;
}

StateAnimator::Param* StateAnimator::param(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

const StateAnimator::Param* StateAnimator::param(std::string_view name) const {
    return const_cast<StateAnimator*>(this)->param(name);
}

void StateAnimator::setBool(std::string_view name, bool v) {
    build();
    if (Param* p = param(name)) p->value = v ? 1.0f : 0.0f;
}
bool StateAnimator::getBool(std::string_view name) const {
    const Param* p = param(name);
    // Every parameter is stored as a float and its type is not checked here: a float parameter of
    // 0.7 reads as true, and an unknown name as false.
    return p && p->value > 0.5f;
}
void StateAnimator::setFloat(std::string_view name, float v) {
    // Building first lets code set parameters before the first advance; otherwise the table would
    // still be empty and the value lost.
    build();
    if (Param* p = param(name)) p->value = v;
}
float StateAnimator::getFloat(std::string_view name) const {
    const Param* p = param(name);
    return p ? p->value : 0.0f;
}
void StateAnimator::setTrigger(std::string_view name) {
    build();
    // The trigger stays set until a transition that reads it is taken, resetTrigger() is called or
    // the world is entered again.
    if (Param* p = param(name)) p->value = 1;
}
void StateAnimator::resetTrigger(std::string_view name) {
    if (Param* p = param(name)) p->value = 0;
}

bool StateAnimator::conditionsHold(const AnimatorTransition& t) const {
    for (auto& c : t.conditions) {
        const Param* p = param(c.param);
        // A missing parameter counts as 0, so IsFalse holds for it, and so does Less with a
        // positive limit.
        float v = p ? p->value : 0.0f;
        bool ok = false;
        switch (c.op) {
            case ConditionOp::IsTrue:
            case ConditionOp::Trigger: ok = v > 0.5f; break;
            case ConditionOp::IsFalse: ok = v <= 0.5f; break;
            case ConditionOp::Greater: ok = v > c.value; break;
            case ConditionOp::Less: ok = v < c.value; break;
        }
        if (!ok) return false;
    }
    // A negative exitTime means no waiting. Otherwise it is a fraction of the clip length: with a
    // length of 2 and a time of 1.5 the fraction is 0.75, enough for an exitTime of 0.75 thanks to
    // the small tolerance. A state without a clip, or with one of zero length, does not hold back
    // an exitTime up to 1.
    if (t.exitTime >= 0 && current_ >= 0) {
        int s = stateSlot_[static_cast<size_t>(current_)];
        if (s < 0) return true;
        const auto& sl = mixer_->slot(s);
        float len = sl.clip->length;
        float frac = len > 0 ? static_cast<float>(sl.time) / len : 1.0f;
        if (!sl.playing && !sl.clip->loop) frac = 1;  // an ended once-state has run its course
        if (frac + 1e-5f < t.exitTime) return false;
    }
    return true;
}

// One transition per pass: the first in file order whose conditions hold. Triggers it reads are used up.
void StateAnimator::runTransitions() {
    if (!built_ || current_ < 0) return;
    const std::string& cur = built_->states[static_cast<size_t>(current_)].name;
    for (auto& t : built_->transitions) {
        // "*" matches every state except the target itself; without that, a condition that stays
        // true would restart the target on each pass. A transition that names its own state as the
        // source may still re-enter it.
        bool fromHere = t.from == "*" ? t.to != cur : t.from == cur;
        if (!fromHere || !conditionsHold(t)) continue;
        // This comes after the full check, so a trigger set too early for the exitTime stays set
        // and fires the transition once the time is reached.
        for (auto& c : t.conditions)
            if (c.op == ConditionOp::Trigger) resetTrigger(c.param);
        int idx = stateIndex(t.to);
        int s = stateSlot_[static_cast<size_t>(idx)];
        current_ = idx;
        updateSpeeds();
        if (s < 0) mixer_->stopAll();
        else mixer_->crossFade(s, t.fade);
        return;
    }
}

void StateAnimator::updateSpeeds() {
    if (!built_) return;
    // All slots are refreshed, not just the current one, so clips that are still fading out follow
    // parameter changes too.
    for (size_t i = 0; i < built_->states.size(); ++i) {
        int s = stateSlot_[i];
        if (s < 0) continue;
        const AnimatorState& st = built_->states[i];
        // The factors multiply: a state speed of 2, a parameter of 0.5 and an animator speed of 1
        // give 1. A speedParam that names no parameter reads as 0 and brings the clip to a
        // standstill.
        float mult = st.speedParam.empty() ? 1.0f : getFloat(st.speedParam);
        mixer_->slot(s).speed = st.speed * mult * speed;
    }
}

void StateAnimator::advance(float dt) {
    build();
    if (!built_) return;
    // No state is current after a controller swap, so the entry state starts here and may already
    // be left by a transition in this same pass.
    if (current_ < 0 && !built_->states.empty()) onWorldEnter();
    runTransitions();
    updateSpeeds();
    mixer_->advance(dt);
    mixer_->apply();
}

// ---- look-at pass ----

void StateAnimator::findBones() const {
    if (bonesFound_) return;
    // Set before the search and whatever its result, so missing bones are not searched for again
    // on every call.
    bonesFound_ = true;
    SceneObject& root = object();
    auto find = [&](const std::string& n) -> SceneObject* { return n.empty() ? nullptr : root.findDescendant(n); };
    head_.obj = find(headBone);
    body_.obj = find(bodyBone);
    eyes_.clear();
    for (auto& e : eyeBones)
        if (SceneObject* o = find(e)) eyes_.push_back({o, {}, {}, false});
}

bool StateAnimator::isHumanoid() const {
    findBones();
    // Only the head bone counts. Without it applyLookAt() turns nothing, even if the body and eyes
    // were found.
    return static_cast<bool>(head_.obj);
}

void StateAnimator::setLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
    lookWeight_ = weight;
    lookBody_ = body;
    lookHead_ = head;
    lookEyes_ = eyes;
    lookClamp_ = clamp;
}

void StateAnimator::restorePose() {
    auto undo = [](Bone& b) {
        SceneObject* o = b.obj.get();
        // If the rotation differs from the one applied, something else has posed the bone since,
        // and putting the old base back would overwrite that newer pose.
        if (b.turned && o && o->localRotation() == b.applied) o->setLocalRotation(b.base);
        b.turned = false;
    };
    for (auto& e : eyes_) undo(e);
    undo(head_);
    undo(body_);
}

void StateAnimator::turnBone(Bone& b, float w, float maxAngle) {
    SceneObject* o = b.obj.get();
    if (!o || !(w > 0)) return;
    b.base = o->localRotation();
    o->setRotation(detail::turnTowards(o->rotation(), Vec3::forward(), o->position(), lookAtPos_, w, maxAngle));
    // Read back as a local rotation after the world rotation is set, so that restorePose() can
    // compare it exactly with what the object stores.
    b.applied = o->localRotation();
    b.turned = true;
}

// Body first, then the head finishes the turn, then the eyes; each within the clamp.
void StateAnimator::applyLookAt() {
    float w = clamp01(lookWeight_);
    if (!(w > 0) || !isHumanoid()) return;
    // A clamp of 0 allows 180 degrees, 0.5 allows 90, and 1 allows none, so the bones stay still.
    float maxAngle = (1 - clamp01(lookClamp_)) * 180.0f;
    turnBone(body_, w * clamp01(lookBody_), maxAngle);
    turnBone(head_, w * clamp01(lookHead_), maxAngle);
    for (auto& e : eyes_) turnBone(e, w * clamp01(lookEyes_), maxAngle);
}

}  // namespace engine
