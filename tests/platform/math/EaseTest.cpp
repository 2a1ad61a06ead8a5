/*
 * Compares EvaluateEase with separately written double-precision formulas, then checks end points,
 * parameters, blinking and names. kReference pairs an Ease value with its formula, and one test
 * samples each pair at seven times. Rules that hold for the whole enum run in loops up to
 * kEaseCount, so a value added below that limit is covered without editing them. The flash and
 * INTERNAL eases are not in the table and have expectations of their own.
 */
#include "platform/math/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace platform {
namespace {

// Reference curves written independently of the engine, in double and mostly in the "out is the
// mirror of in" form, so a slip in one family shows up as a mismatch here.
constexpr double kPi = 3.14159265358979323846;
// Serves as the overshoot of the back curves and as the amplitude of the elastic ones. The table
// test passes no parameter to EvaluateEase, so it passes only while the engine's default agrees
// with this number.
constexpr double kS = 1.70158;

double InPow(double t, int n) {
    return std::pow(t, n);
}
// Runs the in curve backwards and upside down: for t = 0.25 and n = 2 it gives 1 - 0.75 * 0.75 =
// 0.4375.
double OutPow(double t, int n) {
    return 1 - std::pow(1 - t, n);
}
// Each half is a full curve at double speed and half height. With n = 2, t = 0.25 gives 0.25 / 2 =
// 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
double InOutPow(double t, int n) {
    return t < 0.5 ? std::pow(2 * t, n) / 2 : 1 - std::pow(2 - 2 * t, n) / 2;
}

// Four parabolas of equal steepness. The added constants make neighbours meet at 1: at t = 1/d the
// first gives n / (d * d) = 1 and the second 0.25 + 0.75 = 1.
double RefOutBounce(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
    if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
    return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}

// Penner's elastic: a decaying sine whose phase shift s makes it pass through the end value. The
// out variant is not the mirror of the in variant (the shift keeps its sign), so each is written out.
double ElasticShift(double& a, double p) {
    // The amplitude is a reference because the caller must go on with the raised value too. Below
    // 1, asin(1 / a) has no real result; at exactly 1 the general formula also gives p / 4, so the
    // two branches join.
    if (a < 1) {
        a = 1;
        return p / 4;
    }
    return p / (2 * kPi) * std::asin(1 / a);
}

double RefInElastic(double t, double a, double p) {
    const double s = ElasticShift(a, p);
    const double u = t - 1;
    // The shift makes the sine equal -1/a at u = 0, so the amplitude cancels and the curve ends at
    // exactly 1 in theory for any a of at least 1.
    return -(a * std::pow(2, 10 * u) * std::sin((u - s) * 2 * kPi / p));
}

double RefOutElastic(double t, double a, double p) {
    const double s = ElasticShift(a, p);
    return a * std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}

double RefInOutElastic(double t, double a, double p) {
    const double s = ElasticShift(a, p);
    // Maps the time to -1..1 so that the growing and the fading half meet at u = 0. There the wave
    // is -1, and both branches give 0.5.
    const double u = 2 * t - 1;
    const double wave = a * std::sin((u - s) * 2 * kPi / p);
    return u < 0 ? -0.5 * std::pow(2, 10 * u) * wave : 0.5 * std::pow(2, -10 * u) * wave + 1;
}

double RefInBack(double t, double s) {
    // With the default overshoot, t = 0.5 gives 2.70158 * 0.125 - 1.70158 * 0.25 = -0.0876975, the
    // dip below zero that WellKnownValues expects.
    return (s + 1) * t * t * t - s * t * t;
}

struct RefCase {
    Ease ease;
    std::function<double(double)> f;
};

const RefCase kReference[] = {
    {Ease::Linear, [](double t) { return t; }},
    {Ease::InSine, [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {Ease::OutSine, [](double t) { return std::sin(t * kPi / 2); }},
    {Ease::InOutSine, [](double t) { return (1 - std::cos(kPi * t)) / 2; }},
    {Ease::InQuad, [](double t) { return InPow(t, 2); }},
    {Ease::OutQuad, [](double t) { return OutPow(t, 2); }},
    {Ease::InOutQuad, [](double t) { return InOutPow(t, 2); }},
    {Ease::InCubic, [](double t) { return InPow(t, 3); }},
    {Ease::OutCubic, [](double t) { return OutPow(t, 3); }},
    {Ease::InOutCubic, [](double t) { return InOutPow(t, 3); }},
    {Ease::InQuart, [](double t) { return InPow(t, 4); }},
    {Ease::OutQuart, [](double t) { return OutPow(t, 4); }},
    {Ease::InOutQuart, [](double t) { return InOutPow(t, 4); }},
    {Ease::InQuint, [](double t) { return InPow(t, 5); }},
    {Ease::OutQuint, [](double t) { return OutPow(t, 5); }},
    {Ease::InOutQuint, [](double t) { return InOutPow(t, 5); }},
    {Ease::InExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * t - 10); }},
    {Ease::OutExpo, [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {Ease::InOutExpo,
     [](double t) {
         // The formula does not reach the ends by itself: at t = 0 it gives 2^-10 / 2, about
         // 0.0005, far outside the tolerance of 2e-6. Other exponential and elastic entries single
         // out end points for the same reason.
         if (t == 0 || t == 1) return t;
         return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
     }},
    {Ease::InCirc, [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutCirc, [](double t) { return 1 - (1 - std::sqrt(1 - (1 - t) * (1 - t))); }},
    {Ease::InOutCirc,
     [](double t) {
         return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
     }},
    {Ease::InElastic, [](double t) { return t == 0 || t == 1 ? t : RefInElastic(t, kS, 0.3); }},
    {Ease::OutElastic, [](double t) { return t == 0 || t == 1 ? t : RefOutElastic(t, kS, 0.3); }},
    {Ease::InOutElastic, [](double t) { return t == 0 || t == 1 ? t : RefInOutElastic(t, kS, 0.45); }},
    {Ease::InBack, [](double t) { return RefInBack(t, kS); }},
    {Ease::OutBack, [](double t) { return 1 - RefInBack(1 - t, kS); }},
    {Ease::InOutBack,
     [](double t) {
         // Halving the height would also halve the dip. The larger overshoot makes the full curve
         // dip by about 0.2, so the halved one dips by about 0.1, as InBack does.
         const double s = kS * 1.525;
         return t < 0.5 ? RefInBack(2 * t, s) / 2 : 1 - RefInBack(2 - 2 * t, s) / 2;
     }},
    {Ease::InBounce, [](double t) { return 1 - RefOutBounce(1 - t); }},
    {Ease::OutBounce, RefOutBounce},
    {Ease::InOutBounce,
     [](double t) {
         // The first half is the bounce played backwards from 0.5 down to 0, the second plays it
         // forwards from 0.5 up to 1.
         return t < 0.5 ? (1 - RefOutBounce(1 - 2 * t)) / 2 : (1 + RefOutBounce(2 * t - 1)) / 2;
     }},
};

TEST(Ease, NamedEasesMatchTheTextbookEquations) {
    for (const RefCase& c : kReference) {
        for (double t : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0}) {
            // The engine gets the time rounded to float while the formula gets the double, so the
            // tolerance has to cover that rounding as well as the float arithmetic.
            EXPECT_NEAR(EvaluateEase(c.ease, static_cast<float>(t)), c.f(t), 2e-6)
                << EaseName(c.ease) << " at " << t;
        }
    }
}

TEST(Ease, WellKnownValues) {
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InOutQuad, 0.25f), 0.125f);
    // 0.5 falls in the second arc: 7.5625 * (0.5 - 1.5 / 2.75)^2 = 0.015625, plus 0.75.
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutBounce, 0.5f), 0.765625f);
    EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.5f), -0.0876975f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.5f), 1.0876975f, 1e-6f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InOutCubic, 0.5f), 0.5f);
}

TEST(Ease, UnsetMeansTheDefaultOutQuad) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    for (float t : {0.1f, 0.3f, 0.8f})
        EXPECT_EQ(EvaluateEase(Ease::Unset, t), EvaluateEase(Ease::OutQuad, t));
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOneAndClampsTime) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        // All eases get each value, also those that ignore the parameter: neither 0 nor 3 may move
        // an end point.
        for (float param : {kDefaultOvershoot, 0.0f, 3.0f}) {
            // Compared exactly, not within a tolerance, so a finished animation lands on its
            // target without a remainder.
            EXPECT_EQ(EvaluateEase(e, 0.0f, param), 0.0f) << EaseName(e);
            EXPECT_EQ(EvaluateEase(e, 1.0f, param), 1.0f) << EaseName(e);
            EXPECT_EQ(EvaluateEase(e, -0.5f, param), 0.0f) << EaseName(e);
            EXPECT_EQ(EvaluateEase(e, 1.5f, param), 1.0f) << EaseName(e);
            // A time that is not a number counts as the start instead of spreading into the
            // result.
            EXPECT_EQ(EvaluateEase(e, std::nanf(""), param), 0.0f) << EaseName(e);
            // Just inside the ends the value is finite and close to where it is heading.
            const float early = EvaluateEase(e, 1e-4f, param);
            const float late = EvaluateEase(e, 1.0f - 1e-4f, param);
            EXPECT_TRUE(std::isfinite(early) && std::isfinite(late)) << EaseName(e);
            // INTERNAL_Zero is already at 1 for any small positive time tested here, so it cannot
            // be close to 0 just after the start.
            if (e != Ease::INTERNAL_Zero) {
                EXPECT_NEAR(early, 0.0f, 0.05f) << EaseName(e);
                EXPECT_NEAR(late, 1.0f, 0.05f) << EaseName(e);
            }
        }
    }
    EXPECT_EQ(EvaluateEase(Ease::INTERNAL_Zero, 0.01f), 1.0f);
    // Without a custom function to call, the time comes back unchanged.
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::INTERNAL_Custom, 0.3f), 0.3f);
}

TEST(Ease, BackAndElasticTakeTheirParameters) {
    // A stronger overshoot dips further below zero.
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f, 3.0f), EvaluateEase(Ease::InBack, 0.3f));
    EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.5f, 3.0f), RefInBack(0.5, 3.0), 1e-6);
    EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.5f, 0.0f), 0.125, 1e-6);  // no overshoot: plain cubic
    for (double t : {0.2, 0.55, 0.8}) {
        EXPECT_NEAR(EvaluateEase(Ease::InElastic, float(t), 2.0f, 0.5f), RefInElastic(t, 2.0, 0.5), 2e-6);
        // Amplitudes below 1 cannot reach the end value and are treated as 1.
        EXPECT_NEAR(EvaluateEase(Ease::InElastic, float(t), 0.5f, 0.4f), RefInElastic(t, 1.0, 0.4), 2e-6);
        EXPECT_NEAR(EvaluateEase(Ease::OutElastic, float(t), 0.5f, 0.4f), RefOutElastic(t, 1.0, 0.4), 2e-6);
        EXPECT_NEAR(EvaluateEase(Ease::InOutElastic, float(t), 2.0f, 0.5f), RefInOutElastic(t, 2.0, 0.5),
                    2e-6);
    }
}

TEST(Ease, FlashBlinksTheRequestedNumberOfTimes) {
    // Two flashes: up, down, up again, each a third of the time.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 1 / 6.0f, 2.0f), 0.5f, 1e-5f);
    // With three legs, time times 3 gives the position: 1/3 is the top of the first leg, 0.5 is
    // halfway down the second, 2/3 is its bottom and 5/6 is halfway up the last.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 1 / 3.0f, 2.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.5f, 2.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 2 / 3.0f, 2.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 5 / 6.0f, 2.0f), 0.5f, 1e-5f);
    // One flash (or a meaningless count) is a plain ramp.
    for (float count : {1.0f, 0.0f, -4.0f}) EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.4f, count), 0.4f, 1e-6f);
    // A huge count stays well defined.
    EXPECT_TRUE(std::isfinite(EvaluateEase(Ease::Flash, 0.4f, 1e30f)));
    // The eased variants run the same blinking on a warped clock.
    EXPECT_NEAR(EvaluateEase(Ease::InFlash, 0.5f, 2.0f), EvaluateEase(Ease::Flash, 0.25f, 2.0f), 1e-6f);
    // The times on the right are what the quadratic eases make of those on the left: OutQuad turns
    // 0.5 into 0.75, and InOutQuad turns 0.25 into 0.125.
    EXPECT_NEAR(EvaluateEase(Ease::OutFlash, 0.5f, 2.0f), EvaluateEase(Ease::Flash, 0.75f, 2.0f), 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::InOutFlash, 0.25f, 2.0f), EvaluateEase(Ease::Flash, 0.125f, 2.0f), 1e-6f);
}

TEST(Ease, NamesRoundTripAndKeepTheirOrder) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        ASSERT_FALSE(EaseName(e).empty()) << i;
        // Also fails if two eases share a name, since parsing could return only one of them.
        EXPECT_EQ(ParseEase(EaseName(e)), e) << EaseName(e);
    }
    EXPECT_EQ(EaseName(Ease::InOutBack), "InOutBack");
    EXPECT_EQ(EaseName(Ease::INTERNAL_Custom), "INTERNAL_Custom");
    // Letter case is ignored, but the whole text has to match: the bad names below include a
    // trailing blank, an inner blank and an extra letter.
    EXPECT_EQ(ParseEase("outquad"), Ease::OutQuad);
    EXPECT_EQ(ParseEase("INOUTSINE"), Ease::InOutSine);
    for (const char* bad : {"", "Bogus", "OutQuad ", "Out Quad", "InOutQuadx"})
        EXPECT_EQ(ParseEase(bad), std::nullopt) << bad;
    // One past the last valid position gives an empty name instead of reading beyond the names.
    EXPECT_TRUE(EaseName(static_cast<Ease>(kEaseCount)).empty());

    // Data files store these positions.
    EXPECT_EQ(static_cast<int>(Ease::Unset), 0);
    // Inserting a value ahead of one of these shifts its number, and stored data would then select
    // a different ease.
    EXPECT_EQ(static_cast<int>(Ease::OutQuad), 6);
    EXPECT_EQ(static_cast<int>(Ease::InElastic), 23);
    EXPECT_EQ(static_cast<int>(Ease::InOutBounce), 31);
    EXPECT_EQ(static_cast<int>(Ease::Flash), 32);
    EXPECT_EQ(static_cast<int>(Ease::INTERNAL_Custom), 37);
}

}  // namespace
}  // namespace platform
