#pragma once
// Reaching behaviours of other subsystems by type name, without their headers. Every call does
// nothing (and reports false) while the object, the behaviour or the field is missing, so the
// day cycle can write into the controller, the enemy and the rest before they exist.
#include <optional>
#include <string_view>
#include <variant>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace hexma {

// A value written into a named field; numbers convert between int and float fields.
using FieldValue = std::variant<bool, int, float, engine::Color>;

// The component of that type name on the object, or nullptr.
engine::Component* componentNamed(engine::SceneObject* obj, std::string_view type);
// Writes `field` of the component; true if it was found and written.
bool writeField(engine::Component* c, std::string_view field, FieldValue v);
bool writeField(engine::SceneObject* obj, std::string_view type, std::string_view field, FieldValue v);
// Reads a bool field; empty when the component or the field is missing.
std::optional<bool> readBoolField(engine::SceneObject* obj, std::string_view type, std::string_view field);
// Enables or disables the component of that type name; false if there is none.
bool enableComponent(engine::SceneObject* obj, std::string_view type, bool on = true);
// Calls a method the behaviour exposes by name; false if there is no such behaviour or method.
bool callMethod(engine::SceneObject* obj, std::string_view type, std::string_view method);
// The first component of that type name on any object of the scene (active or not), or nullptr.
engine::Component* findComponentInScene(std::string_view type);

}  // namespace hexma
