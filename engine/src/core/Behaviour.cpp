/*
 * Gives behaviours their sequences, calls by method name, enable callbacks and singleton claims.
 * Sequences run in the engine's SequenceRunner with the behaviour as host, so they can be stopped
 * together. Enable callbacks follow the last state reported, so repeated notices of the same state
 * do nothing.
 */
#include "engine/core/Behaviour.h"

#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/sequence/SequenceRunner.h"

namespace engine {

Behaviour::~Behaviour() = default;

SequenceHandle Behaviour::startSequence(Sequence seq) {
    if (!alive() || object().destroyed() || !object().activeInHierarchy()) {
        Log::warn(std::string("cannot start a sequence on ") + typeName() + " of inactive object '" +
                  object().name() + "'");
        // An empty handle is harmless later: stopSequence ignores it and isRunning reports false.
        return {};
    }
    return {object().engine().sequences().start(std::move(seq), this)};
}

void Behaviour::stopSequence(SequenceHandle h) {
    if (h) object().engine().sequences().stop(h.id);
}

void Behaviour::stopAllSequences() { object().engine().sequences().stopHost(this); }

bool Behaviour::isRunning(SequenceHandle h) const { return h && object().engine().sequences().running(h.id); }

namespace {
// One method table per behaviour class, built on first use.
const Methods& methodTable(Behaviour& b) {
    // Keyed by type name and filled from the first instance asked, so methods() must register the
    // same set for each instance of a type. References into an unordered_map stay valid when later
    // types are added.
    static std::unordered_map<std::string, Methods> tables;
    auto it = tables.find(b.typeName());
    if (it == tables.end()) {
        Methods m;
        b.methods(m);
        it = tables.emplace(b.typeName(), std::move(m)).first;
    }
    return it->second;
}
}  // namespace

bool Behaviour::invoke(std::string_view method, const MethodArg& arg) {
    const Methods::Invoker* fn = methodTable(*this).find(method);
    if (!fn) return false;
    (*fn)(*this, arg);
    return true;
}

void Behaviour::enabledChanged() {
    // Changes made before creation call nothing.
    if (!created_) return;
    notifyActive(isActiveAndEnabled());
}

// Calls onEnable/onDisable on a change of "enabled and active".
void Behaviour::notifyActive(bool active) {
    if (active == enableNotified_) return;
    // Stored before the callback, so a nested change made inside onEnable is compared with the new
    // state.
    enableNotified_ = active;
    if (active) onEnable();
    else onDisable();
}

bool Behaviour::claimSingleton(const char* type) {
    Engine& e = object().engine();
    Behaviour* existing = e.singleton(type);
    // Claiming again from the current holder is allowed and falls through to the code below.
    if (existing && existing != this) {
        SceneObject& self = object();
        SceneObject& survivor = existing->object();
        // Redirect Refs to this copy, then to each of its components of a type the survivor has.
        self.redirectRefsTo(survivor);
        for (auto& c : self.components()) {
            if (Component* match = survivor.getComponent(c->typeName())) c->redirectRefsTo(*match);
        }
        // Must follow the redirects, because destroying the object invalidates the Refs that still
        // point to it.
        e.destroy(&self);
        return false;
    }
    e.setSingleton(type, this);
    object().keepAcrossScenes();
    return true;
}

}  // namespace engine
