/*
 * Implements a node of the scene tree with its pose, active state and components. Pose writes end
 * in the local setters, which mark the subtree dirty and queue watched objects; world values are
 * computed only when read. Active state flows from parent to child, and each change runs component
 * callbacks in a fixed order. Those callbacks may attach components, reparent or deactivate
 * objects, so the loops around them use indices and check the state again. Destroyed components
 * are taken out of use at once and handed to the engine for later removal.
 */
#include "engine/core/SceneObject.h"

#include <cstring>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/sequence/SequenceRunner.h"

namespace engine {

SceneObject::SceneObject(Engine& e, std::string name) : engine_(&e), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setName(std::string name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    // An object that is not live yet has no index entry to update; setLiveRecursive enters its
    // current name later.
    if (live_ && !dying_) engine_->indexName(*this, old, true);
}

void SceneObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (live_ && !dying_) engine_->indexTag(*this, old, true);
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::warn("layer index out of range for '" + name_ + "'");
        return;
    }
    setLayerIndex(layer);
}

// Watchers hear of layer changes with the pose changes (a collider's pairs depend on both).
void SceneObject::setLayerIndex(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    // Queues only if a watched channel is not yet marked as queued. With poseWatch_ 0b011 and
    // poseQueued_ 0b001, channel 1 is left over, so the object is queued.
    if ((poseWatch_ & ~poseQueued_) != 0 && engine_) engine_->queuePoseChange(*this);
}

void SceneObject::setLayer(std::string_view layerName) {
    int idx = Layers::index(layerName);
    if (idx < 0) {
        Log::warn("unknown layer '" + std::string(layerName) + "' for '" + name_ + "'");
        return;
    }
    setLayerIndex(idx);
}

// ---------- activation ----------

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on || dying_) return;
    activeSelf_ = on;
    updateActiveInHierarchy();
}

void SceneObject::updateActiveInHierarchy() {
    // Reads the parent's stored flag, so a parent must be updated before its children, which is
    // why they come last below.
    bool want = live_ && !dying_ && activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (want == activeInHierarchy_) return;
    // Set before the callbacks run, so that a nested setActive call compares against the new state
    // and not the old one.
    activeInHierarchy_ = want;
    if (want) {
        // Creation callbacks first (even for disabled behaviours), then enable, then engine parts.
        for (size_t i = 0; i < components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(components_[i].get());
            if (b && b->alive() && !b->created_) {
                // Set before the call so that a nested activation pass does not create this
                // behaviour twice.
                b->created_ = true;
                engine_->registerBehaviour(*b);
                b->onCreate();
                // The nested deactivation has already run its own pass over the components and
                // children, so carrying on would enable parts of an inactive object.
                if (!activeInHierarchy_) return;  // onCreate deactivated us
            }
        }
        for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
            auto* b = dynamic_cast<Behaviour*>(components_[i].get());
            if (b && b->alive()) b->notifyActive(b->isActiveAndEnabled());
        }
        for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i)
            if (components_[i]->alive()) components_[i]->updateWorldState();
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(components_[i].get());
            // A behaviour that was never created has not been enabled either, so there is nothing
            // to undo.
            if (b && b->created_) {
                engine_->sequences().stopHost(b);
                b->notifyActive(false);
            }
        }
        for (auto& c : components_) c->updateWorldState();
    }
    // Children follow; copy the list since callbacks may reparent.
    std::vector<SceneObject*> kids = children_;
    // Skips children that a callback has moved to another parent since the copy was made.
    for (SceneObject* c : kids)
        if (c->parent_ == this) c->updateActiveInHierarchy();
}

// Makes the subtree eligible for activation but runs no callbacks; those wait for
// updateActiveInHierarchy, which requires live_. The empty old name and tag stand for no earlier
// index entry.
void SceneObject::setLiveRecursive() {
    live_ = true;
    engine_->indexName(*this, {}, true);
    engine_->indexTag(*this, {}, true);
    for (SceneObject* c : children_) c->setLiveRecursive();
}

// ---------- transform ----------

namespace {
// One counter for all objects: it rises with each pose write, so an unchanged value tells a caller
// that cached poses still hold.
uint64_t g_poseEpoch = 1;
}  // namespace

uint64_t SceneObject::poseEpoch() { return g_poseEpoch; }

void SceneObject::markPoseDirty() {
    worldDirty_ = true;
    ++poseVersion_;
    ++g_poseEpoch;
    if ((poseWatch_ & ~poseQueued_) != 0 && engine_) engine_->queuePoseChange(*this);
    // Goes on even into children that are already dirty, because each needs its version raised and
    // its watchers queued.
    for (SceneObject* c : children_) c->markPoseDirty();
}

void SceneObject::watchPose(int channel, bool on) {
    if (channel < 0 || channel >= Engine::kPoseChannels) return;
    const auto bit = static_cast<uint8_t>(1u << channel);
    poseWatch_ = static_cast<uint8_t>(on ? (poseWatch_ | bit) : (poseWatch_ & ~bit));
}


void SceneObject::refreshWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        // The parent's world values must be current before they are combined below. The recursion
        // stops at the first ancestor that is not dirty.
        parent_->refreshWorld();
        worldRot_ = (parent_->worldRot_ * localRot_).normalized();
        worldScale_ = scale(parent_->worldScale_, localScale_);
        // The local offset is scaled and turned by the parent, then moved. Under an unrotated
        // parent at (10, 0, 0) with scale 2, local (1, 0, 0) lands at (12, 0, 0).
        worldPos_ = parent_->worldPos_ + parent_->worldRot_ * scale(parent_->worldScale_, localPos_);
    } else {
        worldPos_ = localPos_;
        worldRot_ = localRot_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

Vec3 SceneObject::position() const {
    refreshWorld();
    return worldPos_;
}

Quat SceneObject::rotation() const {
    refreshWorld();
    return worldRot_;
}

Vec3 SceneObject::lossyScale() const {
    refreshWorld();
    return worldScale_;
}

// An axis with scale 0 has no inverse, so it gives 0 instead of infinity or NaN.
static Vec3 safeDiv(Vec3 a, Vec3 b) {
    auto d = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

void SceneObject::setPosition(Vec3 p) {
    if (parent_) {
        parent_->refreshWorld();
        // Undoes the steps of refreshWorld in reverse order: remove the parent's position, then
        // its rotation, then its scale.
        setLocalPosition(safeDiv(parent_->worldRot_.inverse() * (p - parent_->worldPos_), parent_->worldScale_));
    } else {
        setLocalPosition(p);
    }
}

void SceneObject::setRotation(Quat q) {
    if (parent_) setLocalRotation((parent_->rotation().inverse() * q).normalized());
    else setLocalRotation(q.normalized());
}

namespace {
// The same bits: a write that changes nothing (turning by 0 degrees).
template <class T>
bool sameBits(const T& a, const T& b) {
    // Compares bits, not values: 0.0 and -0.0 count as different, while a NaN with the same bits
    // counts as unchanged.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// A write of the pose it already has still counts as a write of this object (an agent leaves
// the turning to a script that wrote its rotation this frame), but its children did not move.
void SceneObject::markWrittenUnchanged() {
    ++poseVersion_;
    ++g_poseEpoch;
    if ((poseWatch_ & ~poseQueued_) != 0 && engine_) engine_->queuePoseChange(*this);
}

void SceneObject::setLocalPosition(Vec3 p) {
    if (sameBits(p, localPos_)) return markWrittenUnchanged();
    localPos_ = p;
    markPoseDirty();
}

void SceneObject::setLocalRotation(Quat q) {
    // Normalized before the comparison because the stored rotation is normalized too; the raw
    // input could differ from it while meaning the same turn.
    const Quat n = q.normalized();
    if (sameBits(n, localRot_)) return markWrittenUnchanged();
    localRot_ = n;
    markPoseDirty();
}

void SceneObject::setLocalScale(Vec3 s) {
    if (sameBits(s, localScale_)) return markWrittenUnchanged();
    localScale_ = s;
    markPoseDirty();
}

void SceneObject::setPositionAndRotation(Vec3 p, Quat q) {
    setRotation(q);
    setPosition(p);
}

void SceneObject::rotate(Vec3 axis, float degrees, Space space) {
    Quat r = Quat::angleAxis(degrees, axis);
    // Multiplying on the right turns about the object's own axes; multiplying the world rotation
    // on the left turns about the world's.
    if (space == Space::Self) setLocalRotation(localRot_ * r);
    else setRotation(r * rotation());
}

void SceneObject::translate(Vec3 delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void SceneObject::lookAt(Vec3 point, Vec3 worldUp) {
    Vec3 d = point - position();
    // A point at the object's own position gives no direction, so the rotation is left alone.
    if (d.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, worldUp));
}

Vec3 SceneObject::transformPoint(Vec3 local) const {
    refreshWorld();
    return worldPos_ + worldRot_ * scale(worldScale_, local);
}

Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
    refreshWorld();
    return safeDiv(worldRot_.inverse() * (world - worldPos_), worldScale_);
}

// ---------- hierarchy ----------

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this || dying_) return;
    // Walks up from the new parent; meeting this object means the new parent is one of its
    // descendants.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Taken before the links change, since these values are derived from the old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    auto& roots = engine_->roots_;
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    else roots.push_back(this);
    if (keepWorldPose) {
        setRotation(wr);
        setPosition(wp);
        // Written directly, without the setter, and relies on markPoseDirty below. World scale 2
        // under a parent of scale 4 becomes local 0.5.
        localScale_ = parent_ ? safeDiv(ws, parent_->lossyScale()) : ws;
    }
    // Needed even when the local pose is kept, because the same local values under another parent
    // give a different world pose.
    markPoseDirty();
    updateActiveInHierarchy();
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (SceneObject* c : children_)
        if (c->name_ == name && !c->dying_) return c;
    return nullptr;
}

// Searches depth first, so a deep match under the first child comes before a direct child further
// along. A dying child is skipped with its whole subtree.
SceneObject* SceneObject::findDescendant(std::string_view name) const {
    for (SceneObject* c : children_) {
        if (c->dying_) continue;
        if (c->name_ == name) return c;
        if (SceneObject* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

// ---------- components ----------

Component* SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    // Runs after object_ is set and the component is stored, so the callback can already reach its
    // owner.
    raw->onAttached();
    // On an inactive object creation is put off until updateActiveInHierarchy first turns it on.
    if (activeInHierarchy_) {
        if (auto* b = dynamic_cast<Behaviour*>(raw)) {
            b->created_ = true;
            engine_->registerBehaviour(*b);
            b->onCreate();
            if (b->alive()) b->notifyActive(b->isActiveAndEnabled());
        }
        if (raw->alive()) raw->updateWorldState();
    }
    return raw;
}

Component* SceneObject::getComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->alive() && typeName == c->typeName()) return c.get();
    return nullptr;
}

// Shuts the component down in order: stop its sequences, disable it, take it out of the world,
// then cut the references to it. The object itself is queued and not erased here, so callers still
// looping over components_ are not disturbed. Once invalidated, it fails the alive test, and a
// second call does nothing.
void SceneObject::destroyComponent(Component* c) {
    if (!c || !c->alive() || c->object_ != this) return;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        engine_->sequences().stopHost(b);
        if (b->created_) b->notifyActive(false);
    }
    bool wasInWorld = c->inWorld_;
    // Cleared before the callback, so a nested destroy from onWorldLeave does not run it again.
    c->inWorld_ = false;
    if (wasInWorld) c->onWorldLeave();
    c->invalidateRefs();
    engine_->queueComponentDestroy(c);
}

bool SceneObject::sendMessage(std::string_view method, const MethodArg& arg) {
    bool any = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        // Each living behaviour is offered the message, even after another has accepted it; the
        // result tells whether at least one did.
        if (b && b->alive() && b->invoke(method, arg)) any = true;
    }
    return any;
}

void SceneObject::keepAcrossScenes() {
    SceneObject* r = root();
    // Stored on the root because persistent reads it there, so keeping one object keeps its whole
    // tree.
    r->persistent_ = true;
}

bool SceneObject::persistent() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->persistent_;
}

}  // namespace engine
