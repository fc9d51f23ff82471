// Key pair arrays: interpolation, aligning two sets, thinning out and the
// low-pass over a stretch.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/video/keyframes/rubber_pairs.h"

namespace rubber_pairs_test {

using namespace vidcraft::video::keyframes;

TEST(RubberPairs, InterpolationIsTheLineOrTheMeanOfAPoint) {
    EXPECT_DOUBLE_EQ(InterpolateLinear(0.0, 0.0, 1.0, 1.0, 0.25), 0.25);
    EXPECT_DOUBLE_EQ(InterpolateLinear(0.2, 1.0, 0.4, 0.0, 0.6), -1.0);  // extends past the ends
    EXPECT_DOUBLE_EQ(InterpolateLinear(0.5, 0.2, 0.5, 0.6, 0.9), 0.4);
}

TEST(RubberPairs, AligningGivesBothSetsEveryPositionWithTheirOwnValues) {
    struct Case {
        RubberPairs a, b, wantA, wantB;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 1}}, {{0.5, 0.2}}, {{0, 0}, {0.5, 0.5}, {1, 1}}, {{0, 0.2}, {0.5, 0.2}, {1, 0.2}}},
        {{}, {{0.1, 0.3}, {0.7, -0.4}}, {{0.1, 0.0}, {0.7, 0.0}}, {{0.1, 0.3}, {0.7, -0.4}}},
        {{{0.2, 0.5}}, {}, {{0.2, 0.5}}, {{0.2, 0.0}}},
        // positions equal within 1e-12 count as one; each keeps its own
        {{{0.3, 0.1}}, {{0.3 + 1e-13, 0.9}}, {{0.3, 0.1}}, {{0.3 + 1e-13, 0.9}}},
        // interleaved: values between the already aligned key and the next own key
        {{{0, 0}, {0.4, 0.8}}, {{0.2, 1}, {0.6, 0}},
         {{0, 0}, {0.2, 0.4}, {0.4, 0.8}, {0.6, 0.8}},
         {{0, 1}, {0.2, 1}, {0.4, 0.5}, {0.6, 0}}},
    };
    for (const Case& c : cases) {
        RubberPairs a = c.a;
        RubberPairs b = c.b;
        AlignRubberPairs(a, b);
        ASSERT_EQ(a.size(), c.wantA.size());
        ASSERT_EQ(b.size(), c.wantB.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_DOUBLE_EQ(a[i].position, c.wantA[i].position) << i;
            EXPECT_NEAR(a[i].value, c.wantA[i].value, 1e-12) << i;
            EXPECT_DOUBLE_EQ(b[i].position, c.wantB[i].position) << i;
            EXPECT_NEAR(b[i].value, c.wantB[i].value, 1e-12) << i;
        }
    }
}

TEST(RubberPairs, ThinningKeepsOnlyKeysThatShapeTheCurve) {
    struct Case {
        RubberPairs in, want;
    };
    const Case cases[] = {
        {{{0, 0}, {0.5, 0.5}, {1, 1}}, {{0, 0}, {1, 1}}},
        {{{0, 0.3}, {0.2, 0.3}, {0.6, 0.8}, {1, 0.8}}, {{0.2, 0.3}, {0.6, 0.8}}},
        {{{0, 0.5}, {0.5, 0.5}, {1, 0.5}}, {{1, 0.5}}},  // one key always remains
        {{{0.4, 0.1}}, {{0.4, 0.1}}},
        {{}, {}},
        // a key off the line by more than 2^-16 stays
        {{{0, 0}, {0.5, 0.5 + 0.0001}, {1, 1}}, {{0, 0}, {0.5, 0.5001}, {1, 1}}},
        // neighbours close together: the tolerance grows up to 0.001
        {{{0.5, 0}, {0.50001, 0.0509}, {0.50002, 0.1}}, {{0.5, 0}, {0.50002, 0.1}}},
        {{{0.1, 0}, {0.3, 0.0009}, {0.5, 0.1}}, {{0.1, 0}, {0.3, 0.0009}, {0.5, 0.1}}},
    };
    for (const Case& c : cases) {
        RubberPairs p = c.in;
        ThinOutRubberPairs(p);
        EXPECT_EQ(p, c.want);
    }
    // A removed key's neighbour is tested again against the next kept one.
    RubberPairs line;
    for (int i = 0; i <= 1000; ++i) line.push_back({i / 1000.0, i / 1000.0});
    ThinOutRubberPairs(line);
    EXPECT_EQ(line, (RubberPairs{{0, 0}, {1, 1}}));
}

TEST(RubberPairs, SmoothingFollowsTheEarlierKeysMoreTheLargerTheAmount) {
    const RubberPairs step = {{0, 0}, {0.2, 0}, {0.4, 1}, {0.6, 1}, {1, 1}};
    RubberPairs p = step;
    SmoothRubberPairs(p, 0.0, 1.0, 0.0, 10.0);
    EXPECT_EQ(p, step);
    SmoothRubberPairs(p, 0.0, 1.0, 5.0, 0.0);
    EXPECT_EQ(p, step);
    SmoothRubberPairs(p, 0.0, 1.0, -3.0, 10.0);  // negative counts as 0
    EXPECT_EQ(p, step);
    SmoothRubberPairs(p, 0.7, 0.9, 5.0, 10.0);  // no key in the stretch
    EXPECT_EQ(p, step);

    // seconds 1, amount e - 1: weight 2.2 × Δ
    p = step;
    SmoothRubberPairs(p, 0.1, 0.6, std::exp(1.0) - 1.0, 1.0);
    EXPECT_EQ(p[0].value, 0.0);
    EXPECT_EQ(p[1].value, 0.0);  // the first key of the stretch is kept
    EXPECT_NEAR(p[2].value, 0.44, 1e-12);
    EXPECT_NEAR(p[3].value, 0.44 * 0.56 + 0.44, 1e-12);
    EXPECT_EQ(p[4].value, 1.0);  // after the stretch

    p = step;
    SmoothRubberPairs(p, 0.0, 1.0, 1e300, 1.0);
    for (const TRubberPair& k : p) EXPECT_NEAR(k.value, 0.0, 0.02);
}

}  // namespace rubber_pairs_test
