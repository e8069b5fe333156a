#pragma once
// Sound clips: decoded samples referenced by name from scene fields, loaded from
// sounds/<name>.wav or .ogg among the assets or the built assets. A name with no file is unresolved.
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

// A plain sine: a test signal for the mixer (the game's sounds are files).
namespace clipgen {
std::vector<float> tone(float hz, float seconds, float amplitude = 0.5f, int rate = 48000);
}  // namespace clipgen

}  // namespace engine
