#pragma once
// Reads and writes public fields of behaviours from other folders by type and field name, so the
// enemy can talk to them without including their headers. A missing object, behaviour or field
// reads as the fallback and ignores writes.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace hexma::peer {

// The first component of that type name on the object; nullptr for a null object.
engine::Component* find(engine::SceneObject* obj, std::string_view typeName);

bool readBool(engine::Component* c, std::string_view field, bool fallback = false);
float readFloat(engine::Component* c, std::string_view field, float fallback = 0.0f);
// True if the component has the field and it was written.
bool writeBool(engine::Component* c, std::string_view field, bool v);
bool writeFloat(engine::Component* c, std::string_view field, float v);
bool writeColor(engine::Component* c, std::string_view field, engine::Color v);

// Shorthands for a behaviour found by type name on an object.
inline bool readBool(engine::SceneObject* o, std::string_view type, std::string_view field, bool fallback = false) {
    return readBool(find(o, type), field, fallback);
}
inline bool writeBool(engine::SceneObject* o, std::string_view type, std::string_view field, bool v) {
    return writeBool(find(o, type), field, v);
}
// Calls a scene-exposed method on the behaviours of an object (nothing for a null object).
bool call(engine::SceneObject* o, std::string_view method);

}  // namespace hexma::peer
