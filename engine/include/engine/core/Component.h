#pragma once
// Components live on scene objects. Engine components (colliders, sources, clip players, ...)
// derive from Component; game code derives from Behaviour.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

// Gives a component class its type name, used by scene files and lookups by type name, and
// its type key, which lets lookups of a final class skip the dynamic_cast.
#define HEXMA_TYPE(Name)                                                       \
public:                                                                        \
    static constexpr const char* kTypeName = #Name;                            \
    const char* typeName() const override { return kTypeName; }                \
    static inline const ::engine::TypeKey kTypeKey{};                          \
    const ::engine::TypeKey* typeKey() const override { return &kTypeKey; }    \
                                                                               \
private:

namespace engine {

class SceneObject;

// One object per component class (its address is the key): equal keys, equal classes.
struct TypeKey {
    char unused = 0;
};

class Component : public Object {
public:
    static constexpr const char* kTypeName = "Component";
    ~Component() override;
    virtual const char* typeName() const = 0;
    // The key of the class that HEXMA_TYPE named last in this one's ancestry.
    virtual const TypeKey* typeKey() const { return nullptr; }
    // Lists the scene-settable fields. The default has none.
    virtual void fields(Fields&) {}
    // Reports field values it cannot use (after scene data set them), as "field: what is wrong".
    virtual void validate(std::vector<std::string>& /*problems*/) const {}

    SceneObject& object() const { return *object_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its object is active in the hierarchy (and not being destroyed).
    bool isActiveAndEnabled() const;
    // A game behaviour (lets hot loops skip a dynamic_cast).
    bool isBehaviour() const { return behaviour_; }

protected:
    // Engine hooks, called when the component starts or stops taking part in the world:
    // on activation after the object's behaviours were created, and on deactivation.
    virtual void onAttached() {}        // added to its object (still inactive)
    virtual void onWorldEnter() {}      // active and enabled now
    virtual void onWorldLeave() {}      // no longer active or enabled
    virtual void onDetached() {}        // about to be freed
    virtual void enabledChanged() {}    // Behaviour reacts with onEnable/onDisable

private:
    friend class SceneObject;
    friend class Engine;
    friend class Behaviour;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool inWorld_ = false;
    bool behaviour_ = false;  // set by Behaviour's constructor
    void updateWorldState();
};

// `c` as a T, or nullptr. For a final class that names its own type, a key comparison instead
// of a dynamic_cast (whose type-name comparisons showed in the frame's profile).
template <class T>
T* componentCast(Component* c) {
    if constexpr (std::is_final_v<T> && std::is_same_v<decltype(&T::typeKey), const TypeKey* (T::*)() const>)
        return c && c->typeKey() == &T::kTypeKey ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}
template <class T>
const T* componentCast(const Component* c) {
    return componentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
