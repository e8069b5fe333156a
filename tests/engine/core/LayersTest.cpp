// Layer collision rows: one bit per layer, always in step with the pairwise answer.
#include <gtest/gtest.h>

#include "engine/core/Layers.h"

using engine::Layers;

namespace {

class LayersTest : public ::testing::Test {
protected:
    // The layer table is static, so a pair switched off in one test would still be off in the next
    // without this reset.
    void TearDown() override { Layers::resetToDefaults(); }
};

TEST_F(LayersTest, RowMatchesPairwiseAnswerAfterChanges) {
    struct Change { int a, b; bool on; };
    // Pair 8 and 9 goes off and back on, 5 is paired with itself, and 31 reaches the top bit.
    const Change changes[] = {{8, 9, false}, {0, 31, false}, {5, 5, false}, {8, 9, true}, {3, 30, false}};
    for (const Change& c : changes) {
        Layers::setCollide(c.a, c.b, c.on);
        // Checking the full 32 by 32 table after each change also catches a bit altered in an
        // unrelated row.
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b)
                ASSERT_EQ(((Layers::collisionRow(a) >> b) & 1u) != 0, Layers::collide(a, b)) << a << " " << b;
    }
    EXPECT_EQ(Layers::collisionRow(3) & (1u << 30), 0u);
    EXPECT_EQ(Layers::collisionRow(30) & (1u << 3), 0u);
    EXPECT_NE(Layers::collisionRow(8) & (1u << 9), 0u);
}

TEST_F(LayersTest, UnknownLayersHaveEmptyRows) {
    for (int layer : {-1, 32, 1000}) EXPECT_EQ(Layers::collisionRow(layer), 0u) << layer;
    EXPECT_EQ(Layers::collisionRow(0), ~0u);
}

}  // namespace
