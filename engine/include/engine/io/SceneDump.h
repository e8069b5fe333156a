#pragma once
// What a running scene holds, as JSON: every object with its components and their field values
// (`hexma --dump-scene`), and one field's value (`--watch`).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {
class TraceLine;
}

namespace engine::io {

// Every object of the engine, roots in order and each object before its children:
// {"objects": [{"path", "active", "activeInHierarchy", "tag", "layer", "position" (world),
//               "components": [{"type", "enabled", "fields": {name: value}}]}]}.
// A reference reads as what it points at: an object's path, "path (Type)" for a component, an
// asset's name, or null when unset; a list of them as a list.
std::string dumpScene(const Engine& e);

// The current value of one field as JSON text; empty when the component lists no such field.
std::string fieldJson(Component& c, std::string_view field);

// Fields watched in every trace tick (`--watch "PATH:Type.field"`, repeatable): the tick gets
// "watch": {"PATH:Type.field": value, ...}; the value is null while the object, the component or
// the field is not there (said once in a warning). The object is found again after a scene load.
class FieldWatches {
public:
    // Checks the form PATH:Type.field; false with a reason in `error`.
    static bool valid(std::string_view watch, std::string& error);
    explicit FieldWatches(std::vector<std::string> specs);
    ~FieldWatches();
    FieldWatches(const FieldWatches&) = delete;
    FieldWatches& operator=(const FieldWatches&) = delete;

private:
    struct Watch {
        std::string watch, path, type, field;
        Ref<Component> component;
        bool warned = false;
    };
    std::vector<Watch> watches_;
    int writer_ = -1;
    void write(TraceLine& line);
    Component* resolve(Watch& w);
};

}  // namespace engine::io
