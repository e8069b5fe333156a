/*
 * Produces repeatable random numbers from two generators with separate state. Variant picks use
 * their own generator, so adding or removing them does not shift the numbers that the other
 * functions draw. One call to seed sets both; until then they start from the same fixed state, so
 * each run repeats.
 */
#include "engine/core/Random.h"

#include <cstdint>
#include <utility>

namespace engine {

namespace {
// xoshiro256** seeded through splitmix64: fast, and identical on every platform and library.
struct Rng {
    uint64_t s[4] = {1, 2, 3, 4};
    static uint64_t splitmix(uint64_t& x) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    void seed(uint64_t v) {
        // splitmix advances v through its reference, so the four words differ even though the call
        // looks the same each time.
        for (auto& w : s) w = splitmix(v);
    }
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t next() {
        uint64_t result = rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
    // Uniform in [0, n) without modulo bias.
    uint64_t below(uint64_t n) {
        // The limit is a multiple of n, and draws at or above it are thrown away so that each
        // remainder is equally likely. For n = 6, the top four of the 2^64 values are rejected. n
        // must not be 0; both callers pass at least 1.
        uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        uint64_t v;
        do v = next(); while (v >= limit);
        return v % n;
    }
};
Rng g_rng, g_variants;
}  // namespace

void Random::seed(uint64_t s) {
    g_rng.seed(s);
    g_variants.seed(~s);
}

int Random::variant(int count) { return count < 1 ? 0 : static_cast<int>(g_variants.below(static_cast<uint64_t>(count))); }

int Random::range(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    // Both ends are included, so 1 to 6 has span 6. The 64-bit arithmetic is needed because the
    // full int range has span 2^32.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(g_rng.below(span)));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(g_rng.next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

bool Random::coin() { return (g_rng.next() >> 63) != 0; }

Vec3 Random::insideUnitSphere() {
    for (;;) {
        // Braces evaluate from left to right, which fixes the order of the three draws. About 52%
        // of the cube lies in the sphere, so the number of draws per call varies.
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrLength() <= 1.0f) return p;
    }
}

}  // namespace engine
