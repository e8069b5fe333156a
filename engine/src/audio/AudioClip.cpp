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

namespace clipgen {

std::vector<float> tone(float hz, float seconds, float amplitude, int rate) {
    std::vector<float> s(static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate)));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2 * kPi * hz * static_cast<float>(i) / static_cast<float>(rate));
    return s;
}

}  // namespace clipgen
}  // namespace engine
