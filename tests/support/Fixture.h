#pragma once
// Shared helpers for tests and benchmarks: a fresh engine, a recording behaviour, log capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace hexma::test {

// Records its lifecycle calls into a shared journal as "name:callback".
class Recorder : public engine::Behaviour {
    HEXMA_TYPE(Recorder)
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    int frames = 0, steps = 0;
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override { ++frames; }
    void onPhysicsStep() override { ++steps; }
    void onDestroy() override { note("destroy"); }
    void note(const char* what) {
        if (journal) journal->push_back(label + ":" + what);
    }
};

// Collects warnings and errors instead of printing them.
// Writes a 16-bit mono PCM WAV file (sound fixtures).
void writeWav(const std::string& path, const std::vector<int16_t>& pcm, uint32_t rate = 48000);

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> warnings, errors, infos;
    bool contains(const std::string& text) const;
};

// A fresh engine with in-memory settings, made current for the test.
class EngineTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // declared first: outlives the engine's teardown
    engine::Engine eng;
    engine::SceneObject& make(const std::string& name, engine::SceneObject* parent = nullptr) {
        return eng.createObject(name, parent);
    }
    // Whole 1/60 s frames until `seconds` of game time have passed.
    void runFor(double seconds) { eng.runFor(seconds); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.frame(1.0 / 60.0);
    }
};

}  // namespace hexma::test
