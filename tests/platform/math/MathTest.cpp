/*
 * Checks rotations, angle and scalar arithmetic, smoothing, vector helpers, a transform matrix and
 * hex colours against hand-worked numbers. Most tests push literal inputs or a small table through
 * a helper and compare within a tolerance, using exact equality where a helper must return a given
 * value untouched. The rotation tests build on each other: Euler is first pinned to known vectors,
 * then serves as the reference for ToEuler, LookRotation, RotateTowards and Slerp. A break in
 * Euler therefore tends to show up in several tests, and the first one is the place to start.
 */
#include "platform/math/Math.h"
#include "platform/math/Random.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace platform {
namespace {

// The tolerance is absolute and per component, so the default suits values of roughly unit size;
// pass a wider one for results that settle or accumulate error.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Euler angles are compared modulo 360 so that 359.9999 and 0 count as the same reading.
void ExpectAnglesNear(Vec3 actual, Vec3 expected, float tolerance) {
    // A failure would print only the wrapped difference, so the raw reading is streamed along with
    // its axis.
    EXPECT_NEAR(DeltaAngle(actual.x, expected.x), 0.0f, tolerance) << "x " << actual.x;
    EXPECT_NEAR(DeltaAngle(actual.y, expected.y), 0.0f, tolerance) << "y " << actual.y;
    EXPECT_NEAR(DeltaAngle(actual.z, expected.z), 0.0f, tolerance) << "z " << actual.z;
}

TEST(Rotation, EulerFollowsTheWorldsAxisConventionsAndOrder) {
    struct Case {
        Vec3 euler, input, expected;
    };
    // Together the rows fix the order as Z, then X, then Y. For {90, 90, 0}, pitch leaves +X alone
    // and yaw then turns it to -Z. For {90, 0, 90}, roll takes +X to +Y and pitch then takes that
    // to +Z. In the last row the roll of 60 spins forward about itself, so only pitch and yaw
    // appear in the expected vector, about (0.612, -0.5, 0.612).
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // yaw turns forward to the right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch tilts forward down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // roll lifts right to up
        {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
        {{-90, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 180, 0}, {1, 0, 0}, {-1, 0, 0}},
        {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},  // X before Y: the other order would give +Y
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // Z before X: the other order would give +Y
        {{30, 45, 60},
         {0, 0, 1},
         {std::cos(30 * kDeg2Rad) * std::sin(45 * kDeg2Rad), -std::sin(30 * kDeg2Rad),
          std::cos(30 * kDeg2Rad) * std::cos(45 * kDeg2Rad)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Euler(c.euler) * c.input, c.expected);
    }

    const Quat yaw = Euler(0, 90, 0);
    ExpectNear(Forward(yaw), {1, 0, 0});
    ExpectNear(Right(yaw), {0, 0, -1});
    ExpectNear(Up(Euler(90, 0, 0)), {0, 0, 1});
    // The axis has length 2, so this matches a yaw of 90 only if the axis's length has no effect
    // on the result.
    ExpectNear(AngleAxis(90, {0, 2, 0}) * Vec3{0, 0, 1}, {1, 0, 0});
}

TEST(Rotation, ToEulerReadsBackTheAnglesInZeroTo360) {
    struct Case {
        Vec3 in, expected;
    };
    // Readings wrap into range: -30 becomes 330, 400 becomes 40 and 720 becomes 0. At the poles
    // only one combined angle survives: pitched down, 30 - 40 = -10 reads as 350; pitched up, 30 +
    // 40 = 70.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{45, 400, 720}, {45, 40, 0}},
        {{89.5f, 10, 20}, {89.5f, 10, 20}},
        {{-89.5f, 200, 300}, {270.5f, 200, 300}},
        {{180, 0, 0}, {0, 180, 180}},  // the same rotation, read with pitch inside +-90
        // At the poles the roll folds into the yaw: pitching down 90 turns roll into negative yaw,
        // pitching up 90 into positive yaw.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 40}, {90, 350, 0}},
        {{-90, 30, 40}, {270, 70, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.in.x << "," << c.in.y << "," << c.in.z);
        const Vec3 out = ToEuler(Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            // The modulo comparison below would accept 360 or -0.001 for 0, so the half-open range
            // needs its own check.
            EXPECT_GE(out[i], 0.0f);
            EXPECT_LT(out[i], 360.0f);
        }
        ExpectAnglesNear(out, c.expected, 2e-3f);
        // Different angle triples can name one rotation, so the rebuilt rotation is also compared
        // with the one that went in.
        EXPECT_LT(Angle(Euler(out), Euler(c.in)), 1e-2f);
    }
}

TEST(Rotation, ToEulerRebuildsArbitraryRotationsIncludingNearThePoles) {
    // A fixed seed gives the same 2000 samples on each run, so a failure can be repeated.
    Random::InitState(7);
    for (int i = 0; i < 2000; ++i) {
        // Every fourth sample sits within a hair of a pole, where yaw and roll are ill-conditioned.
        Vec3 e{Random::Range(-90.0f, 90.0f), Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f)};
        // Multiples of 8 go to the +90 pole and the other multiples of 4 to -90. The offset has
        // either sign, so pitch may land slightly beyond the pole, such as 90.0005.
        if (i % 4 == 0) e.x = (i % 8 == 0 ? 90.0f : -90.0f) - Random::Range(-1e-3f, 1e-3f);
        const Quat q = Euler(e);
        // Rotations are compared, not angles: near a pole, very different yaw and roll pairs
        // describe almost the same rotation.
        EXPECT_LT(Angle(Euler(ToEuler(q)), q), 2e-2f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Rotation, LookRotationFacesForwardWithUpKeptUpright) {
    // The inputs are not all unit length; {-3, 0, 4} has length 5. The steep {0.2, -5, 0.1}
    // normalises to a y of about -0.9990015, just past the 0.999 limit below, so like straight up
    // it gets only the length and forward checks.
    const Vec3 directions[] = {{0, 0, 1}, {1, 0, 0},        {0, 0, -1}, {-3, 0, 4},
                               {1, 1, 0}, {0.2f, -5, 0.1f}, {0, 1, 0}};
    for (const Vec3& d : directions) {
        SCOPED_TRACE(testing::Message() << "forward " << d.x << "," << d.y << "," << d.z);
        const Quat q = LookRotation(d);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        ExpectNear(Forward(q), glm::normalize(d));
        // Right stays horizontal and up leans to +Y whenever up is not parallel to forward.
        if (std::fabs(glm::normalize(d).y) < 0.999f) {
            EXPECT_NEAR(Right(q).y, 0.0f, 1e-5f);
            EXPECT_GT(Up(q).y, 0.0f);
        }
    }
    EXPECT_LT(Angle(LookRotation({0, 0, 1}), Quat{1, 0, 0, 0}), 1e-3f);
    EXPECT_LT(Angle(LookRotation({1, 0, 0}), Euler(0, 90, 0)), 1e-3f);
    // With +X as the up hint, up must turn from +Y to +X, which is a roll of -90.
    EXPECT_LT(Angle(LookRotation({0, 0, 1}, {1, 0, 0}), Euler(0, 0, -90)), 1e-3f);
    // A zero direction has nothing to face and yields exactly the identity, written w first. The
    // extra parentheses stop the macro from splitting the braces at their commas.
    EXPECT_EQ(LookRotation({0, 0, 0}), (Quat{1, 0, 0, 0}));
}

TEST(Rotation, FromToRotationTurnsOneDirectionOntoAnother) {
    // Opposite directions leave the turning axis open, since their cross product is zero. The loop
    // therefore checks only where the direction lands, not which rotation took it there.
    const std::pair<Vec3, Vec3> cases[] = {
        {{0, 0, 1}, {1, 0, 0}},  {{1, 2, 3}, {-2, 0.5f, 1}}, {{0, 0, 1}, {0, 0, -1}},
        {{1, 0, 0}, {-1, 0, 0}}, {{0, 3, 0}, {0, 3, 0}},
    };
    for (const auto& [from, to] : cases) {
        ExpectNear(FromToRotation(from, to) * glm::normalize(from), glm::normalize(to));
    }
    EXPECT_EQ(FromToRotation({0, 0, 0}, {1, 0, 0}), (Quat{1, 0, 0, 0}));
}

TEST(Rotation, AngleRotateTowardsAndSlerp) {
    const Quat id{1, 0, 0, 0};
    const Quat target = Euler(0, 90, 0);
    EXPECT_NEAR(Angle(id, target), 90.0f, 1e-3f);
    EXPECT_NEAR(Angle(target, Euler(0, -90, 0)), 180.0f, 1e-3f);
    // Tiny angles are measured rather than rounded to zero.
    EXPECT_NEAR(Angle(id, Euler(0, 0.01f, 0)), 0.01f, 1e-4f);
    // q and -q are the same rotation.
    EXPECT_NEAR(Angle(target, -target), 0.0f, 1e-3f);

    const Quat step = RotateTowards(id, target, 30);
    EXPECT_NEAR(Angle(id, step), 30.0f, 1e-3f);
    EXPECT_NEAR(Angle(step, target), 60.0f, 1e-3f);
    // The allowed step of 200 exceeds the 90 between them, so the target comes back exactly rather
    // than nearly.
    EXPECT_EQ(RotateTowards(id, target, 200), target);
    // Stepping away stops at the opposite rotation.
    EXPECT_NEAR(Angle(RotateTowards(id, target, -500), target), 180.0f, 1e-2f);

    EXPECT_NEAR(Angle(Slerp(id, target, 0.5f), Euler(0, 45, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(Angle(Slerp(id, target, 2.0f), target), 0.0f, 1e-3f);
    // The unclamped form carries on past the target, 2 * 90 = 180, where Slerp above stops at 90.
    EXPECT_NEAR(Angle(SlerpUnclamped(id, target, 2.0f), Euler(0, 180, 0)), 0.0f, 1e-2f);
    // The short way round even when the target quaternion sits in the other hemisphere.
    EXPECT_NEAR(Angle(Slerp(id, -target, 0.5f), Euler(0, 45, 0)), 0.0f, 1e-3f);

    ExpectNear(Inverse(target) * (target * Vec3{1, 2, 3}), {1, 2, 3});
}

TEST(Scalars, DeltaAngleAndLerpAngleTakeTheShortWay) {
    struct Case {
        float current, target, expected;
    };
    // Both half-turn rows, 180 and -180, expect +180, so a tie goes to the positive side. Whole
    // turns drop out: -1000 to 80 is 1080, three turns, giving 0.
    const Case cases[] = {
        {0, 90, 90},    {0, 270, -90}, {350, 10, 20},  {10, 350, -20},     {0, 180, 180},
        {0, -180, 180}, {720, 0, 0},   {-1000, 80, 0}, {45, 45 + 3600, 0}, {170, -170, 20},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.expected, 1e-3f) << c.current << " -> " << c.target;
    }
    // Halfway from 350 to 10 may come out as 360 rather than 0, so it is compared through
    // DeltaAngle.
    EXPECT_NEAR(DeltaAngle(LerpAngle(350, 10, 0.5f), 0), 0.0f, 1e-4f);
    EXPECT_NEAR(LerpAngle(10, 350, 0.25f), 5.0f, 1e-4f);
    // The factor is clamped to 1 and the result is not wrapped: 10 - 20 = -10, not 350.
    EXPECT_NEAR(LerpAngle(10, 350, 2.0f), -10.0f, 1e-4f);
}

TEST(Scalars, WrappingClampingAndStepping) {
    EXPECT_FLOAT_EQ(Repeat(7, 3), 1);
    EXPECT_FLOAT_EQ(Repeat(-1, 3), 2);
    EXPECT_FLOAT_EQ(Repeat(3, 3), 0);
    EXPECT_FLOAT_EQ(Repeat(5, 0), 0);  // no division by zero
    // In float, 3 - 1e-9 rounds to 3, which would fall outside the half-open range; the tiny
    // negative input guards that edge.
    EXPECT_GE(Repeat(-1e-9f, 3), 0.0f);
    EXPECT_LT(Repeat(-1e-9f, 3), 3.0f);
    // The value runs up to 3 and back down over a period of 6, so 4 reads as 2, and both 7 and -1
    // read as 1.
    EXPECT_FLOAT_EQ(PingPong(4, 3), 2);
    EXPECT_FLOAT_EQ(PingPong(7, 3), 1);
    EXPECT_FLOAT_EQ(PingPong(-1, 3), 1);

    EXPECT_FLOAT_EQ(Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(InverseLerp(2, 2, 3), 0);
    EXPECT_FLOAT_EQ(Clamp01(-2), 0);
    EXPECT_EQ(Clamp(7, 0, 5), 5);

    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(MoveTowards(9, 10, 3), 10);
    // The vector is 5 long, so a step of 2 covers two fifths of it: (1.2, 1.6, 0).
    ExpectNear(MoveTowards(Vec3{0}, Vec3{3, 4, 0}, 2), {1.2f, 1.6f, 0});
    ExpectNear(MoveTowards(Vec3{0}, Vec3{3, 4, 0}, 9), {3, 4, 0});

    EXPECT_EQ(Sign(0), 1);
    EXPECT_EQ(Sign(-0.5f), -1);
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the values: 0.5 is negligible beside a million, while 1e-4 beside
    // zero is not.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Approximately(0.0f, 1e-4f));
}

TEST(Scalars, SmoothDampSettlesOnTheTargetWithoutOvershoot) {
    float value = 0, velocity = 0;
    float previous = value;
    for (int frame = 0; frame < 300; ++frame) {
        // Velocity is passed by reference and carries the motion from one frame to the next, so
        // each moving value needs its own. 300 frames make 5 seconds, over sixteen smoothing
        // times.
        value = SmoothDamp(value, 10, velocity, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
        ASSERT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // The speed limit holds each step to maxSpeed * dt.
    velocity = 0;
    const float limited = SmoothDamp(0, 100, velocity, 0.01f, 0.1f, 5.0f);
    EXPECT_LE(limited, 0.5f + 1e-4f);

    // A zero step changes nothing (and divides by nothing).
    velocity = 3;
    EXPECT_EQ(SmoothDamp(4, 10, velocity, 0.3f, 0.0f), 4);
    EXPECT_EQ(velocity, 3);

    Vec3 pos{0}, vel{0};
    for (int frame = 0; frame < 300; ++frame) {
        pos = SmoothDamp(pos, Vec3{3, 0, -4}, vel, 0.2f, 1.0f / 60.0f);
        // The target lies 5 from the origin, so a greater length would mean the position had
        // overshot.
        ASSERT_LE(glm::length(pos), 5.0f + 1e-4f);
    }
    ExpectNear(pos, {3, 0, -4}, 1e-3f);
}

TEST(Vectors, ProjectionAnglesAndLengths) {
    ExpectNear(ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3});
    ExpectNear(ProjectOnPlane({1, 2, 3}, {0, 0, 0}), {1, 2, 3});
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-4f);
    EXPECT_NEAR(SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90, 1e-4f);
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, {0, -1, 0}), -90, 1e-4f);
    // The cosine of so small an angle rounds to 1 in float, so an arccosine of the dot product
    // would give 0 and fail here.
    EXPECT_NEAR(Angle(Vec3{1, 0, 0}, Vec3{1, 1e-4f, 0}), 1e-4f * kRad2Deg, 1e-6f);
    EXPECT_NEAR(Angle(Vec3{1, 0, 0}, Vec3{-1, 0, 0}), 180, 1e-4f);
    EXPECT_EQ(Angle(Vec3{0}, Vec3{1, 0, 0}), 0);

    ExpectNear(ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0});
    ExpectNear(ClampMagnitude({3, 4, 0}, 10), {3, 4, 0});
    EXPECT_FLOAT_EQ(Distance(Vec3{1, 1, 1}, Vec3{1, 4, 5}), 5);
    EXPECT_EQ(Normalized(Vec3{0}), Vec3{0});
    EXPECT_EQ(Normalized(Vec2{0}), Vec2{0});
    ExpectNear(Normalized(Vec3{0, -7, 0}), {0, -1, 0});
}

TEST(Matrices, TrsScalesThenRotatesThenMoves) {
    const glm::mat4 m = TRS({10, 0, 0}, Euler(0, 90, 0), {2, 3, 4});
    // With w = 1 the translation applies. Forward is scaled to 4, turned onto +X and moved by 10,
    // giving 14; rotating before scaling would use the x scale of 2 and give 12.
    const glm::vec4 p = m * glm::vec4{0, 0, 1, 1};
    ExpectNear(Vec3{p}, {14, 0, 0});
    const glm::vec4 q = m * glm::vec4{0, 1, 0, 1};
    ExpectNear(Vec3{q}, {10, 3, 0});
}

TEST(Colors, FromHexParsesOnlyWellFormedText) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    // The hash is optional, but there must be exactly six or eight hex digits; without the last
    // two, alpha is 1.
    const Case cases[] = {
        {"#FF0000", Color{1, 0, 0, 1}},
        {"#00ff0080", Color{0, 1, 0, 128 / 255.0f}},
        {"336699", Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}},
        {"#000000FF", Color::Black()},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#FFF", std::nullopt},
        {"#FF00000", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#FF0000 ", std::nullopt},
        {"##FF0000", std::nullopt},
    };
    // Exact comparison works because the expected channels are written as the byte divided by
    // 255.0f.
    for (const Case& c : cases) EXPECT_EQ(Color::FromHex(c.text), c.expected) << '"' << c.text << '"';

    EXPECT_EQ(Color{}, Color::White());
    EXPECT_EQ(Lerp(Color::Black(), Color::White(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::Clear(), 3.0f), Color::Clear());
    EXPECT_NE(Color::Black(), Color::Clear());
}

}  // namespace
}  // namespace platform
