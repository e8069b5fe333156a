#pragma once
// Component types by name, so scene files can create them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace engine {

struct ComponentRegistry {
    using Factory = std::function<Component*(SceneObject&)>;
    static void add(std::string name, Factory f);
    template <class T>
    static void add() {
        add(T::kTypeName, [](SceneObject& o) -> Component* { return o.addComponent<T>(); });
    }
    // Adds a component of that type to the object; nullptr if the type is unknown.
    static Component* create(std::string_view name, SceneObject& o);
    static bool known(std::string_view name);
    static std::vector<std::string> names();
};

// The closest of `candidates` to `word` by edit distance, or "" if none is close.
std::string nearestName(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace engine
