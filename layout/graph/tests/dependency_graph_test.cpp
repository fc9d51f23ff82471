#include "layout/graph/dependency_graph.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace layout;

constexpr _tLayoutWndID W1 = LAYOUT_WINDOW_VISIBLE_VIDEO;
constexpr _tLayoutWndID W2 = LAYOUT_WINDOW_VISIBLE_EXPLORER;
constexpr _tLayoutWndID W3 = LAYOUT_WINDOW_VISIBLE_PROJECT;
constexpr _tLayoutWndID W4 = LAYOUT_WINDOW_VISIBLE_BIN;

TEST(LayoutDependencyGraph, ChainsOrderAndSiblingsDoNot) {
    CLayoutDependencyGraph g;
    EXPECT_EQ(g.NodeCount(), 1u);  // the root
    ASSERT_TRUE(g.AddEdge(0, W1));  // to the screen
    ASSERT_TRUE(g.AddEdge(W1, W2));
    ASSERT_TRUE(g.AddEdge(W2, W3));
    ASSERT_TRUE(g.AddEdge(W1, W4));
    EXPECT_TRUE(g.Descends(W3, W1));   // through the deep search
    EXPECT_FALSE(g.Descends(W1, W3));
    EXPECT_TRUE(g.Descends(W2, W1));
    EXPECT_FALSE(g.Descends(W4, W2));  // anchored to the same window: no order
    EXPECT_FALSE(g.Descends(W2, W4));
    for (_tLayoutWndID w : {W1, W2, W3, W4}) EXPECT_TRUE(g.Descends(w, 0)) << w;  // all lie below the screen
    // A window without anchors has no node and no order.
    EXPECT_FALSE(g.Descends(LAYOUT_WINDOW_VISIBLE_BURN, W1));
    EXPECT_FALSE(g.Descends(W1, LAYOUT_WINDOW_VISIBLE_BURN));
    EXPECT_EQ(g.NodeCount(), 5u);
    // Entering an edge again changes nothing.
    ASSERT_TRUE(g.AddEdge(W1, W2));
    EXPECT_EQ(g.NodeCount(), 5u);
}

TEST(LayoutDependencyGraph, AnEdgeClosingACircleIsRefusedAndSearchesEnd) {
    CLayoutDependencyGraph g;
    ASSERT_TRUE(g.AddEdge(W1, W2));
    EXPECT_FALSE(g.AddEdge(W2, W1));  // A <-> B: the second edge closes the circle
    EXPECT_FALSE(g.AddEdge(W1, W1));
    ASSERT_TRUE(g.AddEdge(W2, W3));
    EXPECT_FALSE(g.AddEdge(W3, W1));  // a longer circle
    EXPECT_TRUE(g.Descends(W3, W1));
    EXPECT_FALSE(g.Descends(W1, W3));

    // Sixteen windows anchored at random: no edge closes a circle, and every
    // pair answers at most one way.
    std::mt19937 random(7);
    CLayoutDependencyGraph big;
    int refused = 0;
    for (int n = 0; n < 200; ++n) {
        const _tLayoutWndID a = 1 << (random() % 16);
        const _tLayoutWndID b = 1 << (random() % 16);
        if (!big.AddEdge(a, b)) ++refused;
    }
    EXPECT_GT(refused, 0);
    EXPECT_LE(big.NodeCount(), 17u);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            if (i != j) {
                EXPECT_FALSE(big.Descends(1 << i, 1 << j) && big.Descends(1 << j, 1 << i)) << i << " " << j;
            }
}

}  // namespace
