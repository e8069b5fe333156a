#pragma once
// The test house in a fresh engine, baked without the on-disk cache.
#include <gtest/gtest.h>

#include "engine/nav/Navigation.h"
#include "tests/engine/nav/NavHouse.h"
#include "tests/support/Fixture.h"

namespace hexma::test {

class NavTest : public EngineTest {
protected:
    engine::Navigation& nav = engine::Navigation::of(eng);
    void SetUp() override {
        nav.setCacheEnabled(false);
        NavHouse::build(eng);
        ASSERT_TRUE(nav.ready());
    }
    // The game's arrival test.
    static bool arrived(const engine::NavAgent& a) {
        return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance &&
               (!a.hasPath() || a.velocity().sqrLength() < 1e-10f);
    }
    // Runs frames until the agent arrives; the game seconds it took, or -1.
    double runUntilArrived(const engine::NavAgent& a, double limit) {
        const double start = eng.time();
        while (eng.time() - start < limit) {
            frames(1);
            if (arrived(a)) return eng.time() - start;
        }
        return -1;
    }
};

inline float flatDistance(engine::Vec3 a, engine::Vec3 b) { return engine::Vec2(a.x - b.x, a.z - b.z).length(); }

}  // namespace hexma::test
