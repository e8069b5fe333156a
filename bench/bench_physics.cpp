// One 1/50 s physics step of a house-sized world: ~600 static boxes on two storeys, one mover
// walking, 50 dynamic bodies, 100 trigger volumes and 20 casts per step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// Walks the mover in a circle and casts like the player and the enemy do every step.
class Walker : public Behaviour {
    HEXMA_TYPE(Walker)
public:
    float angle = 0;
    // Vertical speed in units per second, carried from step to step while the mover is in the air.
    float fall = 0;
    int hits = 0;
    void onPhysicsStep() override {
        auto* m = object().getComponent<CharacterMover>();
        if (!m) return;
        angle += 0.02f;
        // On the ground the speed is -1 rather than 0, so the move still presses down by 0.02; in
        // the air it drops by a further 0.1962 per step.
        fall = m->isGrounded() ? -1.0f : fall - 9.81f * 0.02f;
        Vec3 dir{std::cos(angle), 0, std::sin(angle)};
        // 0.07 per step is 3.5 units a second; turning 0.02 radians per step bends the
        // unobstructed path into a circle of radius 0.07 / 0.02 = 3.5.
        m->move(dir * 0.07f + Vec3{0, fall * 0.02f, 0});
        Vec3 eye = m->worldCenter() + Vec3{0, 0.6f, 0};
        RaycastHit hit;
        // Ten rays, 0.6 radians apart and tilted slightly down, span 5.4 radians around the mover.
        for (int i = 0; i < 10; ++i) {
            float a = angle + static_cast<float>(i) * 0.6f;
            hits += Physics::raycast(eye, {std::cos(a), -0.1f, std::sin(a)}, hit, 20);
        }
        for (int i = 0; i < 5; ++i)
            hits += Physics::linecast(eye, {static_cast<float>(i * 6 - 12), 1.5f, 10}, hit);
        for (int i = 0; i < 5; ++i) {
            float a = angle + static_cast<float>(i) * 1.2f;
            hits += Physics::sphereCast(m->worldCenter(), 0.36f, {std::cos(a), 0.3f, std::sin(a)}, hit, 10);
        }
    }
};

// Adds no Rigidbody, unlike the falling items, so walls, floors and trigger volumes stay where
// they are put.
void addBox(Engine& e, Vec3 pos, Vec3 size, bool trigger = false) {
    auto& o = e.createObject("Box");
    o.setPosition(pos);
    auto* c = o.addComponent<BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
}

// Two storeys of 40 x 40: floor tiles, an upper floor with a stairwell, wall segments.
int buildHouse(Engine& e) {
    // Counted by hand beside the addBox calls: 197 tiles, 316 outer wall pieces, 68 inner ones and
    // 12 steps make 593.
    int n = 0;
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) {
            Vec3 c{-18.0f + x * 4.0f, 0, -18.0f + z * 4.0f};
            addBox(e, c + Vec3{0, -0.25f, 0}, {4, 0.5f, 4}), ++n;
            // The three skipped tiles open the upper floor from x = 0 to 4 and z = -4 to 8.
            if (!(x == 5 && z >= 4 && z <= 6)) addBox(e, c + Vec3{0, 3.25f, 0}, {4, 0.5f, 4}), ++n;
        }
    for (int storey = 0; storey < 2; ++storey) {
        // Walls are 3 high, so they stand from 0 to 3 and from 3.5 to 6.5, on top of each storey's
        // floor.
        float y = 1.5f + storey * 3.5f;
        for (int i = 0; i < 40; ++i) {
            float t = -19.5f + i;
            if (storey == 0 && i == 20) continue;  // the door
            addBox(e, {t, y, -20}, {1, 3, 0.3f});
            addBox(e, {t, y, 20}, {1, 3, 0.3f});
            addBox(e, {-20, y, t}, {0.3f, 3, 1});
            addBox(e, {20, y, t}, {0.3f, 3, 1});
            n += 4;
        }
        for (int i = 0; i < 20; ++i) {  // interior walls with doorways
            if (i % 7 == 3) continue;
            addBox(e, {-10.0f + i, y, 0}, {1, 3, 0.2f});
            addBox(e, {0, y, -19.5f + i}, {0.2f, 3, 1});
            n += 2;
        }
    }
    // The last step's top is at 0.15 + 0.29 * 11 + 0.15 = 3.49, just under the upper floor's
    // surface at 3.5.
    for (int s = 0; s < 12; ++s) addBox(e, {2.0f + 0.3f * s, 0.15f + 0.29f * s, 0}, {0.3f, 0.3f, 3}), ++n;
    return n;
}

void BM_HouseStep(benchmark::State& state) {
    Engine e;
    int statics = buildHouse(e);
    for (int i = 0; i < 50; ++i) {
        auto& o = e.createObject("Item");
        o.setPosition({-15.0f + (i % 10) * 3.0f, 1.0f + (i / 10) * 0.6f, -12.0f + (i / 10) * 2.0f});
        if (i % 2) o.addComponent<SphereCollider>()->setRadius(0.2f);
        else o.addComponent<BoxCollider>()->setSize({0.4f, 0.4f, 0.4f});
        o.addComponent<Rigidbody>();
    }
    // Ten columns by five rows per storey: the first fifty at y = 1, the rest at 4.5.
    for (int i = 0; i < 100; ++i)
        addBox(e, {-17.0f + (i % 10) * 3.7f, 1.0f + (i / 50) * 3.5f, -17.0f + ((i / 10) % 5) * 8.0f}, {2, 2, 2}, true);
    auto& player = e.createObject("Player");
    player.setPosition({-8, 0.05f, -8});
    auto* m = player.addComponent<CharacterMover>();
    // Half the height, so the capsule's base sits at the object's origin.
    m->setCenter({0, 0.9f, 0});
    m->setHeight(1.8f);
    m->setRadius(0.4f);
    auto* walker = player.addComponent<Walker>();
    for (int i = 0; i < 100; ++i) e.frame(1.0 / 50.0);  // items land; the walk starts
    for (auto _ : state) e.frame(1.0 / 50.0);           // one physics step per frame
    state.counters["statics"] = statics;
    // Includes the casts of the hundred untimed frames.
    state.counters["castHits"] = static_cast<double>(walker->hits);
}
BENCHMARK(BM_HouseStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
