#pragma once
// The 32 named layers and which pairs of layers collide.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"

namespace engine {

struct Layers {
    static int index(std::string_view name);  // -1 if unknown
    static const std::string& name(int index);
    static void define(int index, std::string name);
    static LayerMask mask(std::initializer_list<std::string_view> names);
    static bool collide(int a, int b);
    // The layers that collide with layer a, one bit each (0 for an unknown layer).
    static uint32_t collisionRow(int a);
    static void setCollide(int a, int b, bool on);
    static void resetToDefaults();
};

}  // namespace engine
