/*
 * Resolves components and methods named by strings at the moment of use, on whichever object is
 * passed in. Each constructed handle lists its declaration in a shared registry until it is
 * destroyed. Names that fail to resolve are reported through Wiring with the place they were
 * declared.
 */
#include "engine/core/ByName.h"

#include <algorithm>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Wiring.h"

namespace engine {

namespace {
std::vector<const ByNameDeclaration*>& registry() {
    // A function-local static exists before the first handle finishes construction, so it also
    // outlives handles with static lifetime.
    static std::vector<const ByNameDeclaration*> all;
    return all;
}
}  // namespace

const std::vector<const ByNameDeclaration*>& ByNameDeclaration::all() { return registry(); }

ByNameBase::ByNameBase(ByNameDeclaration::Member m, const char* type, const char* name, FieldKind kind,
                       const char* from)
    : decl_{m, type, name, kind, from} {
    registry().push_back(&decl_);
}

ByNameBase::~ByNameBase() {
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), &decl_), all.end());
}

bool ByNameBase::registered() const {
    // A negative value means not asked yet; the first answer is kept.
    if (registered_ < 0) registered_ = ComponentRegistry::known(decl_.type) ? 1 : 0;
    return registered_ == 1;
}

Component* ByNameBase::component(SceneObject* o) const {
    if (!o) return nullptr;
    Component* c = o->getComponent(decl_.type);
    // A type the registry doesn't know gives null without a report.
    if (!c && registered()) Wiring::miss("type", std::string(decl_.type) + " on " + o->path(), decl_.from);
    return c;
}

void ByNameBase::memberMissing() const {
    Wiring::miss(decl_.member == ByNameDeclaration::Member::Method ? "method" : "field",
                 std::string(decl_.type) + "." + decl_.name, decl_.from);
}

bool TypeByName::enable(SceneObject* o, bool on) const {
    Component* c = component(o);
    if (c) c->setEnabled(on);
    return c != nullptr;
}

bool MethodByName::call(SceneObject* o) const {
    // A null or non-behaviour component ends as false here; memberMissing is only for a behaviour
    // lacking the method.
    auto* b = dynamic_cast<Behaviour*>(component(o));
    if (!b) return false;
    if (b->invoke(declaration().name)) return true;
    memberMissing();
    return false;
}

}  // namespace engine
