#pragma once
// Small painting kit for the texture and icon generator: an RGBA float canvas, tileable value
// noise, and anti-aliased shapes. Everything is deterministic (seeded hashes, no clock).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace texgen {

struct Rgb {
    float r = 0, g = 0, b = 0;
    Rgb operator*(float k) const { return {r * k, g * k, b * k}; }
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator*(Rgb o) const { return {r * o.r, g * o.g, b * o.b}; }
};
inline Rgb hex(uint32_t v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f}; }
inline Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
inline float smooth(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float fract(float v) { return v - std::floor(v); }

// A 32-bit integer hash (deterministic across machines).
inline uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
inline float rand01(uint32_t a, uint32_t b = 0, uint32_t c = 0) {
    return static_cast<float>(hash(a * 73856093U ^ hash(b * 19349663U ^ hash(c * 83492791U))) & 0xffffff) / 16777216.0f;
}

// Value noise that repeats every `period` cells in x and y, so textures tile.
class Noise {
public:
    explicit Noise(uint32_t seed) : seed_(seed) {}
    float at(float x, float y, int period) const {
        const float fx = std::floor(x), fy = std::floor(y);
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const float tx = x - fx, ty = y - fy;
        const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        auto v = [&](int cx, int cy) {
            cx = ((cx % period) + period) % period;
            cy = ((cy % period) + period) % period;
            return rand01(seed_, static_cast<uint32_t>(cx), static_cast<uint32_t>(cy));
        };
        const float a = v(ix, iy), b = v(ix + 1, iy), c = v(ix, iy + 1), d = v(ix + 1, iy + 1);
        return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
    }
    // Sum of octaves in 0..1; u, v in 0..1 texture space, `cells` lattice cells across at the base octave.
    float fbm(float u, float v, int cells, int octaves, float gain = 0.5f) const {
        float sum = 0, amp = 1, norm = 0;
        int c = cells;
        for (int i = 0; i < octaves; ++i) {
            sum += amp * at(u * static_cast<float>(c), v * static_cast<float>(c), c);
            norm += amp;
            amp *= gain;
            c *= 2;
        }
        return sum / norm;
    }

private:
    uint32_t seed_;
};

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0.0f) {}
    int width() const { return w_; }
    int height() const { return h_; }
    void set(int x, int y, Rgb c, float a = 1) {
        float* p = at(x, y);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = a;
    }
    Rgb get(int x, int y) const {
        const float* p = &px_[index(x, y)];
        return {p[0], p[1], p[2]};
    }
    float alpha(int x, int y) const { return px_[index(x, y) + 3]; }
    // Paints colour c over the pixel with coverage a (0..1).
    void blend(int x, int y, Rgb c, float a) {
        if (a <= 0) return;
        float* p = at(x, y);
        const float outA = a + p[3] * (1 - a);
        if (outA <= 0) return;
        p[0] = (c.r * a + p[0] * p[3] * (1 - a)) / outA;
        p[1] = (c.g * a + p[1] * p[3] * (1 - a)) / outA;
        p[2] = (c.b * a + p[2] * p[3] * (1 - a)) / outA;
        p[3] = outA;
    }
    // Fills every pixel where sdf(x, y) < 0 (in pixels), anti-aliased over one pixel.
    template <class F>
    void fillSdf(Rgb c, F sdf, float opacity = 1) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const float d = sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                blend(x, y, c, opacity * clamp01(0.5f - d));
            }
    }
    bool writePng(const std::string& path) const;

private:
    int w_, h_;
    std::vector<float> px_;
    size_t index(int x, int y) const {
        x = ((x % w_) + w_) % w_;
        y = ((y % h_) + h_) % h_;
        return (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4;
    }
    float* at(int x, int y) { return &px_[index(x, y)]; }
};

// Signed distances (negative inside), in pixels.
inline float sdCircle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
inline float sdBox(float x, float y, float cx, float cy, float hx, float hy, float round = 0) {
    const float dx = std::fabs(x - cx) - hx + round, dy = std::fabs(y - cy) - hy + round;
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - round;
}
// A segment of thickness 2r.
inline float sdSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
    const float t = clamp01((px * vx + py * vy) / std::max(1e-6f, vx * vx + vy * vy));
    return std::hypot(px - vx * t, py - vy * t) - r;
}

}  // namespace texgen
