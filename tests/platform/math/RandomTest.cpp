/*
 * Checks that the random stream can be replayed, that its ranges keep their bounds, and that
 * points and directions are spread evenly. The generator's state is shared by all callers, so each
 * test that draws from it seeds it first and does not depend on test order. Fixed seeds also make
 * the statistical checks give the same result on each run, though a change to the generator or to
 * the number of draws shifts the samples.
 */
#include "platform/math/Random.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace platform {
namespace {

// For a share near one half, this many samples give a standard error of about 0.0035, well inside
// the 0.02 tolerances below.
constexpr int kSamples = 20000;

TEST(Random, SeedingAndStateMakeStreamsRepeatable) {
    // Each call advances the shared stream by eight values, so two calls match only if the state
    // is put back in between.
    const auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 8; ++i) out.push_back(Random::Value());
        return out;
    };
    Random::InitState(1234);
    const std::vector<float> first = draw();
    Random::InitState(1234);
    EXPECT_EQ(draw(), first);
    Random::InitState(1235);
    EXPECT_NE(draw(), first);

    Random::InitState(99);
    // The snapshot must be taken before drawing, since it marks the point the stream later returns
    // to.
    const Random::State saved = Random::GetState();
    const std::vector<float> ahead = draw();
    Random::SetState(saved);
    EXPECT_EQ(draw(), ahead);

    // A zero state would stick at zero forever; it reseeds with the default instead.
    Random::SetState(Random::State{});
    EXPECT_NE(Random::GetState(), Random::State{});
    Random::InitState(Random::kDefaultSeed);
    const Random::State fromDefault = Random::GetState();
    Random::SetState(Random::State{});
    EXPECT_EQ(Random::GetState(), fromDefault);
}

TEST(Random, FloatRangesIncludeBothEnds) {
    Random::InitState(5);
    float lo = 1, hi = 0;
    double sum = 0;
    for (int i = 0; i < kSamples; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    // About 20 of the 20000 samples should fall below 0.001, and as many above 0.999.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_NEAR(sum / kSamples, 0.5, 0.02);

    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Range(-2.5f, 7.0f);
        ASSERT_GE(v, -2.5f);
        ASSERT_LE(v, 7.0f);
        // Bounds given in reverse order are accepted and cover the same interval.
        const float swapped = Random::Range(0.3f, 0.1f);
        ASSERT_GE(swapped, 0.1f);
        ASSERT_LE(swapped, 0.3f);
    }
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

TEST(Random, IntRangesExcludeTheMaximum) {
    Random::InitState(6);
    std::set<int> seen;
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++counts[v];
    }
    // The expected spread is about 26 around 1000, so 150 leaves ample room while still catching a
    // biased remainder.
    for (int c : counts) EXPECT_NEAR(c, 1000, 150);

    for (int i = 0; i < 500; ++i) {
        seen.insert(Random::Range(-2, 2));
        // With reversed bounds it is still the second argument that is left out, so the results
        // are 1, 2 and 3.
        const int mirrored = Random::Range(3, 0);
        ASSERT_GT(mirrored, 0);
        ASSERT_LE(mirrored, 3);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 6), 5);
    // The widest range does not overflow.
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        // The span is 2^32 - 1, which does not fit in an int.
        const int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        (v < 0 ? negative : positive) = true;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, PointsAreUniformInsideTheDiscAndTheBall) {
    Random::InitState(8);
    // For a uniform disc the share within radius r is r^2; for a ball r^3.
    int discInner = 0, ballInner = 0;
    Vec2 discSum{0};
    Vec3 ballSum{0};
    for (int i = 0; i < kSamples; ++i) {
        const Vec2 p = Random::InsideUnitCircle();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        discInner += glm::length(p) < 0.5f;
        discSum += p;
        const Vec3 q = Random::InsideUnitSphere();
        ASSERT_LE(glm::length(q), 1.0f + 1e-6f);
        ballInner += glm::length(q) < 0.5f;
        ballSum += q;
    }
    // Half the radius holds 0.5^2 = 0.25 of the disc and 0.5^3 = 0.125 of the ball. Picking the
    // radius uniformly would put about half the points there.
    EXPECT_NEAR(discInner / double(kSamples), 0.25, 0.02);
    EXPECT_NEAR(ballInner / double(kSamples), 0.125, 0.02);
    EXPECT_LT(glm::length(discSum / float(kSamples)), 0.03f);
    EXPECT_LT(glm::length(ballSum / float(kSamples)), 0.03f);
}

TEST(Random, DirectionsCoverTheSphereEvenly) {
    Random::InitState(9);
    int above = 0, nearEquator = 0;
    Vec3 sum{0};
    for (int i = 0; i < kSamples; ++i) {
        const Vec3 d = Random::OnUnitSphere();
        ASSERT_NEAR(glm::length(d), 1.0f, 1e-5f);
        above += d.y > 0;
        // A uniform sphere has equal area in equal slices of height (Archimedes).
        nearEquator += std::fabs(d.z) < 0.25f;
        sum += d;
    }
    EXPECT_NEAR(above / double(kSamples), 0.5, 0.02);
    // The band |z| < 0.25 is 0.5 high out of a total height of 2, hence a quarter of the
    // directions.
    EXPECT_NEAR(nearEquator / double(kSamples), 0.25, 0.02);
    EXPECT_LT(glm::length(sum / float(kSamples)), 0.03f);
}

TEST(Random, TickCountIsSteady) {
    const uint64_t a = TickCountMs();
    const uint64_t b = TickCountMs();
    // Both calls can fall within the same millisecond, so equal readings are allowed.
    EXPECT_GE(b, a);
    EXPECT_GT(a, 0u);
}

}  // namespace
}  // namespace platform
