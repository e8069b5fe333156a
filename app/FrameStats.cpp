/*
 * Condenses a run's frame times and renderer counters into one line of text. Times cover the
 * frames passed to add, while draw counts cover only frames the renderer drew, so the two averages
 * have different divisors.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace hexma {

double FrameStats::meanUs() const {
    if (us_.empty()) return 0;
    // The 0.0 start makes the sum run in double; an integer 0 would truncate at each step.
    return std::accumulate(us_.begin(), us_.end(), 0.0) / static_cast<double>(us_.size());
}

double FrameStats::percentileUs(double p) const {
    if (us_.empty()) return 0;
    // nth_element reorders its input, so it works on a copy.
    std::vector<float> sorted = us_;
    // Nearest rank: the smallest time with at least p of the frames at or below it.
    const size_t rank = static_cast<size_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size())));
    // With five frames and p = 0.5 the rank is ceil(2.5) = 3, index 2, the middle time. p = 0
    // gives rank 0 and so the smallest time.
    const size_t i = rank == 0 ? 0 : rank - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(i), sorted.end());
    return sorted[i];
}

std::string FrameStats::summary() const {
    const double mean = meanUs(), p50 = percentileUs(0.5), p99 = percentileUs(0.99);
    const double perDrawn = drawn_ > 0 ? 1.0 / static_cast<double>(drawn_) : 0.0;
    char line[320];
    std::snprintf(line, sizeof line,
                  "stats: frames=%zu fps=%.1f frame_p50_ms=%.3f frame_p99_ms=%.3f draw_calls_per_frame=%.1f "
                  "triangles_per_frame=%.0f",
                  us_.size(), mean > 0 ? 1e6 / mean : 0.0, p50 / 1000.0, p99 / 1000.0,
                  static_cast<double>(drawCalls_) * perDrawn, static_cast<double>(triangles_) * perDrawn);
    return line;
}

void FrameStats::addRenderer(const engine::Engine& e) {
    const auto* rs = e.findService<engine::RenderSystem>();
    // An unchanged framesDrawn means nothing was drawn since the last call, and adding the
    // counters again would count that frame twice.
    if (!rs || rs->stats().framesDrawn == seenDrawn_) return;
    const engine::RenderStats& s = rs->stats();
    seenDrawn_ = s.framesDrawn;
    drawCalls_ += s.drawCalls;
    triangles_ += s.triangles;
    ++drawn_;
}

}  // namespace hexma
