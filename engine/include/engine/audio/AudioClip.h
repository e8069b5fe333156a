#pragma once
// Sound clips: decoded samples referenced by name from scene fields. Loaded from
// sounds/<name>.wav or .ogg; a name with no file gets a generated sound that fits its name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// The samples of a clip, shared with the mixer so a voice never outlives its data.
struct ClipData {
    std::vector<float> samples;  // interleaved, -1..1
    int channels = 1;
    int rate = 48000;
    std::string caption;         // e.g. "[a door creaks]"; empty if none
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

class AudioClip final : public Asset {
public:
    static constexpr const char* kTypeName = "AudioClip";
    AudioClip(std::string name, std::shared_ptr<const ClipData> data) : Asset(std::move(name)), data_(std::move(data)) {}
    const char* kind() const override { return kTypeName; }
    float length() const;  // seconds
    const std::string& caption() const { return data_->caption; }
    const std::shared_ptr<const ClipData>& data() const { return data_; }

    // Mono samples at `rate`.
    static std::unique_ptr<AudioClip> fromSamples(std::string name, std::vector<float> mono, int rate = 48000);
    // nullptr when the file is missing or not a readable WAV / Ogg Vorbis file.
    static std::unique_ptr<AudioClip> fromFile(std::string name, const std::string& path);

private:
    std::shared_ptr<const ClipData> data_;
};

// Procedural sounds for content that has no recording yet. Deterministic for a given seed.
namespace clipgen {
std::vector<float> tone(float hz, float seconds, float amplitude = 0.5f, int rate = 48000);
std::vector<float> noiseBurst(float seconds, uint32_t seed, int rate = 48000);
std::vector<float> thump(float seconds, uint32_t seed, int rate = 48000);
std::vector<float> creak(float seconds, uint32_t seed, int rate = 48000);
// Notes as semitones from A4 (a value below -48 is a rest), each `noteSeconds` long.
std::vector<float> melody(const std::vector<int>& semitones, float noteSeconds, int rate = 48000);
// A sound that fits the name: steps thump, doors creak, crashes burst, music plays a tune,
// anything else is a short tone. Different names sound different.
std::vector<float> forName(const std::string& name, int rate = 48000);
}  // namespace clipgen

}  // namespace engine
