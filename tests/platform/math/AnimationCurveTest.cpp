#include "platform/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
    EXPECT_EQ(AnimationCurve{}.Evaluate(3), 0);
    const AnimationCurve one{{2, 7, 5, 5}};
    for (float t : {-10.0f, 2.0f, 2.5f, 100.0f}) EXPECT_EQ(one.Evaluate(t), 7) << t;
}

TEST(AnimationCurve, HermiteBetweenKeysUsesTheTangentsAsSlopesPerSecond) {
    // Segment of length 2 with slope 2 leaving the first key and slope -1 arriving at the second.
    const AnimationCurve curve{{0, 0, 0, 2}, {2, 1, -1, 0}};
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 1);
    // At t = 0.5, s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875, and the
    // tangents scale by the segment length: 0.140625*2*2 + 0.15625*1 + (-0.046875)*2*(-1) = 0.8125.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.8125f, 1e-6f);
    // Midpoint: 0.125*4 + 0.5 + (-0.125)*(-2) = 1.25.
    EXPECT_NEAR(curve.Evaluate(1.0f), 1.25f, 1e-6f);

    const AnimationCurve three{{0, 0}, {1, 10}, {3, 4}};
    EXPECT_FLOAT_EQ(three.Evaluate(1), 10);
    EXPECT_NEAR(three.Evaluate(2), 7, 1e-5f);  // flat tangents: the S passes through the middle
}

TEST(AnimationCurve, HelpersBuildLinesEasesAndConstants) {
    const AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 6);
    for (float t : {1.0f, 1.5f, 2.0f, 2.9f, 3.0f}) EXPECT_NEAR(line.Evaluate(t), 2 + (t - 1) * 2, 1e-5f) << t;
    EXPECT_FLOAT_EQ(line.Evaluate(0), 2);
    EXPECT_FLOAT_EQ(line.Evaluate(9), 6);

    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 10, 4, 20);
    EXPECT_NEAR(ease.Evaluate(2), 15, 1e-5f);
    EXPECT_NEAR(ease.Evaluate(1), 10 + 10 * 0.15625f, 1e-5f);  // h01(0.25)
    EXPECT_NEAR(ease.Evaluate(3), 20 - 10 * 0.15625f, 1e-5f);

    const AnimationCurve flat = AnimationCurve::Constant(0, 5, 3);
    for (float t : {-1.0f, 0.0f, 2.5f, 5.0f, 6.0f}) EXPECT_FLOAT_EQ(flat.Evaluate(t), 3) << t;
    EXPECT_FLOAT_EQ(flat.StartTime(), 0);
    EXPECT_FLOAT_EQ(flat.EndTime(), 5);
}

TEST(AnimationCurve, InfiniteTangentsHoldTheValueUntilTheNextKey) {
    const AnimationCurve outStep{{0, 1, 0, kInf}, {1, 5, 0, 0}, {2, 9, 0, 0}};
    EXPECT_EQ(outStep.Evaluate(0.0f), 1);
    EXPECT_EQ(outStep.Evaluate(0.99f), 1);
    EXPECT_EQ(outStep.Evaluate(1.0f), 5);
    EXPECT_GT(outStep.Evaluate(1.5f), 5);  // the next segment is smooth again
    const AnimationCurve inStep{{0, 1, 0, 0}, {1, 5, -kInf, 0}};
    EXPECT_EQ(inStep.Evaluate(0.5f), 1);
    EXPECT_EQ(inStep.Evaluate(1.0f), 5);
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(3), 1);

    curve.preWrap = WrapMode::Loop;
    curve.postWrap = WrapMode::Loop;
    EXPECT_NEAR(curve.Evaluate(2.5f), 0.25f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(4.5f), 0.25f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(-0.5f), 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 1);  // the last key itself is not wrapped

    curve.preWrap = WrapMode::PingPong;
    curve.postWrap = WrapMode::PingPong;
    EXPECT_NEAR(curve.Evaluate(2.5f), 0.75f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(5.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(-0.5f), 0.25f, 1e-5f);

    // Modes are independent per side, and a curve offset from zero wraps about its own start.
    AnimationCurve offset = AnimationCurve::Linear(10, 0, 12, 1);
    offset.postWrap = WrapMode::Loop;
    EXPECT_NEAR(offset.Evaluate(12.5f), 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(offset.Evaluate(9), 0);

    // Keys that share a time give the curve no length to wrap over.
    AnimationCurve zeroLength{{1, 3}, {1, 4}};
    zeroLength.postWrap = WrapMode::Loop;
    EXPECT_FLOAT_EQ(zeroLength.Evaluate(5), 4);
}

TEST(AnimationCurve, KeyOrderDuplicatesAndEquality) {
    AnimationCurve built;
    EXPECT_EQ(built.AddKey(2, 20), 0u);
    EXPECT_EQ(built.AddKey(0, 0), 0u);
    EXPECT_EQ(built.AddKey(1, 10), 1u);
    EXPECT_EQ(built, (AnimationCurve{{0, 0}, {1, 10}, {2, 20}}));

    // Keys written straight into the list in any order evaluate as if sorted.
    AnimationCurve raw;
    raw.keys = {{2, 20}, {0, 0}, {1, 10}};
    for (float t : {0.0f, 0.3f, 1.0f, 1.7f, 2.0f}) EXPECT_FLOAT_EQ(raw.Evaluate(t), built.Evaluate(t)) << t;

    // At a shared time the later key wins, so a curve can jump.
    const AnimationCurve jump{{0, 0}, {1, 0}, {1, 5}, {2, 5}};
    EXPECT_FLOAT_EQ(jump.Evaluate(0.999f), 0);
    EXPECT_FLOAT_EQ(jump.Evaluate(1), 5);
    EXPECT_FLOAT_EQ(jump.Evaluate(1.5f), 5);

    AnimationCurve other = built;
    EXPECT_EQ(other, built);
    other.postWrap = WrapMode::Loop;
    EXPECT_NE(other, built);
    other = built;
    other.keys[1].outTangent = 1;
    EXPECT_NE(other, built);
}

}  // namespace
}  // namespace platform
