/*
 * Keeps one process-wide table of 32 layer names and, for each layer, a 32-bit row saying which
 * layers it collides with. Lookups turn names into indices or masks, and indices outside 0 to 31
 * are ignored or give an empty result. The rows are kept symmetric, so the order of two layers in
 * a query does not matter.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {
struct LayerTable {
    std::array<std::string, 32> names;
    std::array<uint32_t, 32> collides{};
    LayerTable() { reset(); }
    void reset() {
        names = {};
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        collides.fill(~0u);
    }
};
LayerTable& table() {
    static LayerTable t;
    return t;
}
}  // namespace

int Layers::index(std::string_view name) {
    // Slots without a name hold an empty string, so without this test an empty name would match
    // the first of them, slot 3 in the default table.
    if (name.empty()) return -1;
    auto& t = table();
    for (int i = 0; i < 32; ++i)
        if (t.names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::name(int index) {
    static const std::string none;
    return index >= 0 && index < 32 ? table().names[static_cast<size_t>(index)] : none;
}

void Layers::define(int index, std::string name) {
    if (index >= 0 && index < 32) table().names[static_cast<size_t>(index)] = std::move(name);
}

LayerMask Layers::mask(std::initializer_list<std::string_view> names) {
    LayerMask m;
    // Unknown names add no bit. With the default table, "Water" and "UI" give (1 << 4) | (1 << 5)
    // = 48.
    for (auto n : names)
        if (int i = index(n); i >= 0) m.bits |= 1u << i;
    return m;
}

bool Layers::collide(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (table().collides[static_cast<size_t>(a)] >> b) & 1u;
}

uint32_t Layers::collisionRow(int a) {
    return a < 0 || a > 31 ? 0u : table().collides[static_cast<size_t>(a)];
}

void Layers::setCollide(int a, int b, bool on) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& c = table().collides;
    auto sa = static_cast<size_t>(a), sb = static_cast<size_t>(b);
    // Writes both halves of the pair: switching off 4 and 5 clears bit 5 in row 4 and bit 4 in row
    // 5.
    if (on) { c[sa] |= 1u << b; c[sb] |= 1u << a; }
    else { c[sa] &= ~(1u << b); c[sb] &= ~(1u << a); }
}

void Layers::resetToDefaults() { table().reset(); }

}  // namespace engine
