// The music: a small sequencer of our own (notes on a beat grid, played by additive and
// subtractive instruments into a room), and the ambience loops of the house.
#include <string>

#include "Sounds.h"

namespace soundgen {

namespace {

float midiHz(float note) { return 440.0f * std::exp2((note - 69) / 12); }

enum class Voice { Piano, MusicBox, Pad, Drone, Cello, Drum, Rim, Stab, Bell };

struct Note {
    float beat, note, beats, velocity;
    Voice voice;
};

// A struck string: inharmonic partials, the high ones dying first, a felt hammer's thump.
Buffer piano(float hz, float seconds, float vel, Rng& r) {
    Buffer out(frames(seconds + 1.5f), 0.0f);
    for (int n = 1; n <= 8; ++n) {
        float f = hz * n * std::sqrt(1 + 0.0004f * n * n);
        if (f > 9000) break;
        float amp = vel / std::pow(static_cast<float>(n), 1.3f - 0.5f * vel), t60 = 3.5f * std::sqrt(220 / hz) / std::pow(static_cast<float>(n), 0.7f);
        Osc o;
        for (size_t i = 0; i < out.size(); ++i) {
            float t = timeOf(i), rel = t > seconds ? decay60(t - seconds, 0.3f) : 1.0f;
            out[i] += amp * o(f) * decay60(t, t60) * rel;
        }
    }
    Biquad lp = lowpass(900);
    for (size_t i = 0; i < frames(0.01f); ++i) out[i] += 0.2f * vel * lp(r.noise()) * decay60(timeOf(i), 0.01f);
    fadeEnds(out, 0.002f, 0.05f);
    return out;
}

// A music box tine: bright, with its inharmonic overtones.
Buffer musicBox(float hz, float vel) {
    Buffer out(frames(2.2f), 0.0f);
    const float ratios[] = {1.0f, 3.9f, 9.2f}, gains[] = {1.0f, 0.35f, 0.12f}, t60s[] = {2.0f, 0.8f, 0.3f};
    for (int k = 0; k < 3; ++k) {
        Osc o;
        for (size_t i = 0; i < out.size(); ++i) out[i] += vel * gains[k] * o(hz * ratios[k]) * decay60(timeOf(i), t60s[k]);
    }
    fadeEnds(out, 0.001f, 0.05f);
    return out;
}

// Detuned saws through a soft low-pass, slow to swell and slow to fade.
Buffer pad(float hz, float seconds, float vel, float cutoff) {
    Buffer out(frames(seconds + 2.0f), 0.0f);
    const float detune[] = {-0.006f, 0.0f, 0.0065f};
    float ph[3] = {0.1f, 0.5f, 0.8f};
    Biquad lp = lowpass(cutoff, 0.9f), lp2 = lowpass(cutoff * 1.3f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i), s = 0;
        for (int k = 0; k < 3; ++k) {
            ph[k] += hz * (1 + detune[k]) / kRate;
            ph[k] -= std::floor(ph[k]);
            s += 2 * ph[k] - 1;
        }
        float env = std::min(1.0f, t / 1.5f) * (t > seconds ? decay60(t - seconds, 2.0f) : 1.0f);
        out[i] = lp2(lp(s)) * env * vel * 0.3f;
    }
    return out;
}

// A low sine and its octave, breathing slowly.
Buffer drone(float hz, float seconds, float vel) {
    Buffer out(frames(seconds + 1.0f), 0.0f);
    Osc a, b;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        float env = std::min(1.0f, t / 2.0f) * (t > seconds ? decay60(t - seconds, 1.0f) : 1.0f);
        out[i] = vel * env * (a(hz) + 0.35f * b(hz * 2.003f)) * (0.8f + 0.2f * std::sin(2 * kPi * 0.1f * t));
    }
    return out;
}

// A short bowed low string: the hunt's running figure.
Buffer cello(float hz, float seconds, float vel) {
    Buffer out(frames(seconds + 0.15f), 0.0f);
    float ph = 0;
    Biquad lp = lowpass(1800 + 1500 * vel, 1.1f), body = {Biquad::Type::Peak, 280, 1.5f, 6};
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        ph += hz * (1 + 0.003f * std::sin(2 * kPi * 5.5f * t)) / kRate;
        ph -= std::floor(ph);
        float env = std::min(1.0f, t / 0.008f) * (t > seconds ? decay60(t - seconds, 0.08f) : decay60(t, 0.9f));
        out[i] = body(lp(2 * ph - 1)) * env * vel * 0.5f;
    }
    return out;
}

// A big low drum, skin and shell.
Buffer drum(float vel, Rng& r) {
    Buffer out(frames(1.0f));
    Osc o;
    Biquad lp = lowpass(700);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        out[i] = vel * (o(48 + 70 * std::exp(-t * 30)) * decay60(t, 0.6f) + 0.3f * lp(r.noise()) * decay60(t, 0.08f));
    }
    return out;
}

Buffer operator*(Buffer b, float g) {
    for (float& v : b) v *= g;
    return b;
}

// A dry knock on the drum's rim.
Buffer rim(float vel, Rng& r) { return strike(r, {{820, 0.05f, 1.0f}, {1730, 0.03f, 0.6f}}, 0.03f, 0.002f, 6000, 0.5f, 0.12f) * vel; }

// High strings trembling on a dissonant chord.
Buffer stab(float hz, float seconds, float vel) {
    Buffer out(frames(seconds + 0.4f), 0.0f);
    const float chord[] = {1.0f, 1.0595f, 1.4983f, 2.1189f};  // root, minor second, fifth, tritone above the octave
    for (float c : chord) {
        float ph = 0;
        Biquad lp = lowpass(5000);
        for (size_t i = 0; i < out.size(); ++i) {
            float t = timeOf(i);
            ph += hz * c * (1 + 0.004f * std::sin(2 * kPi * 6 * t)) / kRate;
            ph -= std::floor(ph);
            float trem = 0.6f + 0.4f * std::sin(2 * kPi * 13 * t);
            float env = std::min(1.0f, t / 0.03f) * (t > seconds ? decay60(t - seconds, 0.2f) : 1.0f);
            out[i] += lp(2 * ph - 1) * trem * env * vel * 0.12f;
        }
    }
    return out;
}

struct Style {
    float transpose = 0, tempo = 60, padCutoff = 900, boxGain = 1, reverbWet = 0.3f;
};

Buffer render(const std::vector<Note>& score, float totalBeats, const Style& st, uint32_t seed) {
    Rng r(seed);
    float spb = 60 / st.tempo;
    Buffer out(frames(totalBeats * spb), 0.0f);
    for (const Note& n : score) {
        float hz = midiHz(n.note + st.transpose), secs = n.beats * spb;
        Buffer b;
        switch (n.voice) {
            case Voice::Piano: b = piano(hz, secs, n.velocity, r); break;
            case Voice::MusicBox: b = musicBox(hz, n.velocity * st.boxGain); break;
            case Voice::Pad: b = pad(hz, secs, n.velocity, st.padCutoff); break;
            case Voice::Drone: b = drone(hz, secs, n.velocity); break;
            case Voice::Cello: b = cello(hz, secs, n.velocity); break;
            case Voice::Drum: b = drum(n.velocity, r); break;
            case Voice::Rim: b = rim(n.velocity, r); break;
            case Voice::Stab: b = stab(hz, secs, n.velocity); break;
            case Voice::Bell: b = musicBox(hz, n.velocity) * 0.8f; break;
        }
        mixInto(out, b, frames(n.beat * spb));
    }
    Buffer wet = reverb(out, 1.3f, 0.84f, st.reverbWet, 0.0f);
    // A loop: what rings past the end comes back in at the start.
    size_t len = frames(totalBeats * spb);
    for (size_t i = len; i < wet.size(); ++i) wet[i - len] += wet[i];
    wet.resize(len);
    normalize(wet, 0.8f);
    return wet;
}

// The calm music: a slow minor waltz of broken chords over a drone, with a music box now and
// then; 16 bars of 3 beats.
std::vector<Note> calmScore(uint32_t variant) {
    std::vector<Note> s;
    // D minor, B flat, G minor, A (the dominant, for unease); then D minor, F, E flat (a
    // Neapolitan shadow), A.
    const int chords[8][3] = {{50, 53, 57}, {46, 50, 53}, {43, 46, 50}, {45, 49, 52},
                              {50, 53, 57}, {41, 45, 48}, {39, 43, 46}, {45, 49, 52}};
    const int melody[2][12] = {{74, 72, 69, 70, 69, 65, 67, 69, 70, 69, 67, 61},
                               {77, 76, 74, 72, 70, 69, 70, 67, 63, 65, 64, 61}};
    for (int bar = 0; bar < 16; ++bar) {
        const int* c = chords[bar % 8];
        float b0 = bar * 3.0f;
        s.push_back({b0, static_cast<float>(c[0] - 12), 3, 0.5f, Voice::Drone});
        s.push_back({b0, static_cast<float>(c[0]), 3.0f, 0.55f, Voice::Piano});
        s.push_back({b0 + 1, static_cast<float>(c[1] + 12), 1.0f, 0.3f, Voice::Piano});
        s.push_back({b0 + 1.5f, static_cast<float>(c[2] + 12), 1.0f, 0.25f, Voice::Piano});
        s.push_back({b0 + 2, static_cast<float>(c[1] + 12), 1.0f, 0.28f, Voice::Piano});
        s.push_back({b0 + 2.5f, static_cast<float>(c[2] + 12), 0.5f, 0.22f, Voice::Piano});
        if (bar % 2 == 0) s.push_back({b0, static_cast<float>(c[1] + 12), 6, 0.35f, Voice::Pad});
        // The music box sings the tune in the second half of each eight bars.
        if ((bar % 8) >= 4 || variant == 2) {
            const int* m = melody[(bar / 8 + variant) % 2];
            int k = (bar % 4) * 3;
            for (int j = 0; j < 3; ++j) s.push_back({b0 + j, static_cast<float>(m[k + j]), 1, 0.45f, Voice::MusicBox});
        }
    }
    if (variant == 3)  // Christmas: a small bell on each bar's first beat
        for (int bar = 0; bar < 16; ++bar) s.push_back({bar * 3.0f, 86, 1, 0.25f, Voice::Bell});
    return s;
}

// The hunt music: a running figure of low strings in sixteenths, a big drum, rim knocks and
// trembling high chords; 16 bars of 4 beats at a racing tempo.
std::vector<Note> huntScore(uint32_t variant) {
    std::vector<Note> s;
    const int figure[16] = {38, 38, 39, 38, 37, 38, 38, 41, 38, 38, 39, 38, 44, 43, 41, 39};
    const float lifts[16] = {0, 0, 0, 0, 3, 3, 3, 3, 0, 0, 0, 0, 5, 5, 6, 3};  // the figure climbs, twice
    for (int bar = 0; bar < 16; ++bar) {
        float b0 = bar * 4.0f, lift = lifts[bar];
        for (int k = 0; k < 16; ++k)
            s.push_back({b0 + k * 0.25f, figure[k] + lift, 0.22f, k % 4 == 0 ? 0.9f : 0.6f, Voice::Cello});
        for (float d : {0.0f, 1.5f, 2.0f, 3.5f}) s.push_back({b0 + d, 0, 0, d == 0 ? 1.0f : 0.7f, Voice::Drum});
        for (float d : {1.0f, 3.0f, 3.75f}) s.push_back({b0 + d, 0, 0, 0.5f, Voice::Rim});
        if (bar % 2 == 1) s.push_back({b0 + 2, 74 + lift, 1.8f, 0.8f, Voice::Stab});
        s.push_back({b0, 26 + lift, 4, 0.35f, Voice::Drone});
        if (variant == 1 && bar % 2 == 0) s.push_back({b0, 50 + lift, 4, 0.4f, Voice::Pad});
        if (variant == 3) s.push_back({b0 + 0.5f, 86, 1, 0.3f, Voice::Bell});
    }
    return s;
}

// ---------- ambience ----------

// The house at rest: a low room tone, wind against the walls, far-off creaks.
Buffer houseTone(uint32_t seed, float seconds, float wind, int creaks, bool drips) {
    Rng r(seed);
    Buffer out(frames(seconds + 1.0f), 0.0f);
    Biquad lp = lowpass(160), bp;
    float brown = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(i);
        brown = 0.995f * brown + 0.05f * r.noise();
        if (i % 64 == 0) bp.set(Biquad::Type::BandPass, 380 * (1 + 0.3f * std::sin(2 * kPi * 0.07f * t)), 1.4f);
        float gust = 0.5f + 0.5f * std::sin(2 * kPi * 0.05f * t) * std::sin(2 * kPi * 0.031f * t + 2);
        out[i] = 0.6f * lp(brown) + wind * gust * bp(r.noise()) * 0.3f;
    }
    for (int k = 0; k < creaks; ++k) {
        Buffer c = creak(r, r.range(0.4f, 0.9f), 15, 45, r.range(250, 450));
        Biquad far = lowpass(1400);
        for (float& v : c) v = far(v);
        mixInto(out, c, frames(r.range(1.0f, seconds - 1.0f)), r.range(0.05f, 0.12f));
    }
    if (drips)
        for (int k = 0; k < static_cast<int>(seconds * 0.8f); ++k) {
            float hz = r.range(900, 1600);
            Buffer d(frames(0.08f));
            Osc o;
            for (size_t i = 0; i < d.size(); ++i) d[i] = o(hz * (1 + 1.5f * timeOf(i))) * decay60(timeOf(i), 0.05f);
            mixInto(out, d, frames(r.range(0.0f, seconds)), r.range(0.08f, 0.2f));
        }
    out = reverb(out, 1.2f, 0.8f, 0.3f, 0.0f);
    makeLoop(out, 1.0f);
    normalize(out, 0.45f);
    return out;
}

}  // namespace

std::vector<Recipe> musicRecipes() {
    std::vector<Recipe> out;
    struct Theme {
        const char* suffix;
        uint32_t variant;
        Style calm, hunt;
    };
    const Theme themes[] = {
        {"", 0, {0, 66, 900, 1.0f, 0.3f}, {0, 150, 900, 1, 0.2f}},
        {"Nightmare", 1, {-3, 58, 600, 0.6f, 0.4f}, {-2, 140, 700, 1, 0.28f}},
        {"Halloween", 2, {-5, 70, 800, 1.3f, 0.32f}, {-5, 156, 900, 1, 0.2f}},
        {"Christmas", 3, {2, 72, 1300, 1.2f, 0.3f}, {2, 150, 900, 1, 0.22f}},
    };
    for (const Theme& th : themes) {
        Theme t = th;
        out.push_back({std::string("calmMusic") + t.suffix, [t] { return render(calmScore(t.variant), 48, t.calm, 50 + t.variant); }});
        out.push_back({std::string("huntMusic") + t.suffix, [t] { return render(huntScore(t.variant), 64, t.hunt, 60 + t.variant); }});
    }
    out.push_back({"houseNoise", [] { return houseTone(70, 24, 1.0f, 4, false); }});
    out.push_back({"spiderCellarNoise", [] { return houseTone(71, 20, 0.3f, 1, true); }});
    out.push_back({"halloweenNoise", [] { return houseTone(72, 24, 1.8f, 6, false); }});
    out.push_back({"christmasNoise", [] { return houseTone(73, 24, 1.4f, 2, false); }});
    return out;
}

}  // namespace soundgen
