#pragma once
// Shared core of the clip player and the state animator: clip slots with time, speed and
// weight, event firing per pass, and the weighted blend written onto the hierarchy.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedProperties.h"
#include "engine/anim/Clip.h"
#include "engine/core/SceneObject.h"

namespace engine::detail {

class ClipMixer {
public:
    struct Slot {
        const AnimationClip* clip = nullptr;
        float speed = 1;
        double time = 0;
        float weight = 0, target = 0, fadeRate = 0;
        bool playing = false;
        bool fresh = false;      // events at the start point still due
        bool holdFinal = false;  // ended this frame: its last pose is still written once
        uint32_t gen = 0;        // bumped on every start and stop
        bool bound = false;
        std::vector<int> channelOfTrack;
        // Per track: the property's value when the clip started (tracks that start from it).
        std::vector<Vec3> startV;
        std::vector<Quat> startQ;
    };

    explicit ClipMixer(SceneObject& root) : root_(root) {}

    int add(const AnimationClip* clip);  // a new slot
    int find(std::string_view clipName) const;
    Slot& slot(int i) { return slots_[static_cast<size_t>(i)]; }
    const Slot& slot(int i) const { return slots_[static_cast<size_t>(i)]; }
    size_t size() const { return slots_.size(); }

    void play(int i);
    void crossFade(int i, float seconds);
    void stop(int i);
    void stopAll();
    bool anyPlaying() const;

    // Moves times and weights by dt of game time and fires the events passed on the way.
    void advance(float dt);
    // Writes the weighted blend of the playing slots.
    void apply();

private:
    struct Channel {
        Ref<SceneObject> obj;
        TrackKind kind;
        std::string property;
        Ref<AnimatedProperties> props;
        int propSlot = -1;
        Vec3 restPos, restScale;
        Quat restRot;
        // per-frame sums
        float w = 0, activeW = 0;
        Vec3 v;
        Quat q;
        Color c{0, 0, 0, 0};
        float f = 0;
        bool active = true;
    };
    SceneObject& root_;
    std::vector<Slot> slots_;
    std::vector<Channel> channels_;
    std::vector<const ClipEvent*> due_;

    void start(Slot& s);
    void bind(Slot& s);
    int channelFor(const ClipTrack& t);
    SceneObject* resolve(const std::string& path) const;
    // Advances one slot; false if it stopped (or never ran).
    void advanceSlot(int i, float dt);
    void collectEvents(const Slot& s, double from, double to, bool includeFrom);
    void accumulate(Channel& ch, const ClipTrack& t, float time, float w, const Slot& s, size_t track);
    void captureStart(Slot& s);
    void write(Channel& ch);
};

}  // namespace engine::detail
