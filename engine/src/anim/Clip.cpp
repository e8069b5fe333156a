/*
 * Evaluates keyframe tracks at a given time and completes a clip once its tracks and events are in
 * place. The blended samplers share locate, which turns a time into a key index and a fraction
 * toward the next key; sampleActive steps from key to key instead. Both lookups are binary
 * searches, so key times must not decrease, and values must hold a fixed number of floats per key,
 * packed in key order.
 */
#include "engine/anim/Clip.h"

#include <algorithm>

namespace engine {

int ClipTrack::width(TrackKind k) {
    switch (k) {
        case TrackKind::Position:
        case TrackKind::Scale: return 3;
        case TrackKind::Rotation:
        case TrackKind::Color: return 4;
        case TrackKind::Active:
        case TrackKind::Float: return 1;
    }
    return 1;
}

// The fraction stays 0 with fewer than two keys and at or beyond either end, so samplers that
// return on f <= 0 do not read past the last key. Times 0, 1, 3 with t = 2 give i = 1 and f = 0.5.
void ClipTrack::locate(float t, size_t& i, float& f) const {
    i = 0;
    f = 0;
    if (times.size() < 2 || t <= times.front()) return;
    if (t >= times.back()) {
        i = times.size() - 1;
        return;
    }
    auto it = std::upper_bound(times.begin(), times.end(), t);
    i = static_cast<size_t>(it - times.begin()) - 1;
    float span = times[i + 1] - times[i];
    f = span > 0 ? (t - times[i]) / span : 1.0f;
}

Vec3 ClipTrack::sampleVec3(float t) const {
    if (times.empty()) return {};
    size_t i;
    float f;
    locate(t, i, f);
    const float* a = &values[i * 3];
    Vec3 va{a[0], a[1], a[2]};
    if (f <= 0) return va;
    const float* b = &values[(i + 1) * 3];
    return lerp(va, Vec3{b[0], b[1], b[2]}, f);
}

Quat ClipTrack::sampleQuat(float t) const {
    if (times.empty()) return {};
    size_t i;
    float f;
    locate(t, i, f);
    const float* a = &values[i * 4];
    Quat qa{a[0], a[1], a[2], a[3]};
    if (f <= 0) return qa;
    const float* b = &values[(i + 1) * 4];
    return slerp(qa, Quat{b[0], b[1], b[2], b[3]}, f);
}

Color ClipTrack::sampleColor(float t) const {
    if (times.empty()) return {};
    size_t i;
    float f;
    locate(t, i, f);
    const float* a = &values[i * 4];
    if (f <= 0) return {a[0], a[1], a[2], a[3]};
    const float* b = &values[(i + 1) * 4];
    return {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f, a[3] + (b[3] - a[3]) * f};
}

float ClipTrack::sampleFloat(float t) const {
    if (times.empty()) return 0;
    size_t i;
    float f;
    locate(t, i, f);
    if (f <= 0) return values[i];
    return values[i] + (values[i + 1] - values[i]) * f;
}

bool ClipTrack::sampleActive(float t) const {
    if (times.empty()) return true;
    auto it = std::upper_bound(times.begin(), times.end(), t);
    size_t i = it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
    return values[i] > 0.5f;
}

// A positive length is kept; otherwise the latest key or event sets it. The stable sort leaves
// events of equal time in the order they were added.
void AnimationClip::finish() {
    std::stable_sort(events.begin(), events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    if (length > 0) return;
    for (auto& tr : tracks)
        if (!tr.times.empty()) length = std::max(length, tr.times.back());
    for (auto& ev : events) length = std::max(length, ev.time);
}

}  // namespace engine
