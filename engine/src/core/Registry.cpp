/*
 * Maps component type names to the factories that build them, and suggests a close match for a
 * misspelt name. Creation looks the name up and returns null if it is not registered. The
 * suggestion does not consult the table; the caller passes the candidates, for example the list of
 * registered names.
 */
#include "engine/core/Registry.h"

#include <algorithm>
#include <map>

namespace engine {

namespace {
// The static local is built on first use, so registration can run from static initializers in
// other files. std::less<> allows lookups by string_view without building a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& table() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> t;
    return t;
}
}  // namespace

// Registering a name again replaces the earlier factory.
void ComponentRegistry::add(std::string name, Factory f) { table().insert_or_assign(std::move(name), std::move(f)); }

Component* ComponentRegistry::create(std::string_view name, SceneObject& o) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second(o);
}

bool ComponentRegistry::known(std::string_view name) { return table().find(name) != table().end(); }

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (auto& [k, v] : table()) out.push_back(k);
    return out;
}

// Edit distance ignoring case, using two rows: prev[j] is the cost of turning the first i - 1
// characters of a into the first j of b. "colider" against "Collider" gives 1.
static size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t sub = prev[j - 1] + (std::tolower(a[i - 1]) == std::tolower(b[j - 1]) ? 0 : 1);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub});
        }
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

std::string nearestName(std::string_view word, const std::vector<std::string>& candidates) {
    std::string best;
    size_t bestD = SIZE_MAX;
    for (auto& c : candidates) {
        size_t d = editDistance(word, c);
        if (d < bestD) { bestD = d; best = c; }
    }
    // Two edits are allowed, or a third of the word if that is more: a 12-letter word may be off
    // by 4. Among equally close candidates the earliest wins.
    size_t limit = std::max<size_t>(2, word.size() / 3);
    return bestD <= limit ? best : std::string();
}

}  // namespace engine
