/*
 * Checks the foundation's helpers for vectors, numbers, strings and lists as plain functions, then
 * its delayed calls, child clearing and logging inside a running engine. Loops over random draws
 * are preceded by seeding the shared generator, so a run repeats exactly. The engine tests move
 * time on with Frames and Seconds, because delayed actions and destruction take effect only as
 * frames run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/foundation/ComponentExtensions.h"
#include "game/foundation/KelvoLogger.h"
#include "game/foundation/ListExtensions.h"
#include "game/foundation/NumericExtensions.h"
#include "game/foundation/StringExtensions.h"
#include "game/foundation/TransformExtensions.h"
#include "game/foundation/VectorExtensions.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

using platform::Vec2;
using platform::Vec3;
using testing_support::TestWorld;

namespace {

TEST(VectorExtensionsTest, IgnoreAxisDropsOrReplacesTheFlaggedComponents) {
    const Vec3 v(1, 2, 3);
    // Without a third argument a flagged component becomes 0; with one, it is taken from the same
    // place in that vector, so flagging Y alone turns (1, 2, 3) into (1, 8, 3).
    EXPECT_EQ(VectorExtensions::IgnoreAxis(v, Axis::X | Axis::Z), Vec3(0, 2, 0));
    EXPECT_EQ(VectorExtensions::IgnoreAxis(v, Axis::None), v);
    EXPECT_EQ(VectorExtensions::IgnoreAxis(v, Axis::Y, Vec3(7, 8, 9)), Vec3(1, 8, 3));
    EXPECT_EQ(VectorExtensions::IgnoreAxis(v, Axis::X | Axis::Y | Axis::Z, Vec3(7, 8, 9)), Vec3(7, 8, 9));

    EXPECT_EQ(VectorExtensions::WithY(v, 5), Vec3(1, 5, 3));
    EXPECT_EQ(VectorExtensions::WithZ(Vec2(1, 2), 4), Vec3(1, 2, 4));
    EXPECT_EQ(VectorExtensions::XyToXz(Vec2(1, 2), 0.5f), Vec3(1, 0.5f, 2)) << "2D y becomes depth";
}

TEST(VectorUtilsTest, RandomPointsStayInTheirRangesAndDrawXFirst) {
    platform::Random::InitState(42);
    for (int i = 0; i < 200; ++i) {
        Vec3 p = VectorUtils::RandomXZ(-1, 1, 10, 20);
        EXPECT_EQ(p.y, 0);
        EXPECT_TRUE(p.x >= -1 && p.x <= 1 && p.z >= 10 && p.z <= 20) << p.x << " " << p.z;
        // The small margin allows for rounding when the length is computed for a point right at
        // the edge.
        EXPECT_LE(glm::length(VectorUtils::RandomInsideCircle(3)), 3.0f + 1e-5f);
        EXPECT_LE(glm::length(VectorUtils::RandomInsideSphere(2)), 2.0f + 1e-5f);
    }
    // Two plain draws from seed 7 give the values that RandomXY must reproduce from the same seed.
    // If it drew y first, the two components would come out swapped.
    platform::Random::InitState(7);
    const float x = platform::Random::Range(0.0f, 1.0f);
    const float y = platform::Random::Range(0.0f, 1.0f);
    platform::Random::InitState(7);
    EXPECT_EQ(VectorUtils::RandomXY(0, 1), Vec3(x, y, 0));
}

TEST(NumericExtensionsTest, BoundsAndLayerMasks) {
    // Both functions return a bounded value, not a comparison: MoreThan raises 0.5 to the lower
    // bound 1, and LessThan brings 0.5 down to the upper bound 0.2.
    EXPECT_EQ(FloatExtensions::MoreThan(0.5f, 1.0f), 1.0f);
    EXPECT_EQ(FloatExtensions::LessThan(0.5f, 0.2f), 0.2f);
    EXPECT_EQ(FloatExtensions::Clamp(-3.0f, 0.0f, 2.0f), 0.0f);
    // The lower bound is tested first: 2 is below 3, so 3 is returned and the upper bound 1 plays
    // no part. std::clamp is undefined for such bounds and cannot replace this function.
    EXPECT_EQ(FloatExtensions::Clamp(2.0f, 3.0f, 1.0f), 3.0f) << "below min gives min, even with min > max";
    EXPECT_EQ(FloatExtensions::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(IntExtensions::Clamp(9, 0, 4), 4);
    EXPECT_EQ(IntExtensions::MoreThan(-2, 0), 0);

    // Layer 31 is the highest bit of the mask and so the edge case. Layer 35 counts as included
    // because 35 modulo 32 is 3, which is set.
    const uint32_t mask = (1u << 3) | (1u << 31);
    EXPECT_TRUE(LayerMaskExtensions::Includes(mask, 3));
    EXPECT_FALSE(LayerMaskExtensions::Includes(mask, 4));
    EXPECT_TRUE(LayerMaskExtensions::Includes(mask, 35)) << "layers are taken modulo 32";
    EXPECT_TRUE(LayerMaskExtensions::Includes(mask, 31));
}

TEST(StringExtensionsTest, ToSnakeCase) {
    // A capital starts a new word, except at the beginning of the text. Where a space or an
    // underscore already separates the words, only one underscore comes out, so "Pick Up" and
    // "Tutorial_Step" do not get two.
    const std::pair<const char*, const char*> cases[] = {
        {"PickUpTable", "pick_up_table"},
        {"Table_1", "table_1"},
        {"Pick Up", "pick_up"},
        {"", ""},
        {"already_snake", "already_snake"},
        {"A", "a"},
        {"Tutorial_Step", "tutorial_step"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(StringExtensions::ToSnakeCase(in), out) << in;
}

// A carrier as the zones see it: how urgent it is and whether it can take part.
struct Carrier {
    int id;
    int priority;
    bool canTake;
};

TEST(ListExtensionsTest, ChooseBestPicksTheHighestQualifyingEarliestOnTies) {
    struct Case {
        const char* name;
        std::vector<Carrier> carriers;
        std::optional<int> expectedId;
    };
    // In the last case carrier 1 is taken first, carrier 2 is passed over in spite of its priority
    // 9, and carrier 3 only ties with carrier 1, so the answer stays 1.
    const Case cases[] = {
        {"empty", {}, std::nullopt},
        {"one that qualifies", {{1, 0, true}}, 1},
        {"one that does not", {{1, 0, false}}, std::nullopt},
        {"none qualifies", {{1, 5, false}, {2, 9, false}}, std::nullopt},
        {"highest priority", {{1, 1, true}, {2, 3, true}, {3, 2, true}}, 2},
        {"tie keeps the earlier", {{1, 2, true}, {2, 2, true}}, 1},
        {"first fails, later qualifies", {{1, 9, false}, {2, 0, true}}, 2},
        {"better but not qualifying is skipped", {{1, 1, true}, {2, 9, false}, {3, 1, true}}, 1},
    };
    auto qualifies = [](const Carrier& c) { return c.canTake; };
    // The comparison is strict, so with equal priorities neither carrier is better and the earlier
    // one is kept.
    auto better = [](const Carrier& a, const Carrier& b) { return a.priority > b.priority; };
    for (const Case& c : cases) {
        std::optional<Carrier> best = ListExtensions::ChooseBest(c.carriers, qualifies, better);
        // Stops the test when only one side has a value, so that expectedId is certain to hold one
        // where it is read below.
        ASSERT_EQ(best.has_value(), c.expectedId.has_value()) << c.name;
        if (best) {
            EXPECT_EQ(best->id, *c.expectedId) << c.name;
        }
    }
    // A null list is a valid input and gives an empty result, just as an empty list does.
    const std::vector<Carrier>* missing = nullptr;
    EXPECT_FALSE(ListExtensions::ChooseBest(missing, qualifies, better));
}

TEST(ListExtensionsTest, RandomElement) {
    // RandomElement belongs to ListExtentions, which is spelled differently from the
    // ListExtensions that holds ChooseBest. An empty list gives no value.
    EXPECT_FALSE(ListExtentions::RandomElement(std::vector<int>{}));
    EXPECT_EQ(ListExtentions::RandomElement(std::vector<int>{7}), 7);

    platform::Random::InitState(3);
    const std::vector<int> list{10, 20, 30};
    std::vector<int> hits(3, 0);
    // Dividing by 10 and subtracting 1 turns 10, 20 and 30 into the indexes 0, 1 and 2. An even
    // spread would be about 100 hits each, so the limit of 50 leaves ample room, and the fixed
    // seed keeps the counts the same on each run.
    for (int i = 0; i < 300; ++i) ++hits[(*ListExtentions::RandomElement(list)) / 10 - 1];
    for (int h : hits) EXPECT_GT(h, 50) << "every index is drawn";
}

// ---- Engine-bound utilities -----------------------------------------------------------------

class Owner : public platform::Behaviour {};

using EngineUtilitiesTest = TestWorld;

TEST_F(EngineUtilitiesTest, InvokeDelayedWaitsAtLeastOneFrameAndTheGivenGameTime) {
    auto& owner = Make().AddComponent<Owner>();
    int immediate = 0, delayed = 0;
    ComponentExtensions::InvokeDelayed(
        owner, [&] { ++immediate; }, 0);
    ComponentExtensions::InvokeDelayed(
        owner, [&] { ++delayed; }, 0.5f);
    EXPECT_EQ(immediate, 0) << "never at once";
    Frames(1);
    EXPECT_EQ(immediate, 1);
    // One frame plus 0.4 seconds has to stay short of the 0.5 second delay, and the next 0.2
    // seconds go past it. This relies on a test frame being shorter than 0.1 seconds.
    Seconds(0.4);
    EXPECT_EQ(delayed, 0);
    Seconds(0.2);
    EXPECT_EQ(delayed, 1);
    Seconds(1);
    EXPECT_EQ(immediate + delayed, 2) << "each action runs once";
}

TEST_F(EngineUtilitiesTest, InvokeDelayedDiesWithItsOwnersObject) {
    auto& deactivated = Make("Deactivated").AddComponent<Owner>();
    auto& destroyed = Make("Destroyed").AddComponent<Owner>();
    // The counter is shared with the callbacks, so it stays valid for as long as the engine keeps
    // one of them.
    auto calls = std::make_shared<int>(0);
    ComponentExtensions::InvokeDelayed(
        deactivated, [calls] { ++*calls; }, 0.1f);
    ComponentExtensions::InvokeDelayed(
        destroyed, [calls] { ++*calls; }, 0.1f);
    deactivated.GetSceneObject().SetActive(false);
    platform::Engine::Destroy(destroyed.GetSceneObject());
    Seconds(0.5);
    // Activating the object again must not revive the dropped action, so the test waits once more
    // for well over its 0.1 second delay.
    deactivated.GetSceneObject().SetActive(true);
    Seconds(0.5);
    EXPECT_EQ(*calls, 0);

    // Disabling only the component keeps its routines going.
    deactivated.SetEnabled(false);
    ComponentExtensions::InvokeDelayed(
        deactivated, [calls] { ++*calls; }, 0);
    Frames(1);
    EXPECT_EQ(*calls, 1);
}

TEST_F(EngineUtilitiesTest, ClearChildrenDestroysEveryChildAtTheEndOfTheFrame) {
    platform::SceneObject& parent = Make("Parent");
    for (const char* name : {"A", "B", "C"}) Make(name, &parent.GetTransform());
    // The grandchild hangs under "A", the first child, and shows that clearing the direct children
    // removes what lies below them too.
    Make("Grandchild", parent.GetTransform().GetChild(0));
    TransformExtensions::ClearChildren(parent.GetTransform());
    // The children are still counted until the frame ends, so code that needs an empty parent has
    // to wait for the next frame.
    EXPECT_EQ(parent.GetTransform().ChildCount(), 3u);
    Frames(1);
    EXPECT_EQ(parent.GetTransform().ChildCount(), 0u);
    EXPECT_EQ(engine.FindObject("Grandchild"), nullptr);
    EXPECT_NE(engine.FindObject("Parent"), nullptr);
}

// A text passed as a function is built only for an entry the log writes, and reads like any other,
// its object named in brackets.
TEST_F(EngineUtilitiesTest, TheLoggerBuildsATextOnlyForAnEntryItWrites) {
    platform::SceneObject& car = Make("Car");
    testing_support::LogCapture log;
    // The log level is shared by the whole process, so it is saved here and put back before the
    // final check, which keeps later tests unaffected.
    const platform::log::Level level = platform::log::GetLevel();
    int built = 0;
    // Each call numbers its text, so the captured log also shows which call built it and that none
    // was built twice for one entry.
    auto text = [&built] {
        ++built;
        return std::string("body state ") + std::to_string(built);
    };
    platform::log::SetLevel(platform::log::Level::Warn);
    KelvoLogger::Message(text, &car);
    EXPECT_EQ(built, 0) << "messages are not shown at the warning level";
    KelvoLogger::Warning(text, &car);
    KelvoLogger::Error(text);
    EXPECT_EQ(built, 2);
    platform::log::SetLevel(platform::log::Level::Info);
    KelvoLogger::Message(text, &car);
    KelvoLogger::Message("plain text", &car);
    platform::log::SetLevel(level);
    // The message sent at the Warn level left no gap in the numbers, because its text was never
    // built. "body state 2" has no brackets since that error was logged without an object.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"body state 1 [Car]", "body state 2",
                                                     "body state 3 [Car]", "plain text [Car]"}));
}

}  // namespace
