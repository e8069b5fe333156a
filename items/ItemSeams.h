#pragma once
// The item behaviours' seams into subsystems that are not built yet (the car's key flag, the
// pepper spray, the Christmas packages, the player's sound bank): fields and methods reached by
// type and field name. Each does nothing while the object, behaviour or field is missing.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldAccess.h"
#include "engine/core/SceneObject.h"

namespace hexma::seam {

template <class T>
inline bool write(engine::SceneObject* obj, std::string_view type, std::string_view field, const T& v) {
    return obj && engine::writeField(obj->getComponent(type), field, v);
}

inline bool call(engine::SceneObject* obj, std::string_view type, std::string_view method) {
    auto* b = obj ? dynamic_cast<engine::Behaviour*>(obj->getComponent(type)) : nullptr;
    return b && b->invoke(method);
}

}  // namespace hexma::seam
