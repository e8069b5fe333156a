#include "engine/audio/AudioClip.h"

#include <SDL.h>
#define STB_VORBIS_HEADER_ONLY  // the implementation comes from libstb
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Math.h"

namespace engine {

float AudioClip::length() const {
    return data_->rate > 0 ? static_cast<float>(data_->frames()) / static_cast<float>(data_->rate) : 0.0f;
}

std::unique_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> mono, int rate) {
    auto d = std::make_shared<ClipData>();
    d->samples = std::move(mono);
    d->rate = rate;
    return std::make_unique<AudioClip>(std::move(name), std::move(d));
}

namespace {

bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Any WAV SDL reads, converted to float samples at its own rate and channel count.
std::shared_ptr<ClipData> loadWav(const std::string& path) {
    SDL_AudioSpec wavFormat{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wavFormat, &buf, &len)) return nullptr;
    std::shared_ptr<ClipData> d;
    SDL_AudioCVT cvt;
    int channels = std::min<int>(wavFormat.channels, 2);
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, static_cast<Uint8>(channels), wavFormat.freq) >= 0) {
        std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
        std::memcpy(work.data(), buf, len);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (SDL_ConvertAudio(&cvt) == 0) {
            d = std::make_shared<ClipData>();
            d->channels = channels;
            d->rate = wavFormat.freq;
            d->samples.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(float));
            std::memcpy(d->samples.data(), work.data(), d->samples.size() * sizeof(float));
        }
    }
    SDL_FreeWAV(buf);
    return d;
}

std::shared_ptr<ClipData> loadOgg(const std::string& path) {
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &pcm);
    if (frames <= 0 || !pcm || channels < 1) {
        std::free(pcm);
        return nullptr;
    }
    auto d = std::make_shared<ClipData>();
    d->channels = std::min(channels, 2);
    d->rate = rate;
    d->samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(d->channels));
    for (size_t f = 0; f < static_cast<size_t>(frames); ++f)
        for (size_t c = 0; c < static_cast<size_t>(d->channels); ++c)
            d->samples[f * static_cast<size_t>(d->channels) + c] = pcm[f * static_cast<size_t>(channels) + c] / 32768.0f;
    std::free(pcm);
    return d;
}

}  // namespace

std::unique_ptr<AudioClip> AudioClip::fromFile(std::string name, const std::string& path) {
    std::shared_ptr<ClipData> d = endsWith(path, ".ogg") ? loadOgg(path) : loadWav(path);
    if (!d) return nullptr;
    return std::make_unique<AudioClip>(std::move(name), std::move(d));
}

// ---------- generated sounds ----------

namespace clipgen {

namespace {
struct Lcg {
    uint32_t s;
    float next() {  // -1..1
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
};
size_t count(float seconds, int rate) { return static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate)); }
// Short attack and release so no sound starts or ends with a click.
void envelope(std::vector<float>& s, int rate) {
    size_t ramp = std::min(s.size() / 2, static_cast<size_t>(rate / 200));
    for (size_t i = 0; i < ramp; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(ramp);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}
uint32_t hashName(const std::string& n) {
    uint32_t h = 2166136261u;
    for (unsigned char c : n) h = (h ^ c) * 16777619u;
    return h;
}
}  // namespace

std::vector<float> tone(float hz, float seconds, float amplitude, int rate) {
    std::vector<float> s(count(seconds, rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2 * kPi * hz * static_cast<float>(i) / static_cast<float>(rate));
    envelope(s, rate);
    return s;
}

std::vector<float> noiseBurst(float seconds, uint32_t seed, int rate) {
    std::vector<float> s(count(seconds, rate));
    Lcg r{seed | 1u};
    float tau = std::max(seconds, 0.01f) / 4 * static_cast<float>(rate);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.6f * r.next() * std::exp(-static_cast<float>(i) / tau);
    envelope(s, rate);
    return s;
}

std::vector<float> thump(float seconds, uint32_t seed, int rate) {
    std::vector<float> s(count(seconds, rate));
    Lcg r{seed | 1u};
    float base = 50.0f + static_cast<float>(seed % 40);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        phase += 2 * kPi * base * (1.0f + 1.5f * std::exp(-t * 30)) / static_cast<float>(rate);
        s[i] = (0.7f * std::sin(phase) + 0.15f * r.next()) * std::exp(-t * 12);
    }
    envelope(s, rate);
    return s;
}

std::vector<float> creak(float seconds, uint32_t seed, int rate) {
    std::vector<float> s(count(seconds, rate));
    Lcg r{seed | 1u};
    float base = 25.0f + static_cast<float>(seed % 20), phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        phase += (base * (1.0f + 0.4f * std::sin(2 * kPi * 1.3f * t))) / static_cast<float>(rate);
        float frac = phase - std::floor(phase);
        // A train of short grains: the stick-slip sound of a dry hinge.
        s[i] = 0.5f * std::exp(-frac * 25) * std::sin(2 * kPi * 900 * t) + 0.03f * r.next();
    }
    envelope(s, rate);
    return s;
}

std::vector<float> melody(const std::vector<int>& semitones, float noteSeconds, int rate) {
    std::vector<float> s;
    for (int n : semitones) {
        std::vector<float> note = n < -48 ? std::vector<float>(count(noteSeconds, rate), 0.0f)
                                          : tone(440.0f * std::exp2(static_cast<float>(n) / 12.0f), noteSeconds, 0.3f, rate);
        s.insert(s.end(), note.begin(), note.end());
    }
    return s;
}

std::vector<float> forName(const std::string& name, int rate) {
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    uint32_t h = hashName(n);
    auto has = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&](const char* w) { return n.find(w) != std::string::npos; });
    };
    if (has({"step", "foot", "walk", "fot", "steg", "thump", "land"})) return thump(0.25f, h, rate);
    if (has({"door", "dorr", "creak", "knarr", "hinge", "lucka", "gate"})) return creak(0.9f, h, rate);
    if (has({"crash", "break", "glas", "bomb", "explo", "fall", "smash", "trap"})) return noiseBurst(0.6f, h, rate);
    if (has({"music", "musik", "theme", "song", "melod", "chase", "hunt"})) {
        static const int scale[] = {0, 1, 3, 5, 7, 8, 10, 12};  // a dark minor mode
        std::vector<int> notes;
        for (int i = 0; i < 16; ++i) notes.push_back(scale[(h >> (i % 16 * 2)) % 8] - 12);
        return melody(notes, 0.3f, rate);
    }
    return tone(220.0f * std::exp2(static_cast<float>(h % 24) / 12.0f), 0.4f, 0.4f, rate);
}

}  // namespace clipgen
}  // namespace engine
