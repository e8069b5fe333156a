/*
 * Wraps the engine's access to fields and methods by name, adding defaults for what is absent. A
 * caller finds a component once, then passes it, null or not, to the reads and writes.
 */
#include "enemy/PeerFields.h"

#include "engine/core/FieldAccess.h"

namespace hexma::peer {

using engine::readField;
using engine::writeField;

engine::Component* find(engine::SceneObject* obj, std::string_view typeName) {
    return obj ? obj->getComponent(typeName) : nullptr;
}

// The result of readField decides, so `v` counts only after a successful read.
bool readBool(engine::Component* c, std::string_view field, bool fallback) {
    bool v = fallback;
    return readField(c, field, v) ? v : fallback;
}

float readFloat(engine::Component* c, std::string_view field, float fallback) {
    float v = fallback;
    return readField(c, field, v) ? v : fallback;
}

bool writeBool(engine::Component* c, std::string_view field, bool v) { return writeField(c, field, v); }
bool writeFloat(engine::Component* c, std::string_view field, float v) { return writeField(c, field, v); }
bool writeColor(engine::Component* c, std::string_view field, engine::Color v) { return writeField(c, field, v); }

// The null test short-circuits, so a missing object gives false and no message is sent.
bool call(engine::SceneObject* o, std::string_view method) { return o && o->sendMessage(method); }

}  // namespace hexma::peer
