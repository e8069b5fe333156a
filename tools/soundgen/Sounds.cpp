// Sound effects, each built from noise, resonators and envelopes: no recording, no stand-in tone.
#include "Sounds.h"

#include <string>

namespace soundgen {

Buffer strike(Rng& r, const std::vector<Mode>& modes, float spread, float exciteSeconds, float exciteHz, float direct,
              float seconds) {
    Buffer out(frames(seconds), 0.0f);
    Biquad lp = lowpass(exciteHz);
    Buffer excite(out.size(), 0.0f);
    for (size_t i = 0; i < out.size(); ++i) excite[i] = lp(r.noise() * decay60(timeOf(i), exciteSeconds));
    for (const Mode& m : modes) {
        Resonator res(m.hz * (1 + r.range(-spread, spread)), m.t60 * r.range(0.85f, 1.15f), m.gain);
        for (size_t i = 0; i < out.size(); ++i) out[i] += res(excite[i]);
    }
    for (size_t i = 0; i < out.size(); ++i) out[i] += direct * excite[i];
    return out;
}

Buffer noiseSwell(Rng& r, float seconds, float attack, float hz, float q, float t60) {
    Buffer out(frames(seconds));
    Biquad bp = bandpass(hz, q);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float env = t < attack ? t / attack : decay60(t - attack, t60);
        out[i] = bp(r.noise()) * env;
    }
    return out;
}

Buffer grains(Rng& r, int count, float seconds, float loHz, float hiHz, float grainT60, float peakAt) {
    Buffer out(frames(seconds), 0.0f);
    for (int g = 0; g < count; ++g) {
        // Grains cluster around peakAt and thin out after it.
        float t = peakAt + (r.uniform() < 0.35f ? -r.uniform() * peakAt : r.uniform() * r.uniform() * (seconds - peakAt));
        size_t at = frames(t);
        Resonator res(r.range(loHz, hiHz), grainT60 * r.range(0.5f, 1.5f));
        float amp = r.range(0.2f, 1.0f) * (t < peakAt ? 1.0f : decay60(t - peakAt, seconds));
        size_t len = frames(grainT60 * 1.5f);
        for (size_t i = 0; i < len && at + i < out.size(); ++i) out[at + i] += res(i < 24 ? amp * r.noise() : 0.0f);
    }
    return out;
}

Buffer creak(Rng& r, float seconds, float rateLo, float rateHi, float pitch) {
    Buffer pulses(frames(seconds), 0.0f);
    // The friction rate wanders between rateLo and rateHi: a board sliding on its nail.
    float phase = 0, drift = r.uniform(), driftRate = r.range(0.6f, 1.6f);
    for (size_t i = 0; i < pulses.size(); ++i) {
        float t = timeOf(i), u = t / seconds;
        float shape = 0.5f - 0.5f * std::cos(2 * kPi * (u * driftRate + drift));
        float rate = rateLo + (rateHi - rateLo) * shape;
        phase += rate / kRate;
        if (phase >= 1) {
            phase -= 1 + r.range(-0.08f, 0.08f);
            float env = std::min(1.0f, u * 8) * std::min(1.0f, (1 - u) * 6);
            pulses[i] = env * r.range(0.6f, 1.0f);
        }
    }
    static const float ratios[] = {1.0f, 2.13f, 3.31f, 4.72f, 6.9f};
    Buffer out(pulses.size() + frames(0.1f), 0.0f);
    for (int k = 0; k < 5; ++k) {
        Resonator res(pitch * ratios[k] * r.range(0.97f, 1.03f), 0.05f / (1 + 0.4f * k), 1.0f / (1 + 0.6f * k));
        for (size_t i = 0; i < out.size(); ++i) out[i] += res(i < pulses.size() ? pulses[i] : 0.0f);
    }
    Biquad hp = highpass(180);
    for (float& v : out) v = hp(v);
    return out;
}

void makeLoop(Buffer& b, float overlap) {
    size_t n = std::min(frames(overlap), b.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(n);
        b[i] = b[i] * g + b[b.size() - n + i] * (1 - g);
    }
    b.resize(b.size() - n);
}

namespace {

// Finishes a one-shot: peak level, no clicks, no long silent tail.
Buffer finish(Buffer b, float peak) {
    trimTail(b);
    fadeEnds(b, 0.001f, 0.01f);
    normalize(b, peak);
    return b;
}

Buffer room(const Buffer& dry, float size, float decay, float wet) { return reverb(dry, size, decay, wet, 0.6f * size + 0.2f); }

// ---------- footsteps ----------

enum class Ground { Wood, Carpet, Stone, Grass, Gravel, Snow, Water, Sticky };

// One foot: the heel lands, the ball follows.
Buffer footstep(Ground g, uint32_t seed, bool heavy) {
    Rng r(seed);
    float toeDelay = r.range(0.065f, 0.1f) * (heavy ? 1.4f : 1.0f);
    Buffer out;
    switch (g) {
        case Ground::Wood: {
            std::vector<Mode> boards = {{92, 0.10f, 1.0f}, {168, 0.08f, 0.8f}, {251, 0.06f, 0.6f}, {418, 0.045f, 0.45f},
                                        {705, 0.03f, 0.3f}, {1290, 0.02f, 0.18f}};
            if (heavy)
                for (Mode& m : boards) m.hz *= 0.85f, m.t60 *= 1.3f;
            Buffer heel = strike(r, boards, 0.06f, 0.004f, heavy ? 4500.0f : 2800.0f, heavy ? 0.6f : 0.3f, 0.35f);
            Buffer toe = strike(r, boards, 0.06f, 0.006f, 1800, 0.2f, 0.3f);
            mixInto(out, heel, 0);
            mixInto(out, toe, frames(toeDelay), 0.45f);
            if (heavy) mixInto(out, noiseSwell(r, 0.22f, 0.05f, 2200, 0.9f, 0.12f), frames(toeDelay * 0.8f), 0.12f);  // her shoe drags
            out = room(out, 0.55f, 0.72f, 0.16f);
            break;
        }
        case Ground::Carpet: {
            std::vector<Mode> body = {{78, 0.05f, 1.0f}, {135, 0.04f, 0.7f}, {230, 0.03f, 0.4f}};
            Buffer heel = strike(r, body, 0.08f, 0.014f, 550, 0.6f, 0.25f);
            mixInto(out, heel, 0);
            mixInto(out, strike(r, body, 0.08f, 0.018f, 450, 0.5f, 0.2f), frames(toeDelay), 0.4f);
            mixInto(out, noiseSwell(r, 0.12f, 0.012f, 3600, 0.7f, 0.07f), 0, 0.05f);  // fabric
            out = room(out, 0.45f, 0.6f, 0.08f);
            break;
        }
        case Ground::Stone: {
            std::vector<Mode> slab = {{118, 0.03f, 0.7f}, {1830, 0.018f, 0.5f}, {2610, 0.014f, 0.45f}, {3420, 0.01f, 0.35f}};
            Buffer heel = strike(r, slab, 0.05f, 0.0025f, 7000, 0.55f, 0.2f);
            mixInto(out, heel, 0);
            mixInto(out, grains(r, 40, 0.09f, 2500, 7000, 0.003f, 0.01f), 0, 0.35f);  // grit under the sole
            mixInto(out, strike(r, slab, 0.05f, 0.003f, 5000, 0.4f, 0.15f), frames(toeDelay), 0.5f);
            out = room(out, 1.0f, 0.8f, 0.28f);
            break;
        }
        case Ground::Grass: {
            mixInto(out, noiseSwell(r, 0.28f, 0.025f, 3300, 0.8f, 0.16f), 0, 0.5f);
            mixInto(out, grains(r, 70, 0.25f, 1800, 6500, 0.004f, 0.04f), 0, 0.6f);
            mixInto(out, strike(r, {{70, 0.04f, 1.0f}, {120, 0.03f, 0.5f}}, 0.1f, 0.015f, 400, 0.3f, 0.15f), 0, 0.35f);
            break;
        }
        case Ground::Gravel: {
            int n = heavy ? 260 : 190;
            mixInto(out, grains(r, n, 0.22f, 1200, 5500, 0.006f, 0.035f), 0, 1.0f);
            mixInto(out, grains(r, n / 2, 0.18f, 1500, 6000, 0.005f, 0.03f), frames(toeDelay), 0.6f);
            mixInto(out, strike(r, {{65, 0.04f, 1.0f}}, 0.1f, 0.01f, 600, 0.4f, 0.12f), 0, 0.3f);
            break;
        }
        case Ground::Snow: {
            mixInto(out, grains(r, heavy ? 320 : 240, 0.3f, 600, 2000, 0.01f, 0.09f), 0, 1.0f);
            Buffer squeak = noiseSwell(r, 0.22f, 0.06f, r.range(900, 1300), 6.0f, 0.1f);
            mixInto(out, squeak, frames(0.02f), 0.35f);
            break;
        }
        case Ground::Water: {
            mixInto(out, noiseSwell(r, 0.35f, 0.01f, 1400, 0.6f, 0.22f), 0, 0.8f);
            // Bubbles: short rising sines.
            int bubbles = 10 + static_cast<int>(r.uniform() * 8);
            for (int k = 0; k < bubbles; ++k) {
                float f0 = r.range(350, 1100), life = r.range(0.02f, 0.06f), ph = 0;
                Buffer b(frames(life));
                for (size_t i = 0; i < b.size(); ++i) {
                    float t = timeOf(i);
                    ph += 2 * kPi * f0 * (1 + 0.8f * t / life) / kRate;
                    b[i] = std::sin(ph) * decay60(t, life);
                }
                mixInto(out, b, frames(r.range(0.0f, 0.25f)), r.range(0.1f, 0.3f));
            }
            break;
        }
        case Ground::Sticky: {
            // A wet sole pulled off a slick floor.
            Buffer squelch = noiseSwell(r, 0.3f, 0.03f, 700, 0.8f, 0.18f);
            mixInto(out, squelch, 0, 0.8f);
            Buffer peel(frames(0.12f));
            Biquad bp;
            for (size_t i = 0; i < peel.size(); ++i) {
                float t = timeOf(i);
                bp.set(Biquad::Type::BandPass, 500 + 14000 * t, 3.0f);
                peel[i] = bp(r.noise()) * std::sin(kPi * t / 0.12f);
            }
            mixInto(out, peel, frames(toeDelay + 0.05f), 0.5f);
            mixInto(out, strike(r, {{85, 0.05f, 1.0f}, {160, 0.04f, 0.5f}}, 0.1f, 0.01f, 900, 0.2f, 0.2f), 0, 0.4f);
            out = room(out, 0.55f, 0.7f, 0.14f);
            break;
        }
    }
    return finish(std::move(out), heavy ? 0.9f : 0.75f);
}

// ---------- the Hexma's voice ----------

// One cackle: "heh-heh-heh" syllables from a hoarse glottal source through the formants of
// an open vowel; the pitch climbs high at the start and falls away.
Buffer cackle(uint32_t seed, int syllables, float startHz, float endHz) {
    Rng r(seed);
    Buffer src;
    float phase = 0;
    for (int s = 0; s < syllables; ++s) {
        float u = static_cast<float>(s) / static_cast<float>(std::max(1, syllables - 1));
        float f0 = startHz + (endHz - startHz) * u * u + r.range(-15, 15);
        float len = r.range(0.1f, 0.14f) * (1 + 0.4f * u), gap = r.range(0.035f, 0.06f);
        Buffer syl(frames(len + gap), 0.0f);
        for (size_t i = 0; i < syl.size(); ++i) {
            float t = timeOf(i);
            float voiced = t < 0.025f ? 0.0f : (t < len ? std::min(1.0f, (t - 0.025f) / 0.015f) * decay60(t - 0.025f, len * 2.2f) : 0.0f);
            float breath = t < 0.035f ? std::sin(kPi * t / 0.035f) : 0.25f * voiced;  // the "h" and the breathy tail
            float jitter = 1 + 0.03f * r.noise() + 0.06f * std::sin(2 * kPi * 9 * t);
            float hz = f0 * (1 - 0.18f * t / len) * jitter;
            phase += hz / kRate;
            if (phase >= 1) phase -= 1;
            // Rosenberg pulse; every other period weaker: the rasp of an old voice.
            float p = phase, g = p < 0.4f ? 0.5f * (1 - std::cos(kPi * p / 0.4f)) : (p < 0.56f ? std::cos(kPi * (p - 0.4f) / 0.32f) : 0.0f);
            syl[i] = voiced * g + breath * 0.35f * r.noise();
        }
        mixInto(src, syl, src.size());
    }
    // Radiation (a first difference), then the vowel's formants in parallel.
    float prev = 0;
    for (float& v : src) {
        float d = v - prev;
        prev = v;
        v = d * 6;
    }
    struct F {
        float hz, bw, gain;
    };
    const F formants[] = {{700, 90, 1.0f}, {1750, 110, 0.7f}, {2650, 150, 0.45f}, {3600, 200, 0.25f}};
    Buffer out(src.size(), 0.0f);
    for (const F& f : formants) {
        Biquad bp = bandpass(f.hz, f.hz / f.bw);
        for (size_t i = 0; i < src.size(); ++i) out[i] += bp(src[i]) * f.gain;
    }
    Biquad lp = lowpass(5500);
    for (float& v : out) v = lp(v);
    out = room(out, 0.7f, 0.78f, 0.22f);
    return finish(std::move(out), 0.85f);
}

// ---------- impacts and body sounds ----------

// A heavy blow to the body: the swing's whoosh, the thud with a falling pitch, a crack.
Buffer blow(uint32_t seed, bool whoosh, float size) {
    Rng r(seed);
    Buffer out;
    size_t hitAt = 0;
    if (whoosh) {
        Buffer w(frames(0.22f));
        Biquad bp;
        for (size_t i = 0; i < w.size(); ++i) {
            float t = timeOf(i), u = t / 0.22f;
            bp.set(Biquad::Type::BandPass, 300 + 2400 * u * u, 1.2f);
            w[i] = bp(r.noise()) * u * u;
        }
        mixInto(out, w, 0, 0.5f);
        hitAt = frames(0.2f);
    }
    Buffer thud(frames(0.8f * size));
    float ph = 0;
    for (size_t i = 0; i < thud.size(); ++i) {
        float t = timeOf(i);
        ph += 2 * kPi * (42 + 60 * std::exp(-t * 25)) / kRate;
        thud[i] = std::sin(ph) * decay60(t, 0.45f * size);
    }
    mixInto(out, thud, hitAt, 1.0f);
    mixInto(out, strike(r, {{180, 0.06f, 1.0f}, {310, 0.05f, 0.7f}, {520, 0.03f, 0.5f}}, 0.1f, 0.012f, 1500, 0.7f, 0.3f), hitAt, 0.7f);
    mixInto(out, strike(r, {{2900, 0.02f, 1.0f}, {4100, 0.015f, 0.6f}}, 0.05f, 0.0015f, 9000, 0.8f, 0.08f), hitAt + frames(0.004f), 0.3f);
    for (float& v : out) v = softClip(v * 1.6f);
    out = room(out, 0.9f, 0.82f, 0.25f);
    return finish(std::move(out), 0.95f);
}

// Clothes moving: crouching, standing, getting under or out of a bed.
Buffer rustle(uint32_t seed, float seconds, float brightness) {
    Rng r(seed);
    Buffer out(frames(seconds), 0.0f);
    Biquad bp = bandpass(1800 * brightness, 0.6f), lp = lowpass(5000 * brightness);
    float slow = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i), u = t / seconds;
        slow += (r.noise() - slow) * 0.0008f;  // a slowly wandering loudness
        float env = std::sin(kPi * u) * (0.6f + 8 * std::fabs(slow));
        out[i] = lp(bp(r.noise())) * env;
    }
    mixInto(out, grains(r, static_cast<int>(seconds * 90), seconds, 2000, 6000 * brightness, 0.004f, seconds * 0.4f), 0, 0.25f);
    return out;
}

// The bed as the player gets up: springs and frame creak, the blanket slides off.
Buffer bedCreaks(uint32_t seed, float seconds, int creaks) {
    Rng r(seed);
    Buffer out = rustle(seed + 1, seconds, 0.8f);
    for (int k = 0; k < creaks; ++k) {
        Buffer c = creak(r, r.range(0.25f, 0.5f), 30, 70, r.range(380, 620));
        mixInto(out, c, frames(r.range(0.05f, seconds - 0.5f)), r.range(0.4f, 0.8f));
    }
    // A spring: a short metallic twang.
    Buffer spring = strike(r, {{1650, 0.25f, 1.0f}, {2470, 0.18f, 0.5f}, {3900, 0.1f, 0.3f}}, 0.02f, 0.002f, 6000, 0.0f, 0.4f);
    mixInto(out, spring, frames(seconds * 0.3f), 0.15f);
    out = room(out, 0.6f, 0.72f, 0.15f);
    return finish(std::move(out), 0.7f);
}

// The day title: a low church bell tolls once over a deep boom.
Buffer bellToll(uint32_t seed, float base) {
    Rng r(seed);
    struct P {
        float ratio, t60, gain;
    };
    const P partials[] = {{0.5f, 7.0f, 0.5f}, {1.0f, 5.0f, 1.0f}, {1.19f, 4.0f, 0.6f}, {1.5f, 3.2f, 0.45f},
                          {2.0f, 2.8f, 0.5f}, {2.51f, 2.0f, 0.3f}, {2.66f, 1.8f, 0.25f}, {3.01f, 1.4f, 0.2f}, {4.1f, 0.9f, 0.15f}};
    Buffer out(frames(6.0f), 0.0f);
    for (const P& p : partials) {
        float hz = base * p.ratio * r.range(0.998f, 1.002f), beat = r.range(0.4f, 1.2f);
        for (size_t i = 0; i < out.size(); ++i) {
            float t = timeOf(i);
            out[i] += p.gain * std::sin(2 * kPi * hz * t) * decay60(t, p.t60) * (1 + 0.08f * std::sin(2 * kPi * beat * t));
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        out[i] += 0.7f * std::sin(2 * kPi * 38 * t) * decay60(t, 2.5f) * std::min(1.0f, t / 0.02f);
    }
    mixInto(out, strike(r, {{base * 6.3f, 0.08f, 1.0f}, {base * 8.7f, 0.05f, 0.6f}}, 0.02f, 0.002f, 9000, 0.6f, 0.2f), 0, 0.25f);
    out = reverb(out, 1.5f, 0.86f, 0.32f, 2.0f);
    return finish(std::move(out), 0.9f);
}

// A scream-like screech of bowed metal: the catch in the nightmare theme.
Buffer screech(uint32_t seed, float seconds) {
    Rng r(seed);
    Buffer out(frames(seconds), 0.0f);
    for (int v = 0; v < 3; ++v) {
        float ph = 0, f0 = r.range(600, 900), glide = r.range(-250, -120);
        Biquad bp = bandpass(r.range(1500, 2600), 4.0f);
        for (size_t i = 0; i < out.size(); ++i) {
            float t = timeOf(i), u = t / seconds;
            float hz = (f0 + glide * u) * (1 + 0.02f * std::sin(2 * kPi * 6.5f * t) + 0.01f * r.noise());
            ph += hz / kRate;
            if (ph >= 1) ph -= 1;
            float saw = 2 * ph - 1;
            float env = std::min(1.0f, t / 0.04f) * (1 - u) * (1 - u);
            out[i] += bp(saw + 0.3f * r.noise()) * env;
        }
    }
    for (float& v : out) v = softClip(v * 2.5f);
    out = room(out, 1.0f, 0.8f, 0.3f);
    return finish(std::move(out), 0.9f);
}

// Wind round the ears while falling: a loop.
Buffer windLoop(uint32_t seed, float seconds, float centre) {
    Rng r(seed);
    Buffer out(frames(seconds + 0.5f));
    Biquad bp, bp2;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float c = centre * (1 + 0.35f * std::sin(2 * kPi * 0.13f * t) + 0.2f * std::sin(2 * kPi * 0.41f * t + 1));
        if (i % 32 == 0) {
            bp.set(Biquad::Type::BandPass, c, 1.6f);
            bp2.set(Biquad::Type::BandPass, c * 2.7f, 5.0f);
        }
        float n = r.noise();
        out[i] = (bp(n) + 0.25f * bp2(n)) * (0.7f + 0.3f * std::sin(2 * kPi * 0.23f * t));
    }
    makeLoop(out, 0.5f);
    normalize(out, 0.6f);
    return out;
}

// A creaking floorboard under a foot.
Buffer boardCreak(uint32_t seed) {
    Rng r(seed);
    Buffer out = creak(r, r.range(0.7f, 1.05f), r.range(18, 30), r.range(45, 80), r.range(300, 520));
    mixInto(out, footstep(Ground::Wood, seed + 7, false), 0, 0.3f);
    out = room(out, 0.6f, 0.74f, 0.18f);
    return finish(std::move(out), 0.8f);
}

// Landing on the floor after a jump or a fall: the body's weight on the boards.
Buffer landing(uint32_t seed, float weight) {
    Rng r(seed);
    Buffer out = footstep(Ground::Wood, seed, true);
    std::vector<Mode> body = {{70, 0.12f * weight, 1.0f}, {130, 0.09f, 0.7f}, {240, 0.06f, 0.5f}};
    mixInto(out, strike(r, body, 0.05f, 0.01f, 1200, 0.5f, 0.4f), frames(0.01f), 1.2f * weight);
    mixInto(out, rustle(seed + 3, 0.25f, 1.0f), 0, 0.15f);
    out = room(out, 0.6f, 0.74f, 0.18f);
    return finish(std::move(out), 0.85f);
}


// Splintering boards: a floor gives way under the player.
Buffer woodBreak(uint32_t seed) {
    Rng r(seed);
    Buffer out;
    for (int k = 0; k < 7; ++k) {
        std::vector<Mode> board = {{r.range(140, 260), 0.12f, 1.0f}, {r.range(400, 700), 0.08f, 0.7f}, {r.range(1100, 1900), 0.05f, 0.5f}};
        mixInto(out, strike(r, board, 0.1f, 0.006f, 6000, 0.6f, 0.4f), frames(r.range(0.0f, 0.45f)), r.range(0.4f, 1.0f));
    }
    mixInto(out, grains(r, 500, 0.8f, 1500, 7000, 0.004f, 0.1f), 0, 0.6f);  // splinters and dust
    mixInto(out, blow(seed + 1, false, 1.2f), frames(0.05f), 0.8f);
    out = room(out, 0.8f, 0.8f, 0.25f);
    return finish(std::move(out), 0.95f);
}

// A small wooden object set into place: two clacks.
Buffer woodClack(uint32_t seed) {
    Rng r(seed);
    std::vector<Mode> piece = {{620, 0.05f, 1.0f}, {1380, 0.035f, 0.7f}, {2750, 0.02f, 0.5f}};
    Buffer out = strike(r, piece, 0.04f, 0.002f, 7000, 0.3f, 0.2f);
    mixInto(out, strike(r, piece, 0.04f, 0.002f, 7000, 0.3f, 0.2f), frames(0.07f), 0.6f);
    out = room(out, 0.5f, 0.7f, 0.15f);
    return finish(std::move(out), 0.75f);
}

// Metal mechanisms: a sharp click with a short ring (a trigger, a latch, a ratchet tooth).
Buffer metalClick(Rng& r, float pitch, float ring) {
    std::vector<Mode> m = {{pitch, ring, 1.0f}, {pitch * 2.76f, ring * 0.6f, 0.6f}, {pitch * 5.4f, ring * 0.4f, 0.4f}};
    return strike(r, m, 0.03f, 0.0008f, 12000, 0.5f, ring * 3 + 0.05f);
}

Buffer clicks(uint32_t seed, int count, float spacing, float pitch, float ring, float peak) {
    Rng r(seed);
    Buffer out;
    for (int k = 0; k < count; ++k) mixInto(out, metalClick(r, pitch * r.range(0.95f, 1.05f), ring), frames(k * spacing), k == count - 1 ? 1.0f : 0.7f);
    out = room(out, 0.5f, 0.7f, 0.12f);
    return finish(std::move(out), peak);
}

// A shotgun blast: a broadband crack, a low boom and the room answering.
Buffer gunBlast(uint32_t seed) {
    Rng r(seed);
    Buffer out(frames(0.6f));
    Biquad lp = lowpass(5000);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        out[i] = 1.2f * lp(r.noise()) * decay60(t, 0.12f) + 0.8f * std::sin(2 * kPi * (55 + 40 * std::exp(-t * 20)) * t) * decay60(t, 0.3f);
    }
    for (float& v : out) v = softClip(v * 2.0f);
    out = reverb(out, 1.3f, 0.84f, 0.35f, 1.2f);
    return finish(std::move(out), 0.98f);
}

// A crossbow loosed: the string's twang and the bolt's whoosh.
Buffer crossbowTwang(uint32_t seed) {
    Rng r(seed);
    Buffer out = strike(r, {{180, 0.25f, 1.0f}, {362, 0.18f, 0.5f}, {545, 0.12f, 0.3f}}, 0.01f, 0.001f, 8000, 0.3f, 0.5f);
    mixInto(out, metalClick(r, 2200, 0.02f), 0, 0.5f);
    mixInto(out, noiseSwell(r, 0.3f, 0.04f, 2500, 1.2f, 0.15f), frames(0.01f), 0.35f);
    return finish(std::move(out), 0.85f);
}

// A heavy splash: falling into the water at the bottom of the well.
Buffer bigSplash(uint32_t seed) {
    Buffer out;
    for (uint32_t k = 0; k < 3; ++k) mixInto(out, footstep(Ground::Water, seed + k, true), frames(0.03f * k), 1.0f);
    mixInto(out, blow(seed + 9, false, 1.0f), 0, 0.4f);
    out = reverb(out, 1.2f, 0.85f, 0.4f, 1.0f);  // the shaft's stone walls
    return finish(std::move(out), 0.9f);
}

// A small electronic chirp: the remote control.
Buffer chirp(uint32_t seed) {
    Rng r(seed);
    Buffer out(frames(0.18f));
    Osc o;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float hz = t < 0.08f ? 2200 : 2900;
        out[i] = (o(hz) > 0 ? 0.3f : -0.3f) * (t < 0.07f || t > 0.09f ? 1.0f : 0.0f);  // two square blips
    }
    Biquad lp = lowpass(6000);
    for (float& v : out) v = lp(v);
    mixInto(out, metalClick(r, 3000, 0.01f), 0, 0.4f);
    return finish(std::move(out), 0.5f);
}

// The mannequin's joints turning: a dry wooden creak.
Buffer jointCreak(uint32_t seed) {
    Rng r(seed);
    Buffer out = creak(r, 0.6f, 40, 90, 700);
    mixInto(out, woodClack(seed + 1), frames(0.55f), 0.5f);
    return finish(std::move(out), 0.8f);
}

// Getting under a bed or out from under it: a body sliding on the floor, the frame touched.
Buffer underBedSlide(uint32_t seed, bool in) {
    Rng r(seed);
    Buffer out = rustle(seed, 1.1f, 0.7f);
    mixInto(out, footstep(Ground::Carpet, seed + 2, true), frames(in ? 0.7f : 0.1f), 0.6f);
    mixInto(out, creak(r, 0.35f, 35, 60, 450), frames(in ? 0.2f : 0.6f), 0.3f);
    out = room(out, 0.5f, 0.7f, 0.12f);
    return finish(std::move(out), 0.65f);
}

// ---------- doors, drawers, cupboards ----------

// A drawer on wooden runners: a fast, rough stick-slip in the cabinet's body; it opens to a soft
// stop with its contents shifting, and shuts with a knock.
Buffer drawer(uint32_t seed, bool open) {
    Rng r(seed);
    const float slide = r.range(0.35f, 0.45f);
    Buffer out = creak(r, slide, 90, 160, 900);
    mixInto(out, noiseSwell(r, slide, slide * 0.3f, 1400, 0.8f, slide), 0, 0.35f);  // the rubbing
    const std::vector<Mode> box = {{180, 0.08f, 1.0f}, {410, 0.06f, 0.7f}, {950, 0.04f, 0.4f}};
    if (open) {
        mixInto(out, strike(r, box, 0.05f, 0.003f, 3000, 0.2f, 0.25f), frames(slide), 0.35f);
        mixInto(out, grains(r, 30, 0.15f, 2000, 6000, 0.01f, 0.02f), frames(slide + 0.02f), 0.2f);
    } else {
        mixInto(out, strike(r, box, 0.05f, 0.004f, 5000, 0.4f, 0.35f), frames(slide), 1.0f);
    }
    out = room(out, 0.5f, 0.7f, 0.15f);
    return finish(std::move(out), open ? 0.6f : 0.7f);
}

// A cupboard or wardrobe door: the latch, a short hinge creak, and on shutting the leaf's knock.
Buffer cupboard(uint32_t seed, bool open) {
    Rng r(seed);
    const float swing = r.range(0.3f, 0.45f);
    Buffer hinge = creak(r, swing, 25, 50, 650);
    const std::vector<Mode> leaf = {{240, 0.07f, 1.0f}, {560, 0.05f, 0.6f}, {1300, 0.03f, 0.4f}};
    Buffer out;
    if (open) {
        mixInto(out, metalClick(r, 2400, 0.01f), 0, 0.5f);
        mixInto(out, hinge, frames(0.05f), 0.8f);
    } else {
        mixInto(out, hinge, 0, 0.6f);
        mixInto(out, strike(r, leaf, 0.05f, 0.003f, 5000, 0.35f, 0.3f), frames(swing), 1.0f);
        mixInto(out, metalClick(r, 2400, 0.01f), frames(swing + 0.01f), 0.5f);
    }
    out = room(out, 0.5f, 0.7f, 0.15f);
    return finish(std::move(out), 0.65f);
}

// A locked door tried: the handle goes down, the leaf knocks against its bolt three times,
// the handle springs back.
Buffer lockedRattle(uint32_t seed) {
    Rng r(seed);
    Buffer out;
    mixInto(out, metalClick(r, 1500, 0.02f), 0, 0.5f);
    const std::vector<Mode> leaf = {{95, 0.1f, 1.0f}, {210, 0.08f, 0.8f}, {480, 0.05f, 0.5f}, {1150, 0.03f, 0.3f}};
    float t = 0.06f;
    for (int k = 0; k < 3; ++k, t += r.range(0.08f, 0.11f)) {
        mixInto(out, strike(r, leaf, 0.05f, 0.003f, 3500, 0.3f, 0.3f), frames(t), k == 0 ? 1.0f : 0.7f);
        mixInto(out, metalClick(r, 800, 0.03f), frames(t), 0.4f);
    }
    mixInto(out, metalClick(r, 1300, 0.02f), frames(t + 0.1f), 0.4f);
    out = room(out, 0.7f, 0.75f, 0.2f);
    return finish(std::move(out), 0.75f);
}

// A key unlocks a door: it scrapes into the lock, turns two wards, and the bolt slides back.
Buffer unlock(uint32_t seed) {
    Rng r(seed);
    Buffer out = grains(r, 60, 0.18f, 3000, 8000, 0.004f, 0.05f);
    for (int k = 0; k < 2; ++k) mixInto(out, metalClick(r, 2000 + 300.0f * k, 0.015f), frames(0.25f + 0.07f * k), 0.5f);
    const std::vector<Mode> bolt = {{320, 0.06f, 1.0f}, {760, 0.05f, 0.7f}, {1900, 0.03f, 0.4f}};
    mixInto(out, strike(r, bolt, 0.03f, 0.002f, 6000, 0.4f, 0.3f), frames(0.42f), 1.0f);
    out = room(out, 0.6f, 0.72f, 0.15f);
    return finish(std::move(out), 0.7f);
}

// An old door swung slowly: a long, low groan of a dry hinge.
Buffer hingeGroan(uint32_t seed) {
    Rng r(seed);
    Buffer out = creak(r, 1.6f, 8, 22, 260);
    mixInto(out, creak(r, 1.2f, 30, 55, 780), frames(0.3f), 0.25f);  // the upper hinge answers
    out = room(out, 0.9f, 0.8f, 0.25f);
    return finish(std::move(out), 0.7f);
}

// ---------- things falling over (noise makers) ----------

// An object hits the boards and bounces: each bounce a weaker, shorter strike of its modes.
Buffer bounces(Rng& r, const std::vector<Mode>& modes, int count, float first, float exciteHz, float direct) {
    Buffer out;
    float t = 0, gap = first, gain = 1;
    for (int k = 0; k < count; ++k, t += gap, gap *= r.range(0.55f, 0.7f), gain *= r.range(0.4f, 0.6f))
        mixInto(out, strike(r, modes, 0.03f, 0.002f, exciteHz, direct, 0.8f), frames(t), gain);
    return out;
}

// A plate breaks on the floor: a bright ceramic crack and the shards skittering away.
Buffer plateShatter(uint32_t seed) {
    Rng r(seed);
    Buffer out = strike(r, {{1850, 0.12f, 1.0f}, {3400, 0.09f, 0.8f}, {5200, 0.06f, 0.6f}, {7300, 0.04f, 0.4f}}, 0.04f, 0.001f,
                        12000, 0.6f, 0.5f);
    mixInto(out, grains(r, 260, 0.9f, 2500, 9000, 0.012f, 0.03f), 0, 0.7f);
    mixInto(out, footstep(Ground::Wood, seed + 3, false), 0, 0.3f);  // the board it lands on
    out = room(out, 0.6f, 0.74f, 0.2f);
    return finish(std::move(out), 0.85f);
}

// A brass candlestick falls: an inharmonic metal ring, two bounces and a roll.
Buffer metalClang(uint32_t seed) {
    Rng r(seed);
    const std::vector<Mode> brass = {{430, 0.9f, 1.0f}, {1180, 0.7f, 0.7f}, {2230, 0.5f, 0.5f}, {3610, 0.35f, 0.3f}};
    Buffer out = bounces(r, brass, 3, 0.22f, 9000, 0.3f);
    mixInto(out, grains(r, 80, 0.8f, 900, 2500, 0.02f, 0.4f), frames(0.35f), 0.15f);  // rolling on the boards
    out = room(out, 0.7f, 0.78f, 0.22f);
    return finish(std::move(out), 0.8f);
}

// A picture falls off the wall: the wooden frame clatters flat onto the floor.
Buffer frameFall(uint32_t seed) {
    Rng r(seed);
    const std::vector<Mode> frame = {{150, 0.1f, 1.0f}, {380, 0.07f, 0.8f}, {900, 0.05f, 0.6f}, {2100, 0.03f, 0.3f}};
    Buffer out = bounces(r, frame, 2, 0.09f, 5000, 0.5f);
    mixInto(out, blow(seed + 1, false, 0.5f), 0, 0.3f);  // the flat slap of the canvas
    out = room(out, 0.6f, 0.74f, 0.2f);
    return finish(std::move(out), 0.85f);
}

// A cardboard box tips over: a dull, papery thud.
Buffer boxThud(uint32_t seed) {
    Rng r(seed);
    Buffer out = strike(r, {{95, 0.06f, 1.0f}, {230, 0.04f, 0.6f}, {520, 0.03f, 0.3f}}, 0.08f, 0.01f, 1800, 0.8f, 0.3f);
    mixInto(out, rustle(seed + 1, 0.25f, 0.8f), 0, 0.3f);
    out = room(out, 0.5f, 0.7f, 0.15f);
    return finish(std::move(out), 0.75f);
}

// A wooden thing knocked over onto the boards: a chair, a lamp, a stool.
Buffer woodTopple(uint32_t seed) {
    Rng r(seed);
    const std::vector<Mode> wood = {{120, 0.12f, 1.0f}, {290, 0.09f, 0.8f}, {640, 0.06f, 0.5f}, {1500, 0.04f, 0.3f}};
    Buffer out = bounces(r, wood, 3, 0.14f, 4000, 0.5f);
    mixInto(out, footstep(Ground::Wood, seed + 5, true), 0, 0.5f);
    out = room(out, 0.7f, 0.76f, 0.22f);
    return finish(std::move(out), 0.85f);
}

// The hall clock strikes: three tolls of a small, bright bell over the case's tick.
Buffer clockStrike(uint32_t seed) {
    Buffer out;
    for (int k = 0; k < 3; ++k) mixInto(out, bellToll(seed + static_cast<uint32_t>(k), 330), frames(1.4f * k), 1.0f);
    return finish(std::move(out), 0.8f);
}

// ---------- using items on the house (the hand's target sounds) ----------

// A heavy metal part: a low clunk with a short ring (a bolt, a crank, a safe's handle).
Buffer clunk(Rng& r, float pitch, float ring) {
    const std::vector<Mode> m = {{pitch, ring, 1.0f}, {pitch * 2.3f, ring * 0.7f, 0.7f}, {pitch * 4.1f, ring * 0.5f, 0.4f},
                                 {pitch * 6.7f, ring * 0.3f, 0.2f}};
    return strike(r, m, 0.03f, 0.002f, 5000, 0.5f, ring * 3 + 0.1f);
}

// Pliers or a cutter closing on metal: the jaws' click and the snap of the cut.
Buffer snip(uint32_t seed, float size) {
    Rng r(seed);
    Buffer out = metalClick(r, 1800 / size, 0.02f);
    mixInto(out, clunk(r, 700 / size, 0.05f * size), frames(0.12f), 1.0f);
    mixInto(out, grains(r, 20, 0.1f, 3000, 9000, 0.004f, 0.01f), frames(0.12f), 0.5f);
    if (size > 1) mixInto(out, clicks(seed + 1, 6, 0.05f, 2600, 0.03f, 1.0f), frames(0.2f), 0.4f);  // the chain falls
    out = room(out, 0.6f, 0.72f, 0.15f);
    return finish(std::move(out), 0.75f);
}

// A nailed plank prised off: the nails squeal out of the wood, the plank comes free.
Buffer plankOff(uint32_t seed) {
    Rng r(seed);
    Buffer out = creak(r, 0.5f, 120, 220, 1400);
    mixInto(out, creak(r, 0.4f, 140, 260, 1700), frames(0.45f), 0.8f);
    mixInto(out, woodClack(seed + 1), frames(0.9f), 0.8f);
    out = room(out, 0.6f, 0.74f, 0.18f);
    return finish(std::move(out), 0.75f);
}

// A heavy door of steel (a safe, a weapon locker): the handle, the bolts, and either a locked
// thud or the slow swing on its hinges.
Buffer heavyDoor(uint32_t seed, bool opens, float pitch) {
    Rng r(seed);
    Buffer out = metalClick(r, 1100, 0.03f);
    mixInto(out, clunk(r, pitch, 0.12f), frames(0.1f), 1.0f);
    if (opens) mixInto(out, creak(r, 1.0f, 10, 26, pitch * 1.8f), frames(0.3f), 0.7f);
    else mixInto(out, clunk(r, pitch * 1.1f, 0.08f), frames(0.32f), 0.7f);
    out = room(out, 0.8f, 0.78f, 0.22f);
    return finish(std::move(out), 0.8f);
}

// A camera struck: its plastic case cracks and the lens breaks.
Buffer cameraSmash(uint32_t seed) {
    Rng r(seed);
    Buffer out = strike(r, {{900, 0.03f, 1.0f}, {2100, 0.02f, 0.7f}, {4300, 0.015f, 0.5f}}, 0.05f, 0.001f, 10000, 0.7f, 0.2f);
    mixInto(out, grains(r, 150, 0.5f, 3000, 10000, 0.008f, 0.02f), frames(0.01f), 0.6f);
    mixInto(out, blow(seed + 1, false, 0.4f), 0, 0.4f);
    out = room(out, 0.6f, 0.74f, 0.18f);
    return finish(std::move(out), 0.85f);
}

// Something soft and heavy set down: a melon, a piece of meat on a plate.
Buffer softPlace(uint32_t seed, bool wet) {
    Rng r(seed);
    Buffer out = strike(r, {{110, 0.05f, 1.0f}, {260, 0.03f, 0.6f}}, 0.1f, 0.012f, 1200, 0.6f, 0.25f);
    if (wet) mixInto(out, footstep(Ground::Sticky, seed + 1, false), 0, 0.6f);
    else mixInto(out, woodClack(seed + 2), frames(0.02f), 0.2f);
    out = room(out, 0.5f, 0.7f, 0.15f);
    return finish(std::move(out), 0.7f);
}

// A lever pulled: a ratchet, then it drops into its notch with a clunk.
Buffer leverPull(uint32_t seed) {
    Rng r(seed);
    Buffer out = creak(r, 0.3f, 40, 70, 900);
    mixInto(out, clicks(seed + 1, 4, 0.06f, 1400, 0.02f, 1.0f), frames(0.05f), 0.5f);
    mixInto(out, clunk(r, 260, 0.1f), frames(0.35f), 1.0f);
    out = room(out, 0.7f, 0.76f, 0.2f);
    return finish(std::move(out), 0.8f);
}

// A screwdriver turning a screw: a few squeaky quarter turns.
Buffer screwTurns(uint32_t seed) {
    Rng r(seed);
    Buffer out;
    for (int k = 0; k < 4; ++k) {
        mixInto(out, creak(r, 0.18f, 160, 260, 2200), frames(0.24f * k), 0.8f);
        mixInto(out, metalClick(r, 3200, 0.008f), frames(0.24f * k + 0.18f), 0.3f);
    }
    out = room(out, 0.5f, 0.7f, 0.12f);
    return finish(std::move(out), 0.6f);
}

// Seeds poured into a bowl: a rising then thinning patter.
Buffer seedPour(uint32_t seed) {
    Rng r(seed);
    Buffer out = grains(r, 900, 1.4f, 2500, 8000, 0.003f, 0.5f);
    out = room(out, 0.5f, 0.7f, 0.12f);
    return finish(std::move(out), 0.55f);
}

// A wooden hatch heaved open: a long creak, then it falls back against the floor.
Buffer hatchOpen(uint32_t seed) {
    Rng r(seed);
    Buffer out = creak(r, 1.1f, 12, 30, 330);
    mixInto(out, woodTopple(seed + 1), frames(1.05f), 0.9f);
    out = room(out, 0.9f, 0.8f, 0.25f);
    return finish(std::move(out), 0.85f);
}

// A padlock or combination lock opens: the dial's clicks (if any), the shackle springs free.
Buffer lockOpen(uint32_t seed, int dialClicks) {
    Rng r(seed);
    Buffer out;
    if (dialClicks > 0) mixInto(out, clicks(seed + 1, dialClicks, 0.05f, 3400, 0.008f, 1.0f), 0, 0.4f);
    const size_t at = frames(dialClicks * 0.05f + 0.05f);
    mixInto(out, unlock(seed + 2), at, 0.6f);
    mixInto(out, metalClick(r, 1600, 0.06f), at + frames(0.45f), 0.7f);
    out = room(out, 0.5f, 0.7f, 0.12f);
    return finish(std::move(out), 0.7f);
}

// A crank or wheel turned: an iron axle grinding round, a pawl clicking over each tooth.
Buffer crankTurn(uint32_t seed) {
    Rng r(seed);
    Buffer out = creak(r, 1.8f, 20, 45, 520);
    mixInto(out, clicks(seed + 1, 12, 0.14f, 1300, 0.02f, 1.0f), 0, 0.35f);
    out = room(out, 0.8f, 0.78f, 0.2f);
    return finish(std::move(out), 0.75f);
}

// Ice giving way: a splintering crackle of glassy grains over the ring of a struck sheet.
Buffer iceCrack(uint32_t seed) {
    Rng r(seed);
    Buffer out = strike(r, {{1850, 0.35f, 1.0f}, {3120, 0.25f, 0.7f}, {4700, 0.18f, 0.5f}, {6900, 0.1f, 0.3f}}, 0.04f, 0.002f,
                        9000, 0.15f, 0.9f);
    mixInto(out, grains(r, 260, 0.9f, 2500, 9000, 0.012f, 0.08f), 0, 0.8f);
    mixInto(out, grains(r, 90, 0.6f, 600, 1800, 0.03f, 0.25f), frames(0.1f), 0.45f);  // the pieces falling
    out = room(out, 0.5f, 0.6f, 0.15f);
    return finish(std::move(out), 0.8f);
}

// A retch: a low, wet, strained voice rising and breaking, with a gurgle.
Buffer retch(uint32_t seed) {
    Rng r(seed);
    Buffer out(frames(0.9f), 0.0f);
    Osc o;
    Biquad f1 = bandpass(420, 3), f2 = bandpass(1100, 4);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        const float hz = 95 + 60 * std::sin(t * 5.5f) + 20 * r.noise();
        const float env = std::min(1.0f, t / 0.08f) * decay60(std::max(0.0f, t - 0.35f), 0.6f);
        const float src = (o(hz) > 0 ? 1.0f : -1.0f) * 0.4f + r.noise() * 0.6f;
        out[i] = (f1(src) + 0.6f * f2(src)) * env;
    }
    mixInto(out, grains(r, 40, 0.5f, 150, 500, 0.04f, 0.2f), frames(0.3f), 0.5f);
    return finish(std::move(out), 0.7f);
}

// A rat's squeak: two or three short chirps sweeping down in the high register.
Buffer squeak(uint32_t seed, int chirps) {
    Rng r(seed);
    Buffer out(frames(0.12f * static_cast<float>(chirps) + 0.05f), 0.0f);
    for (int c = 0; c < chirps; ++c) {
        Osc o;
        const size_t at = frames(0.12f * static_cast<float>(c) + r.range(0, 0.02f));
        const float top = r.range(4200, 5600), len = r.range(0.05f, 0.08f);
        for (size_t i = 0; i < frames(len) && at + i < out.size(); ++i) {
            const float t = timeOf(i), u = t / len;
            out[at + i] += o(top * (1 - 0.3f * u) + 300 * std::sin(t * 180)) * std::sin(kPi * u);
        }
    }
    return finish(std::move(out), 0.55f);
}

// A cornered rat: a hiss of breath with a squeak in it.
Buffer ratHissing(uint32_t seed) {
    Rng r(seed);
    Buffer out(frames(0.7f));
    Biquad hp = highpass(3000), pk = {Biquad::Type::Peak, 7000, 1.5f, 5};
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        out[i] = pk(hp(r.noise())) * std::min(1.0f, t / 0.03f) * decay60(t, 0.8f);
    }
    mixInto(out, squeak(seed + 1, 1), frames(0.05f), 0.6f);
    return finish(std::move(out), 0.5f);
}

// The cell door's bars shaken against their bolts: a latch's clicks and the frame knocking.
Buffer rattle(uint32_t seed, int knocks, float pitch) {
    Rng r(seed);
    Buffer out;
    std::vector<Mode> leaf = {{pitch, 0.08f, 1.0f}, {pitch * 2.3f, 0.05f, 0.6f}, {pitch * 4.1f, 0.03f, 0.3f}};
    for (int k = 0; k < knocks; ++k) {
        size_t at = frames(k * 0.11f + r.range(0.0f, 0.02f));
        mixInto(out, metalClick(r, 1900 * r.range(0.9f, 1.1f), 0.02f), at, 0.5f);
        mixInto(out, strike(r, leaf, 0.08f, 0.004f, 3000, 0.4f, 0.25f), at + frames(0.01f), r.range(0.6f, 1.0f));
    }
    out = room(out, 0.6f, 0.72f, 0.15f);
    return finish(std::move(out), 0.8f);
}

// Something heavy dragged or rolled: band noise under a slow swell, with the parts knocking.
Buffer drag(uint32_t seed, float seconds, float hz, int knocks, float knockPitch) {
    Rng r(seed);
    Buffer b = noiseSwell(r, seconds, seconds * 0.2f, hz, 0.9f, seconds * 0.8f);
    for (int k = 0; k < knocks; ++k)
        mixInto(b, metalClick(r, knockPitch * r.range(0.9f, 1.1f), 0.03f), frames(r.range(0.0f, seconds)), 0.4f);
    return finish(room(b, 0.7f, 0.75f, 0.2f), 0.75f);
}

// The prison camera's alarm: a two-tone beep, as a loop.
Buffer alarmLoop() {
    Buffer out(frames(1.0f));
    Osc o;
    Biquad lp = lowpass(9000);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float hz = t < 0.5f ? 1400 : 1050;
        float gate = std::fmod(t, 0.5f) < 0.35f ? 1.0f : 0.0f;
        out[i] = lp(o(hz) > 0 ? 0.35f * gate : -0.35f * gate);
    }
    return out;
}

// Something falling onto the floor: the body of the thing rings with its material's modes,
// bounces once, and a breakable one scatters shards.
enum class Stuff { Wood, HollowWood, Metal, Ceramic, Glass, Stone, Soft, Paper };

Buffer fallOnFloor(uint32_t seed, Stuff stuff, float weight, bool breaks) {
    Rng r(seed);
    std::vector<Mode> modes;
    float excite = 5000, direct = 0.4f, seconds = 0.6f;
    switch (stuff) {
        case Stuff::Wood: modes = {{r.range(110, 170), 0.14f, 1.0f}, {r.range(300, 420), 0.09f, 0.7f}, {r.range(800, 1100), 0.05f, 0.4f}}; break;
        case Stuff::HollowWood: modes = {{r.range(160, 220), 0.25f, 1.0f}, {r.range(380, 520), 0.14f, 0.8f}, {r.range(900, 1300), 0.06f, 0.4f}}; break;
        case Stuff::Metal: modes = {{r.range(380, 520), 0.9f, 1.0f}, {r.range(1050, 1300), 0.6f, 0.6f}, {r.range(2300, 2900), 0.35f, 0.4f}}; excite = 9000; seconds = 1.4f; break;
        case Stuff::Ceramic: modes = {{r.range(900, 1300), 0.18f, 1.0f}, {r.range(2100, 2700), 0.12f, 0.6f}, {r.range(4200, 5200), 0.07f, 0.4f}}; excite = 10000; break;
        case Stuff::Glass: modes = {{r.range(1500, 2100), 0.3f, 1.0f}, {r.range(3300, 4100), 0.2f, 0.6f}, {r.range(6000, 7500), 0.1f, 0.4f}}; excite = 12000; break;
        case Stuff::Stone: modes = {{r.range(70, 110), 0.1f, 1.0f}, {r.range(200, 280), 0.07f, 0.6f}, {r.range(600, 800), 0.04f, 0.3f}}; excite = 3000; direct = 0.7f; break;
        case Stuff::Soft: modes = {{r.range(60, 90), 0.06f, 1.0f}, {r.range(150, 220), 0.04f, 0.5f}}; excite = 900; direct = 0.8f; break;
        case Stuff::Paper: modes = {{r.range(200, 300), 0.02f, 0.3f}}; excite = 2500; direct = 0.3f; break;
    }
    Buffer out = strike(r, modes, 0.05f, 0.004f + 0.006f * weight, excite, direct, seconds);
    if (stuff != Stuff::Soft && stuff != Stuff::Paper)  // one bounce, lighter and a little later for light things
        mixInto(out, strike(r, modes, 0.05f, 0.003f, excite, direct, seconds), frames(0.09f + 0.08f / (0.5f + weight)), 0.35f);
    if (stuff == Stuff::Paper) mixInto(out, rustle(seed + 1, 0.35f, 1.2f), 0, 0.8f);
    if (stuff == Stuff::Soft) mixInto(out, rustle(seed + 1, 0.2f, 0.5f), 0, 0.4f);
    if (breaks) mixInto(out, grains(r, 260, 0.9f, stuff == Stuff::Glass ? 3000 : 1800, stuff == Stuff::Glass ? 9000 : 6000, 0.006f, 0.06f), frames(0.01f), 0.7f);
    mixInto(out, landing(seed + 2, 0.3f + weight), 0, 0.25f * weight);  // the floor boards take the weight
    out = room(out, 0.6f, 0.74f, 0.18f);
    return finish(std::move(out), std::min(0.95f, 0.55f + 0.2f * weight));
}

// The car's old petrol engine: each firing is a short push of gas that rings the exhaust's body;
// `rate` gives the firings a second and `level` their strength, both over time.
template <class Rate, class Level>
Buffer engineRun(uint32_t seed, float seconds, Rate rate, Level level) {
    Rng r(seed);
    Buffer pulses(frames(seconds), 0.0f);
    float phase = 0;
    for (size_t i = 0; i < pulses.size(); ++i) {
        const float t = timeOf(i), hz = rate(t);
        if (hz <= 0) continue;
        phase += hz / kRate;
        if (phase >= 1) {
            phase -= 1 + r.range(-0.05f, 0.05f);  // a worn engine never fires quite evenly
            pulses[i] = level(t) * r.range(0.7f, 1.0f);
        }
    }
    Buffer out(pulses.size() + frames(0.2f), 0.0f);
    const Mode exhaust[] = {{68, 0.09f, 1.0f}, {142, 0.06f, 0.7f}, {405, 0.03f, 0.35f}, {1150, 0.015f, 0.15f}};
    for (const Mode& m : exhaust) {
        Resonator res(m.hz * r.range(0.97f, 1.03f), m.t60, m.gain);
        for (size_t i = 0; i < out.size(); ++i) out[i] += res(i < pulses.size() ? pulses[i] : 0.0f);
    }
    Biquad valves = bandpass(2600, 1.2f);  // the valve train's ticking under the exhaust
    for (size_t i = 0; i < pulses.size(); ++i) out[i] += 0.04f * level(timeOf(i)) * valves(r.noise());
    for (float& v : out) v = softClip(v * 1.8f);
    return out;
}

// The starter motor turning the engine over: a whine that slows on each compression stroke.
Buffer starterMotor(uint32_t seed, float seconds) {
    Rng r(seed);
    Buffer out(frames(seconds));
    Osc whine, whine2;
    Biquad lp = lowpass(2200), rasp = bandpass(900, 2.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i), stroke = std::pow(std::sin(kPi * 4.5f * t), 2.0f);
        const float hz = 120 + 45 * stroke, env = std::min(1.0f, t / 0.05f);
        out[i] = env * (0.45f + 0.55f * stroke) * lp(0.5f * whine(hz) + 0.25f * whine2(hz * 2.03f) + 0.3f * rasp(r.noise()));
    }
    return out;
}


}  // namespace

std::vector<Recipe> effectRecipes() {
    std::vector<Recipe> out;
    auto steps = [&](const std::string& name, Ground g, bool heavy, uint32_t seed) {
        for (uint32_t k = 1; k <= 4; ++k) out.push_back({name + std::to_string(k), [=] { return footstep(g, seed + k * 101, heavy); }});
    };
    steps("footstepWood", Ground::Wood, false, 100);
    steps("footstepCarpet", Ground::Carpet, false, 200);
    steps("footstepStone", Ground::Stone, false, 300);
    steps("footstepGrass", Ground::Grass, false, 400);
    steps("footstepGravel", Ground::Gravel, false, 500);
    steps("footstepSnow", Ground::Snow, false, 600);
    steps("footstepWater", Ground::Water, false, 700);
    steps("footstepSticky", Ground::Sticky, false, 800);
    steps("hexmaStepWood", Ground::Wood, true, 900);
    steps("hexmaStepGravel", Ground::Gravel, true, 1000);
    steps("hexmaStepSnow", Ground::Snow, true, 1100);
    for (uint32_t k = 1; k <= 3; ++k)
        out.push_back({"hexmaLaugh" + std::to_string(k), [=] { return cackle(1200 + k, 5 + static_cast<int>(k), 430 + 25.0f * k, 290); }});
    out.push_back({"hexmaCackle", [] { return cackle(1300, 11, 480, 260); }});
    for (uint32_t k = 1; k <= 4; ++k) out.push_back({"floorCreak" + std::to_string(k), [=] { return boardCreak(1400 + k); }});
    out.push_back({"captureBlow", [] { return blow(1500, true, 1.3f); }});
    out.push_back({"captureScreech", [] { return screech(1600, 1.6f); }});
    out.push_back({"playerHit", [] { return blow(1700, false, 0.8f); }});
    out.push_back({"dayTitleBell", [] { return bellToll(1800, 98.0f); }});
    out.push_back({"climbOutOfBed", [] { return bedCreaks(1900, 2.6f, 3); }});
    out.push_back({"crouchDown", [] { return finish(rustle(2000, 0.45f, 1.0f), 0.45f); }});
    out.push_back({"standUp", [] { return finish(rustle(2100, 0.5f, 0.9f), 0.45f); }});
    out.push_back({"landJump", [] { return landing(2200, 1.0f); }});
    out.push_back({"landHard", [] { return landing(2300, 1.8f); }});
    out.push_back({"fallWind", [] { return windLoop(2400, 6.0f, 520); }});
    out.push_back({"floorCollapse", [] { return woodBreak(2500); }});
    out.push_back({"paintingPiecePlaced", [] { return woodClack(2600); }});
    out.push_back({"mannequinTurn", [] { return jointCreak(2700); }});
    out.push_back({"underBedIn", [] { return underBedSlide(2800, true); }});
    out.push_back({"underBedOut", [] { return underBedSlide(2900, false); }});
    out.push_back({"wellSplash", [] { return bigSplash(3000); }});
    out.push_back({"shotgunBlast", [] { return gunBlast(3100); }});
    out.push_back({"shotgunLoad", [] { return clicks(3200, 3, 0.16f, 900, 0.03f, 0.8f); }});   // shell in, pump back and forth
    out.push_back({"shotgunEmpty", [] { return clicks(3300, 1, 0.0f, 1800, 0.015f, 0.6f); }});  // a dry click
    out.push_back({"loadedPickup", [] { return clicks(3400, 2, 0.09f, 1200, 0.025f, 0.6f); }});
    out.push_back({"crossbowShot", [] { return crossbowTwang(3500); }});
    out.push_back({"crossbowLoad", [] { return clicks(3600, 4, 0.07f, 1500, 0.02f, 0.7f); }});  // the ratchet, then the catch
    out.push_back({"remoteClick", [] { return chirp(3700); }});
    out.push_back({"buttonClick", [] { return clicks(3800, 1, 0.0f, 2600, 0.008f, 0.45f); }});
    // Picking things up (the hand's clip names).
    out.push_back({"plockaUppObject", [] {
                       Buffer b = rustle(3900, 0.35f, 1.0f);
                       mixInto(b, woodClack(3901), frames(0.12f), 0.5f);
                       return finish(std::move(b), 0.6f);
                   }});
    out.push_back({"plockaUppNyckel", [] { return clicks(4000, 5, 0.045f, 3800, 0.12f, 0.55f); }});  // keys jingle
    out.push_back({"plockaUppCrossbow", [] {
                       Buffer b = rustle(4100, 0.4f, 0.9f);
                       mixInto(b, clicks(4101, 2, 0.1f, 1300, 0.03f, 1.0f), frames(0.1f), 0.5f);
                       return finish(std::move(b), 0.65f);
                   }});
    out.push_back({"pickUpTeddy", [] { return finish(rustle(4200, 0.5f, 0.5f), 0.5f); }});  // soft plush
    out.push_back({"pickUpGascan", [] {
                       Rng r(4300);
                       Buffer b = strike(r, {{210, 0.25f, 1.0f}, {530, 0.15f, 0.6f}, {1240, 0.08f, 0.3f}}, 0.03f, 0.003f, 4000, 0.2f, 0.5f);
                       mixInto(b, footstep(Ground::Water, 4301, false), frames(0.08f), 0.5f);  // the fuel sloshes
                       return finish(std::move(b), 0.7f);
                   }});
    out.push_back({"sprayHiss", [] {
                       Rng r(4400);
                       Buffer b(frames(1.2f));
                       Biquad hp = highpass(2500), pk = {Biquad::Type::Peak, 6000, 1.0f, 6};
                       for (size_t i = 0; i < b.size(); ++i) {
                           float t = timeOf(i);
                           b[i] = pk(hp(r.noise())) * std::min(1.0f, t / 0.02f) * (t > 1.0f ? decay60(t - 1.0f, 0.15f) : 1.0f);
                       }
                       return finish(std::move(b), 0.5f);
                   }});
    // Doors, drawers and cupboards of the house (the wooden, iron, gate and glass door swings
    // are packaged recordings).
    out.push_back({"drawerOpen", [] { return drawer(4500, true); }});
    out.push_back({"drawerClose", [] { return drawer(4600, false); }});
    out.push_back({"cupboardOpen", [] { return cupboard(4700, true); }});
    out.push_back({"cupboardClose", [] { return cupboard(4800, false); }});
    out.push_back({"doorLocked", [] { return lockedRattle(4900); }});
    out.push_back({"doorUnlock", [] { return unlock(5000); }});
    out.push_back({"doorHingeCreak", [] { return hingeGroan(5100); }});
    // Things that fall or are knocked over and alert her (the noise makers' landing sounds).
    out.push_back({"plateShatter", [] { return plateShatter(5200); }});
    out.push_back({"candlestickFall", [] { return metalClang(5300); }});
    out.push_back({"paintingFall", [] { return frameFall(5400); }});
    out.push_back({"boxFall", [] { return boxThud(5500); }});
    out.push_back({"furnitureFall", [] { return woodTopple(5600); }});
    out.push_back({"clockStrike", [] { return clockStrike(5700); }});
    // Using an item on the house (the hand's target clip names).
    out.push_back({"klippKabel", [] { return snip(5800, 0.8f); }});
    out.push_back({"cutChain", [] { return snip(5900, 1.6f); }});
    out.push_back({"taBortPlanka", [] { return plankOff(6000); }});
    out.push_back({"safeDoordoorLocked", [] { return heavyDoor(6100, false, 150); }});
    out.push_back({"safeDoorOpen", [] { return heavyDoor(6200, true, 150); }});
    out.push_back({"vapenDoorOpen", [] { return heavyDoor(6300, true, 240); }});
    out.push_back({"hitCam", [] { return cameraSmash(6400); }});
    out.push_back({"placeBattery", [] { return clicks(6500, 2, 0.08f, 1700, 0.02f, 0.6f); }});
    out.push_back({"placebrunnsvev", [] {
                       Rng r(6600);
                       Buffer b = clunk(r, 330, 0.1f);
                       return finish(room(b, 0.6f, 0.74f, 0.18f), 0.75f);
                   }});
    out.push_back({"placeMelon", [] { return softPlace(6700, false); }});
    out.push_back({"meatPlate", [] { return softPlace(6800, true); }});
    out.push_back({"drarIspak", [] { return leverPull(6900); }});
    out.push_back({"vind2Dooropen", [] { return hingeGroan(7000); }});
    out.push_back({"vind2Lockopen", [] { return lockOpen(7100, 0); }});
    out.push_back({"openSpinLock", [] { return lockOpen(7200, 8); }});
    out.push_back({"skruva", [] { return screwTurns(7300); }});
    out.push_back({"fillSeed", [] { return seedPour(7400); }});
    out.push_back({"openSpiderLucka", [] { return hatchOpen(7500); }});
    out.push_back({"snurraWheelCrank", [] { return crankTurn(7600); }});
    // The player's harm: the ice breaking when a freeze ends, the sick overlay's retch, the rats.
    out.push_back({"iceBreak", [] { return iceCrack(7700); }});
    out.push_back({"playerRetch", [] { return retch(7800); }});
    out.push_back({"ratSqueak", [] { return squeak(7900, 3); }});
    out.push_back({"ratHiss", [] { return ratHissing(8000); }});

    // Things falling on the floor (the noise makers' clips).
    struct Fall {
        const char* name;
        Stuff stuff;
        float weight;
        bool breaks;
    };
    const Fall falls[] = {
        {"lampFallFloor", Stuff::Metal, 0.5f, true},
        {"metalFallFloor", Stuff::Metal, 1.2f, false},
        {"stoneFallFloor", Stuff::Stone, 1.3f, false},
        {"jarCrash", Stuff::Ceramic, 0.4f, true},
        {"mannequinFallFloor", Stuff::HollowWood, 0.9f, false},
        {"plankFallFloor", Stuff::Wood, 0.7f, false},
        {"bottleBreak", Stuff::Glass, 0.4f, true},
        {"tinFallFloor", Stuff::Metal, 0.15f, false},
        {"potCrash", Stuff::Ceramic, 0.5f, true},
        {"crateThud", Stuff::Soft, 1.0f, false},
        {"paintingCrash1", Stuff::Wood, 0.5f, true},
        {"paintingCrash2", Stuff::HollowWood, 0.5f, true},
        {"vaseCrash", Stuff::Ceramic, 0.4f, true},
        {"keyFallFloor", Stuff::Metal, 0.05f, false},
        {"paperFallFloor", Stuff::Paper, 0.05f, false},
        {"melonFallFloor", Stuff::Soft, 0.6f, false},
        {"meatFallFloor", Stuff::Soft, 0.4f, false},
        {"bookFallFloor", Stuff::Paper, 0.5f, false},
        {"glassBallCrash", Stuff::Glass, 0.1f, true},
        {"itemFallFloor", Stuff::Wood, 0.3f, false},
    };
    uint32_t fallSeed = 6000;
    for (const Fall& f : falls) {
        const uint32_t seed = fallSeed += 17;
        out.push_back({f.name, [=] { return fallOnFloor(seed, f.stuff, f.weight, f.breaks); }});
    }
    out.push_back({"atticDraught", [] { return windLoop(5900, 8.0f, 330); }});
    // The house's doors, drawers and mechanisms (the door swings are recordings; the drawers, cupboards and locked doors above).
    out.push_back({"prisonDoorRattle", [] { return rattle(8700, 5, 420); }});  // bars shaken in their frame
    out.push_back({"carBootLocked", [] { return clicks(8900, 3, 0.09f, 800, 0.05f, 0.7f); }});
    out.push_back({"fridgeDoor", [] {
                       Rng r(9200);
                       Buffer b = noiseSwell(r, 0.25f, 0.02f, 500, 0.8f, 0.12f);  // the seal lets go
                       mixInto(b, strike(r, {{95, 0.15f, 1.0f}, {240, 0.08f, 0.5f}}, 0.05f, 0.01f, 1500, 0.4f, 0.4f), frames(0.12f), 0.8f);
                       return finish(std::move(b), 0.7f);
                   }});
    out.push_back({"switchClick", [] { return clicks(9300, 2, 0.03f, 2100, 0.01f, 0.6f); }});
    out.push_back({"secretButtonClick", [] { return clicks(9400, 1, 0.0f, 1500, 0.02f, 0.55f); }});
    out.push_back({"pressurePlateClick", [] { return clicks(9500, 2, 0.05f, 600, 0.06f, 0.8f); }});
    out.push_back({"coffinLockOpen", [] {
                       Buffer b = clicks(9600, 2, 0.1f, 900, 0.04f, 0.7f);
                       mixInto(b, jointCreak(9601), frames(0.2f), 0.7f);  // the lid lifts
                       return finish(std::move(b), 0.75f);
                   }});
    out.push_back({"saunaBarDown", [] { return woodClack(9700); }});
    out.push_back({"bookshelfSlide", [] { return drag(9800, 1.6f, 260, 6, 700); }});
    out.push_back({"gratingMove", [] { return drag(9900, 1.0f, 900, 9, 1600); }});
    out.push_back({"garagePortRollUp", [] { return drag(10000, 2.2f, 400, 14, 1100); }});
    out.push_back({"slidingDoorSlide", [] {
                       Buffer b = drag(10100, 2.0f, 180, 0, 0);
                       makeLoop(b, 0.4f);  // plays as long as the door moves
                       return b;
                   }});
    out.push_back({"guillotineDrop", [] {
                       Rng r(10200);
                       Buffer b = noiseSwell(r, 0.35f, 0.3f, 1800, 1.5f, 0.05f);  // the blade falls
                       mixInto(b, strike(r, {{160, 0.2f, 1.0f}, {3100, 0.15f, 0.5f}}, 0.03f, 0.005f, 6000, 0.5f, 0.6f), frames(0.34f), 1.0f);
                       return finish(room(b, 0.7f, 0.75f, 0.2f), 0.9f);
                   }});
    out.push_back({"fanHum", [] { return windLoop(10300, 4.0f, 180); }});
    out.push_back({"fanCutsFinger", [] { return blow(10400, false, 0.5f); }});
    out.push_back({"crowAttack", [] { return screech(10500, 0.7f); }});
    out.push_back({"cameraAlarmLoop", [] { return alarmLoop(); }});
    out.push_back({"microwaveSparks", [] {
                       Rng r(10600);
                       Buffer b = grains(r, 260, 2.0f, 3000, 9000, 0.003f, 1.0f);
                       makeLoop(b, 0.3f);
                       normalize(b, 0.5f);
                       return b;
                   }});
    out.push_back({"brokenCarDoorFall", [] {
                       Rng r(10700);
                       Buffer b = strike(r, {{230, 0.3f, 1.0f}, {610, 0.2f, 0.7f}, {1480, 0.1f, 0.4f}}, 0.05f, 0.01f, 5000, 0.5f, 0.9f);
                       mixInto(b, clicks(10701, 3, 0.08f, 1300, 0.04f, 1.0f), frames(0.15f), 0.5f);
                       return finish(room(b, 0.9f, 0.8f, 0.25f), 0.9f);
                   }});
    // The car's engine: turned over until it catches and revs, running (a loop), switched off.
    out.push_back({"engineStart", [] {
                       Buffer b = starterMotor(10800, 1.3f);
                       fadeEnds(b, 0.0f, 0.15f);
                       auto rate = [](float t) {
                           if (t < 1.1f) return 0.0f;
                           if (t < 1.5f) return 8 + 37 * (t - 1.1f) / 0.4f;  // it catches and revs
                           return 26 + 19 * std::exp(-(t - 1.5f) / 0.3f);   // and settles to idle
                       };
                       mixInto(b, engineRun(10801, 2.8f, rate, [](float) { return 1.0f; }), 0, 0.9f);
                       return finish(room(b, 0.8f, 0.7f, 0.15f), 0.85f);
                   }});
    out.push_back({"engineIdle", [] {
                       Buffer b = engineRun(10802, 3.0f, [](float t) { return 26 + 1.5f * std::sin(2 * kPi * 0.7f * t); },
                                            [](float) { return 0.8f; });
                       b.resize(frames(3.0f));
                       makeLoop(b, 0.4f);
                       normalize(b, 0.6f);
                       return b;
                   }});
    out.push_back({"engineStop", [] {
                       auto rate = [](float t) {
                           const float hz = 26 * std::exp(-t / 0.45f);
                           return hz < 3 ? 0.0f : hz;
                       };
                       Buffer b = engineRun(10803, 1.6f, rate, [](float t) { return std::exp(-t / 0.9f); });
                       Rng r(10804);  // the last shudder as it stops
                       mixInto(b, strike(r, {{95, 0.2f, 1.0f}, {260, 0.1f, 0.4f}}, 0.05f, 0.02f, 800, 0.3f, 0.4f), frames(1.05f), 0.5f);
                       return finish(room(b, 0.8f, 0.7f, 0.15f), 0.8f);
                   }});
    return out;
}

}  // namespace soundgen
