#pragma once
// Frame times of a run (wall clock), and what --stats prints at its end.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace hexma {

class FrameStats {
public:
    void add(double seconds) { us_.push_back(static_cast<float>(seconds * 1e6)); }
    size_t count() const { return us_.size(); }
    double meanUs() const;
    // The frame time that `p` (0..1) of the frames do not exceed; 0 without frames.
    double percentileUs(double p) const;
    // After each frame: the renderer's draw calls and triangles, when it drew that frame.
    void addRenderer(const engine::Engine& e);
    // One line: frames, fps, frame time p50/p99 in ms, and draw calls and triangles per drawn frame.
    std::string summary() const;

private:
    std::vector<float> us_;
    int64_t drawCalls_ = 0, triangles_ = 0, drawn_ = 0;
    uint64_t seenDrawn_ = 0;
};

}  // namespace hexma
