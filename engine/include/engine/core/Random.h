#pragma once
// Seeded random numbers, reproducible for a given seed on every platform.
#include <cstdint>
#include <span>

#include "engine/core/Math.h"

namespace engine {

struct Random {
    static void seed(uint64_t s);
    static int range(int lo, int hi);          // uniform integer, both ends included
    static float range(float lo, float hi);    // uniform real in [lo, hi]
    static float value();                      // [0, 1]
    static bool coin();
    static Vec3 insideUnitSphere();
    template <class T>
    static const T* pick(std::span<const T> items) {
        return items.empty() ? nullptr : &items[static_cast<size_t>(range(0, static_cast<int>(items.size()) - 1))];
    }
    // Which of `count` variants of a sound to play (0..count-1; 0 when count < 1). Its own
    // stream, seeded with the rest: what is heard never shifts the game's random sequence.
    static int variant(int count);
};

}  // namespace engine
