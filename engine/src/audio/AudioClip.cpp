/*
 * Holds sounds as 16-bit samples of at most two channels when they come from files, and decodes
 * those files as late as it can. fromFile() normally reads just the channels, rate and length from
 * the headers and keeps the path; the first data() call then decodes the samples and keeps them. A
 * WAV that cannot be probed is decoded at once instead. Probes and loaders both cap the channels
 * at two, and must go on agreeing, since the clip reports the probed format before any samples
 * exist.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#define STB_VORBIS_HEADER_ONLY  // the implementation comes from libstb
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {

// Members are initialised in the order they are declared, whatever the order here. data_ must stay
// declared after the three values read from data, because moving data first would leave it null
// for them.
AudioClip::AudioClip(std::string name, std::shared_ptr<const ClipData> data)
    : Asset(std::move(name)), channels_(data->channels), rate_(data->rate), frames_(data->frames()), data_(std::move(data)) {}

AudioClip::AudioClip(std::string name, std::string path, int channels, int rate, size_t frames)
    : Asset(std::move(name)), path_(std::move(path)), channels_(channels), rate_(rate), frames_(frames) {}

float AudioClip::length() const {
    return rate_ > 0 ? static_cast<float>(frames_) / static_cast<float>(rate_) : 0.0f;
}

std::unique_ptr<AudioClip> AudioClip::fromSamples(std::string name, const std::vector<float>& mono, int rate) {
    auto d = std::make_shared<ClipData>();
    d->samples.reserve(mono.size());
    // The upper limit is one step below 1 because 1.0 * 32768 would not fit in 16 bits: 1.0
    // becomes 32767, 0.5 becomes 16384 and -1.0 becomes -32768.
    for (float v : mono) d->samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 32767.0f / 32768.0f) * 32768.0f)));
    d->rate = rate;
    return std::make_unique<AudioClip>(std::move(name), std::move(d));
}

namespace {

bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

struct Probe {
    int channels = 0, rate = 0;
    size_t frames = 0;
};

// Reads a little-endian number by starting at its last byte: 44 AC in hex gives 0xAC44, which is
// 44100. At most four bytes fit the result.
uint32_t le(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The format and length of a RIFF WAV from its chunk headers, without reading its samples. Only
// the PCM, float and extensible formats are probed; anything else is decoded at once.
std::optional<Probe> probeWav(const std::string& path) {
    // Opened at the end so that tellg() gives the file size, which later limits the length the
    // data chunk claims.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return std::nullopt;
    const auto fileSize = static_cast<uint64_t>(f.tellg());
    f.seekg(0);
    unsigned char head[12];
    if (!f.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return std::nullopt;
    std::optional<Probe> fmt;
    uint32_t blockAlign = 0;
    unsigned char chunk[8];
    while (f.read(reinterpret_cast<char*>(chunk), 8)) {
        const uint32_t size = le(chunk + 4, 4);
        const auto at = static_cast<uint64_t>(f.tellg());
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char b[16];
            if (size < 16 || !f.read(reinterpret_cast<char*>(b), 16)) return std::nullopt;
            const uint32_t tag = le(b, 2);
            if (tag != 1 && tag != 3 && tag != 0xFFFE) return std::nullopt;
            fmt = Probe{static_cast<int>(le(b + 2, 2)), static_cast<int>(le(b + 4, 4)), 0};
            blockAlign = le(b + 12, 2);
            if (fmt->channels < 1 || fmt->rate <= 0 || blockAlign == 0) return std::nullopt;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The frame count needs the block size from the format chunk, so a data chunk that
            // comes first fails the probe.
            if (!fmt) return std::nullopt;
            // The claimed size is cut to the bytes really left in the file. Dividing by the file's
            // own block size keeps the count right for more than two channels: 1200 bytes of
            // six-channel 16-bit sound, 12 bytes a frame, are 100 frames.
            fmt->frames = static_cast<size_t>(std::min<uint64_t>(size, fileSize - at) / blockAlign);
            fmt->channels = std::min(fmt->channels, 2);
            return fmt;
        }
        // Chunks are padded to an even size, so a 5-byte chunk takes 6. Seeking from the start of
        // the chunk's body also skips whatever a format chunk holds beyond its first 16 bytes.
        f.seekg(static_cast<std::streamoff>(at + size + (size & 1)));
    }
    return std::nullopt;
}

std::optional<Probe> probeOgg(const std::string& path) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (!v) return std::nullopt;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    Probe p{std::min(info.channels, 2), static_cast<int>(info.sample_rate), stb_vorbis_stream_length_in_samples(v)};
    stb_vorbis_close(v);
    // The uncapped channel count is checked here. A length of zero also fails the probe, and
    // fromFile() then returns null for an Ogg file without trying to decode it.
    if (info.channels < 1 || p.rate <= 0 || p.frames == 0) return std::nullopt;
    return p;
}

// Any WAV SDL reads, converted to 16-bit samples at its own rate, at most two channels.
std::shared_ptr<ClipData> loadWav(const std::string& path) {
    SDL_AudioSpec wavFormat{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wavFormat, &buf, &len)) return nullptr;
    std::shared_ptr<ClipData> d;
    SDL_AudioCVT cvt;
    int channels = std::min<int>(wavFormat.channels, 2);
    // Zero means that no conversion is needed and is a success too; only a negative result is an
    // error.
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS, static_cast<Uint8>(channels), wavFormat.freq) >= 0) {
        // SDL converts in place, so the buffer must have room for the sound at its largest,
        // len_mult times the input. The final size is len_cvt, which may be smaller.
        std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
        std::memcpy(work.data(), buf, len);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (SDL_ConvertAudio(&cvt) == 0) {
            d = std::make_shared<ClipData>();
            d->channels = channels;
            d->rate = wavFormat.freq;
            d->samples.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
            std::memcpy(d->samples.data(), work.data(), d->samples.size() * sizeof(int16_t));
        }
    }
    SDL_FreeWAV(buf);
    return d;
}

std::shared_ptr<ClipData> loadOgg(const std::string& path) {
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &pcm);
    // The decoder reports failure with a negative count. Its buffer comes from malloc, so it is
    // released with free on both paths.
    if (frames <= 0 || !pcm || channels < 1) {
        std::free(pcm);
        return nullptr;
    }
    auto d = std::make_shared<ClipData>();
    d->channels = std::min(channels, 2);
    d->rate = rate;
    d->samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(d->channels));
    // The source steps by its full channel count and the result by the capped one, which keeps the
    // first two channels. With six channels, frame 10 copies pcm[60] and pcm[61] to samples[20]
    // and samples[21].
    for (size_t f = 0; f < static_cast<size_t>(frames); ++f)
        for (size_t c = 0; c < static_cast<size_t>(d->channels); ++c)
            d->samples[f * static_cast<size_t>(d->channels) + c] = pcm[f * static_cast<size_t>(channels) + c];
    std::free(pcm);
    return d;
}

std::shared_ptr<ClipData> load(const std::string& path) { return endsWith(path, ".ogg") ? loadOgg(path) : loadWav(path); }

}  // namespace

std::unique_ptr<AudioClip> AudioClip::fromFile(std::string name, const std::string& path) {
    // A good probe shows only that the headers can be read; a failure in the samples themselves
    // comes to light later, in data().
    if (std::optional<Probe> p = endsWith(path, ".ogg") ? probeOgg(path) : probeWav(path))
        return std::unique_ptr<AudioClip>(new AudioClip(std::move(name), path, p->channels, p->rate, p->frames));
    // A WAV the probe does not know (compressed, odd headers): decoded now, as SDL reads it.
    std::shared_ptr<ClipData> d = endsWith(path, ".ogg") ? nullptr : load(path);
    if (!d) return nullptr;
    return std::make_unique<AudioClip>(std::move(name), std::move(d));
}

const std::shared_ptr<const ClipData>& AudioClip::data() const {
    if (!data_) {
        std::shared_ptr<ClipData> d = load(path_);
        // A failed load is kept as an empty clip in the probed format. Callers therefore get a
        // non-null result, and the file is neither tried nor warned about again, while length()
        // still gives the probed duration.
        if (!d) {
            Log::warn("sound '" + name() + "': " + path_ + " can no longer be read; it plays nothing");
            d = std::make_shared<ClipData>();
            d->channels = channels_;
            d->rate = rate_;
        }
        data_ = std::move(d);
    }
    return data_;
}

namespace clipgen {

std::vector<float> tone(float hz, float seconds, float amplitude, int rate) {
    // Half a second at a rate of 44100 gives 22050 samples; a negative duration gives none. The
    // amplitude is not limited here, but fromSamples() clamps what it is given.
    std::vector<float> s(static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate)));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2 * kPi * hz * static_cast<float>(i) / static_cast<float>(rate));
    return s;
}

}  // namespace clipgen
}  // namespace engine
