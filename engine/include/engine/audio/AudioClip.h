#pragma once
// Sound clips: samples referenced by name from scene fields, loaded from sounds/<name>.wav or
// .ogg among the assets or the built assets. A name with no file is unresolved. A file is only
// probed (format and length) when a scene names it; its samples are decoded on the first play,
// so a scene that names every theme's music holds only what it plays.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// The samples of a clip, shared with the mixer so a voice never outlives its data.
struct ClipData {
    std::vector<int16_t> samples;  // interleaved 16-bit PCM
    int channels = 1;
    int rate = 48000;
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    float sample(size_t i) const { return static_cast<float>(samples[i]) / 32768.0f; }
};

class AudioClip final : public Asset {
public:
    static constexpr const char* kTypeName = "AudioClip";
    AudioClip(std::string name, std::shared_ptr<const ClipData> data);
    const char* kind() const override { return kTypeName; }
    float length() const;  // seconds, known without decoding
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    const std::string& caption() const { return caption_; }  // e.g. "[a door creaks]"; empty if none
    void setCaption(std::string c) { caption_ = std::move(c); }
    // The samples, decoded from the file on the first call. A file that can no longer be read
    // then gives no samples (and a warning) instead of failing the play.
    const std::shared_ptr<const ClipData>& data() const;
    bool decoded() const { return data_ != nullptr; }

    // Mono samples at `rate`, -1..1 (clamped).
    static std::unique_ptr<AudioClip> fromSamples(std::string name, const std::vector<float>& mono, int rate = 48000);
    // nullptr when the file is missing or not a readable WAV / Ogg Vorbis file.
    static std::unique_ptr<AudioClip> fromFile(std::string name, const std::string& path);

private:
    AudioClip(std::string name, std::string path, int channels, int rate, size_t frames);
    std::string path_;  // where the samples come from while not decoded
    int channels_ = 1, rate_ = 48000;
    size_t frames_ = 0;
    std::string caption_;
    mutable std::shared_ptr<const ClipData> data_;
};

// A plain sine: a test signal for the mixer (the game's sounds are files).
namespace clipgen {
std::vector<float> tone(float hz, float seconds, float amplitude = 0.5f, int rate = 48000);
}  // namespace clipgen

}  // namespace engine
