#pragma once
// Small signal-processing kit for the sound generator: noise, filters, resonators, envelopes,
// a room reverb. Everything is mono float at kRate and deterministic for a given seed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 48000;
constexpr float kPi = 3.14159265358979f;
using Buffer = std::vector<float>;

inline size_t frames(float seconds) { return static_cast<size_t>(std::max(0.0f, seconds) * kRate); }
inline float timeOf(size_t i) { return static_cast<float>(i) / kRate; }

// xorshift32: white noise and random choices.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x9e3779b9u) {
        if (!s) s = 1;
    }
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float uniform() { return static_cast<float>(next() >> 8) / 16777216.0f; }  // 0..1
    float range(float a, float b) { return a + (b - a) * uniform(); }
    float noise() { return 2.0f * uniform() - 1.0f; }                          // -1..1
};

// Biquad filter (the usual cookbook forms).
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    enum class Type { LowPass, HighPass, BandPass, Peak };
    Biquad() = default;
    Biquad(Type t, float hz, float q, float gainDb = 0) { set(t, hz, q, gainDb); }
    void set(Type t, float hz, float q, float gainDb = 0) {
        hz = std::clamp(hz, 10.0f, kRate * 0.45f);
        float w = 2 * kPi * hz / kRate, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
        float A = std::pow(10.0f, gainDb / 40), a0 = 1;
        switch (t) {
            case Type::LowPass: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha; break;
            case Type::HighPass: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha; break;
            case Type::BandPass: b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha; break;
            case Type::Peak:
                b0 = 1 + alpha * A, b1 = -2 * c, b2 = 1 - alpha * A, a0 = 1 + alpha / A, a1 = -2 * c, a2 = 1 - alpha / A;
                break;
        }
        b0 /= a0, b1 /= a0, b2 /= a0, a1 /= a0, a2 /= a0;
    }
    float operator()(float x) {
        float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

inline Biquad lowpass(float hz, float q = 0.707f) { return {Biquad::Type::LowPass, hz, q}; }
inline Biquad highpass(float hz, float q = 0.707f) { return {Biquad::Type::HighPass, hz, q}; }
inline Biquad bandpass(float hz, float q) { return {Biquad::Type::BandPass, hz, q}; }

// A damped sine resonator: rings at `hz` and decays by 60 dB in `t60` seconds when struck;
// a unit impulse rings at amplitude `g` whatever the pitch.
struct Resonator {
    float a1 = 0, a2 = 0, y1 = 0, y2 = 0, gain = 1;
    Resonator(float hz, float t60, float g = 1) {
        float w = 2 * kPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate;
        float r = std::exp(-6.9078f / (t60 * kRate));
        a1 = 2 * r * std::cos(w);
        a2 = -r * r;
        gain = g * std::sin(w);
    }
    float operator()(float x) {
        float y = x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y * gain;
    }
};

// A sine oscillator by phasor rotation: sin() only when the pitch changes.
struct Osc {
    float re = 1, im = 0, lastHz = -1, c = 1, s = 0;
    int n = 0;
    float operator()(float hz) {
        if (hz != lastHz) {
            float w = 2 * kPi * hz / kRate;
            c = std::cos(w), s = std::sin(w), lastHz = hz;
        }
        float r2 = re * c - im * s;
        im = re * s + im * c;
        re = r2;
        if (++n == 1024) {  // keep the phasor on the unit circle
            float m = 1 / std::sqrt(re * re + im * im);
            re *= m, im *= m, n = 0;
        }
        return im;
    }
};

// Adds `src` into `dst` from sample `at`, scaled; grows `dst` as needed.
inline void mixInto(Buffer& dst, const Buffer& src, size_t at, float gain = 1) {
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

// Scales to the given peak (no-op on silence).
inline void normalize(Buffer& b, float peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m > 1e-9f)
        for (float& v : b) v *= peak / m;
}

// Short fades at both ends so nothing clicks on start or stop.
inline void fadeEnds(Buffer& b, float inSeconds = 0.002f, float outSeconds = 0.01f) {
    size_t in = std::min(b.size(), frames(inSeconds)), out = std::min(b.size(), frames(outSeconds));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// Cuts trailing near-silence (below -66 dB of the peak), keeping a short tail.
inline void trimTail(Buffer& b) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    size_t end = b.size();
    while (end > 0 && std::fabs(b[end - 1]) < m * 0.0005f) --end;
    b.resize(std::min(b.size(), end + frames(0.01f)));
    fadeEnds(b, 0.0f, 0.01f);
}

// Soft saturation.
inline float softClip(float x) { return std::tanh(x); }

// A small room: parallel damped combs into series all-passes (Schroeder's design).
// `size` scales the delay lengths, `decay` is the comb feedback (0..0.95), `wet` the mix.
Buffer reverb(const Buffer& dry, float size, float decay, float wet, float tailSeconds);

// Exponential decay envelope value at time t for a 60 dB fall in t60 seconds.
inline float decay60(float t, float t60) { return std::exp(-6.9078f * t / t60); }

}  // namespace soundgen
