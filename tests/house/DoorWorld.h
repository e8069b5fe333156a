#pragma once
// A small world for the house mechanisms: doors built as the floor plan builds them (a named
// holder with the shipped clips, a pivot, the leaf with its collider and obstacle, a contact
// trigger), the trace kept in memory, and helpers to read it.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/anim/Anim.h"
#include "engine/anim/Clip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Trace.h"
#include "engine/nav/NavObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/store/Store.h"
#include "house/DoorFamily.h"
#include "tests/support/Fixture.h"
#include "utilities/SettingsKeys.h"

namespace hexma::test {

class DoorWorld : public EngineTest {
public:
    using json = nlohmann::json;
    struct Door {
        engine::SceneObject* holder = nullptr;
        engine::SceneObject* hinge = nullptr;
        engine::SceneObject* leaf = nullptr;
        engine::ClipPlayer* clips = nullptr;
        engine::BoxCollider* collider = nullptr;
        engine::NavObstacle* obstacle = nullptr;
    };

protected:
    void SetUp() override {
        engine::installAnimLoaders(eng);
        engine::Trace::captureToMemory();
    }
    void TearDown() override { engine::Trace::close(); }

    // A door of member T named `name`: its clips from the shipped clip files, its leaf tagged
    // `tag`. The behaviour's references are set as the house sets them.
    template <class T>
    T& door(const std::string& name, const std::string& tag, std::vector<std::string> clipNames, Door* out = nullptr,
            std::vector<std::string> aliases = {}) {
        Door d;
        d.holder = &make(name);
        d.clips = d.holder->addComponent<engine::ClipPlayer>();
        d.clips->playAutomatically = false;
        for (auto& c : clipNames) {
            auto* clip = eng.asset<engine::AnimationClip>(c);
            EXPECT_NE(clip, nullptr) << c;
            d.clips->addClip(clip);
        }
        d.clips->aliases = std::move(aliases);
        d.hinge = &make("Hinge", d.holder);
        d.leaf = &make(name + "Leaf", d.hinge);
        d.leaf->setTag(tag);
        d.leaf->setLocalPosition({1.5f, 2.5f, 0});
        d.collider = d.leaf->addComponent<engine::BoxCollider>();
        d.collider->setSize({2.9f, 5.0f, 0.15f});
        d.obstacle = d.leaf->addComponent<engine::NavObstacle>();
        d.obstacle->carve = true;
        auto* b = d.holder->addComponent<T>();
        b->leaf = d.leaf;
        b->Innerdoor = d.obstacle;
        b->obs = d.obstacle;
        if (out) *out = d;
        return *b;
    }

    // The trace lines of one event, parsed.
    std::vector<json> events(const std::string& event) const {
        std::vector<json> out;
        for (const std::string& l : engine::Trace::captured()) {
            json j = json::parse(l);
            if (j["event"] == event) out.push_back(j);
        }
        return out;
    }
    void clearTrace() { engine::Trace::captureToMemory(); }
    // Frames until `pred` holds; the game time it took, or -1 if it never did within `limit`.
    template <class Pred>
    double timeUntil(Pred pred, double limit = 10) {
        const double start = eng.time();
        while (eng.time() - start < limit) {
            if (pred()) return eng.time() - start;
            frames(1);
        }
        return -1;
    }
};

}  // namespace hexma::test
