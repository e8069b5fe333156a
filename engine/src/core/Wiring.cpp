/*
 * Counts failed lookups per engine and reports each distinct one once, as a trace line and, if
 * asked, a log warning.
 */
#include "engine/core/Wiring.h"

#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {
// The misses one engine has reported.
struct Misses final : EngineService {
    explicit Misses(Engine&) {}
    std::set<std::string, std::less<>> seen;
    int count = 0;
};
}  // namespace

void Wiring::miss(std::string_view what, std::string_view name, std::string_view from, bool warn) {
    Engine* e = Engine::currentOrNull();
    if (!e) return;
    Misses& m = e->service<Misses>();
    // Repeats count too; only the reporting below is limited to the first.
    ++m.count;
    std::string key;
    // The zero bytes keep the parts apart, so "ab" with "c" differs from "a" with "bc".
    key.append(what).append(1, '\0').append(name).append(1, '\0').append(from);
    if (!m.seen.insert(std::move(key)).second) return;
    if (warn) {
        std::string line;
        line.append("no ").append(what).append(" '").append(name).append("'");
        if (!from.empty()) line.append(" (asked by ").append(from).append(")");
        Log::warn(line);
    }
    Trace::line("wiring_miss").field("what", what).field("name", name).field("from", from).end();
}

int Wiring::count() {
    Engine* e = Engine::currentOrNull();
    if (!e) return 0;
    // No Misses yet means nothing was missed, so the answer is 0.
    Misses* m = e->findService<Misses>();
    return m ? m->count : 0;
}

}  // namespace engine
