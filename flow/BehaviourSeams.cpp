/*
 * Finds components by type name and reads, writes, enables or calls them through the engine's
 * named access. The functions taking an object resolve the component first and turn a missing one
 * into a false or empty result, so callers need no checks of their own.
 */
#include "flow/BehaviourSeams.h"

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/FieldAccess.h"

namespace hexma {
namespace {

// Depth first: the object itself, then each child's whole subtree in order, so a deep match under
// the first child beats a shallow one under the second.
engine::Component* findBelow(engine::SceneObject& o, std::string_view type) {
    if (auto* c = o.getComponent(type)) return c;
    for (auto* ch : o.children())
        if (auto* c = findBelow(*ch, type)) return c;
    return nullptr;
}

}  // namespace

engine::Component* componentNamed(engine::SceneObject* obj, std::string_view type) {
    return obj ? obj->getComponent(type) : nullptr;
}

bool writeField(engine::Component* c, std::string_view field, FieldValue v) {
    // Numbers go into an int or a float field, whichever the component has.
    if (auto* b = std::get_if<bool>(&v)) return engine::writeField(c, field, *b);
    if (auto* col = std::get_if<engine::Color>(&v)) return engine::writeField(c, field, *col);
    // Only int and float are left at this point, so std::get cannot throw.
    float f = std::holds_alternative<int>(v) ? static_cast<float>(std::get<int>(v)) : std::get<float>(v);
    // The int write is tried first with the fraction cut off (2.7 becomes 2); the float write runs
    // only if that one reports false.
    return engine::writeField(c, field, static_cast<int>(f)) || engine::writeField(c, field, f);
}

bool writeField(engine::SceneObject* obj, std::string_view type, std::string_view field, FieldValue v) {
    return writeField(componentNamed(obj, type), field, v);
}

std::optional<bool> readBoolField(engine::SceneObject* obj, std::string_view type, std::string_view field) {
    bool value = false;
    if (!engine::readField(componentNamed(obj, type), field, value)) return std::nullopt;
    return value;
}

bool enableComponent(engine::SceneObject* obj, std::string_view type, bool on) {
    auto* c = componentNamed(obj, type);
    if (!c) return false;
    c->setEnabled(on);
    return true;
}

bool callMethod(engine::SceneObject* obj, std::string_view type, std::string_view method) {
    // The cast gives null both for a missing component and for one that is not a Behaviour.
    auto* b = dynamic_cast<engine::Behaviour*>(componentNamed(obj, type));
    return b && b->invoke(method);
}

engine::Component* findComponentInScene(std::string_view type) {
    // Returns nothing when no engine is running, rather than requiring one.
    auto* e = engine::Engine::currentOrNull();
    if (!e) return nullptr;
    for (auto* root : e->roots())
        if (auto* c = findBelow(*root, type)) return c;
    return nullptr;
}

}  // namespace hexma
