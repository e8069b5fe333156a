#pragma once
// Loud misses: a name the code or the content gives that does not resolve at run time (an object
// looked up by name, a field or method reached by name, a clip, sound or template) prints one
// "warning:" line naming it, once per run, and traces wiring_miss {what, name, from}.
#include <string_view>

namespace engine {

class Engine;

struct Wiring {
    // `what`: "object", "tag", "type", "field", "method", "clip", "sound", "template";
    // `name`: what was asked for; `from`: who asked (a behaviour type or an object path).
    // Repeats of one (what, name, from) in one engine's run are counted, not printed again.
    // `warn` false: the caller prints its own line (the scene loader's report), only trace it.
    static void miss(std::string_view what, std::string_view name, std::string_view from, bool warn = true);
    // How many misses the current engine saw (repeats included).
    static int count();
};

}  // namespace engine
