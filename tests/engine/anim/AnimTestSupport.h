#pragma once
// Small clip fixtures and an event recorder shared by the animation tests.
#include <string>
#include <vector>

#include "engine/anim/Clip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace hexma::test {

// Notes the frame of every clip event it receives.
class EventLog : public engine::Behaviour {
    HEXMA_TYPE(EventLog)
public:
    std::vector<std::pair<std::string, uint64_t>> calls;
    std::vector<int> args;
    void methods(engine::Methods& m) override {
        m("hit", &EventLog::hit);
        m("step", &EventLog::step);
    }
    void hit() { calls.emplace_back("hit", engine::Time::frameCount()); }
    void step(int foot) {
        calls.emplace_back("step", engine::Time::frameCount());
        args.push_back(foot);
    }
    std::vector<uint64_t> framesOf(const std::string& m) const {
        std::vector<uint64_t> out;
        for (auto& [n, f] : calls)
            if (n == m) out.push_back(f);
        return out;
    }
};

// A clip that moves the object itself along +X from 0 to `length` units over `length` seconds.
inline engine::AnimationClip* slideClip(engine::Engine& e, const std::string& name, float length = 1.0f,
                                        bool loop = false, float x = 1.0f) {
    auto c = std::make_unique<engine::AnimationClip>(name);
    engine::ClipTrack t;
    t.kind = engine::TrackKind::Position;
    t.times = {0, length};
    t.values = {0, 0, 0, x * length, 0, 0};
    c->tracks.push_back(t);
    c->length = length;
    c->loop = loop;
    auto* raw = c.get();
    e.addAsset(std::move(c));
    return raw;
}

// A clip that holds the object at a constant x (for blend weights).
inline engine::AnimationClip* holdClip(engine::Engine& e, const std::string& name, float x, float length = 2.0f) {
    auto c = std::make_unique<engine::AnimationClip>(name);
    engine::ClipTrack t;
    t.kind = engine::TrackKind::Position;
    t.times = {0};
    t.values = {x, 0, 0};
    c->tracks.push_back(t);
    c->length = length;
    auto* raw = c.get();
    e.addAsset(std::move(c));
    return raw;
}

}  // namespace hexma::test
