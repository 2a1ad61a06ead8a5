/*
 * Checks how value assets announce changes and how value references read, write and subscribe
 * through them. Each asset raises its event when a write differs from the stored value, and a
 * recorder hooked to that event collects what arrives. A reference answers from its own local
 * value or from an assigned asset, depending on its mode, and that mode also decides whether a
 * write is accepted and which event its listeners join. Events arrive during SetValue itself, so
 * the tests check results without stepping frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "game/foundation/KelvoLogger.h"
#include "game/foundation/ValueAsset.h"
#include "game/foundation/ValueReference.h"

using testing_support::LogCapture;
using platform::Vec3;

namespace {

template <class T>
struct Recorder {
    // Holds the received values in order of arrival, so a test can check both how many events came
    // and what they carried.
    std::vector<T> seen;
    void Add(platform::Event<T>& e) {
        // The recorder passes itself as both subscription arguments, so the same pair of pointers
        // is needed to unsubscribe it later. The lambda captures this, so a recorder must not be
        // moved or destroyed while it can still be called.
        e.Subscribe(this, this, [this](T v) { seen.push_back(v); });
    }
};

TEST(ValueAssetTest, OnlyARealChangeRaisesOneEventWithTheNewValue) {
    FloatAsset speed;
    Recorder<float> floats;
    floats.Add(speed.ValueChanged);
    speed.SetValue(0.0f);
    EXPECT_TRUE(floats.seen.empty()) << "the configured value again is no change";
    speed.SetValue(2.5f);
    speed.SetValue(2.5f);
    EXPECT_EQ(floats.seen, std::vector<float>{2.5f});
    EXPECT_EQ(speed.Value(), 2.5f);

    // Vectors compare component-wise, strings and curves by content.
    Vector3Asset offset;
    Recorder<Vec3> vectors;
    vectors.Add(offset.ValueChanged);
    offset.SetValue(Vec3(0, 0, 1));
    offset.SetValue(Vec3(0, 0, 1));
    // Differs from the stored vector by 0.001 in y alone, which is enough to count as a change:
    // three writes, two events.
    offset.SetValue(Vec3(0, 0.001f, 1));
    EXPECT_EQ(vectors.seen.size(), 2u);

    StringAsset label;
    Recorder<std::string> strings;
    strings.Add(label.ValueChanged);
    std::string text = "Level";
    label.SetValue(text);
    // Builds the text at run time, so an equal result comes from comparing characters and not from
    // sharing a buffer.
    label.SetValue(std::string("Lev") + "el");
    EXPECT_EQ(strings.seen, std::vector<std::string>{"Level"});

    AnimationCurveAsset curve;
    int curveChanges = 0;
    curve.ValueChanged.Subscribe(&curve, &curveChanges, [&](platform::AnimationCurve) { ++curveChanges; });
    curve.SetValue(platform::AnimationCurve::Linear(0, 0, 1, 1));
    curve.SetValue(platform::AnimationCurve::Linear(0, 0, 1, 1));
    curve.SetValue(platform::AnimationCurve::Linear(0, 0, 1, 2));
    EXPECT_EQ(curveChanges, 2);
}

TEST(ValueReferenceTest, ReadsLocalOrAssetValueByMode) {
    IntAsset asset;
    asset.SetValue(40);

    IntReference local = 7;
    EXPECT_EQ(static_cast<int>(local), 7);

    IntReference localWithAsset = 7;
    localWithAsset.assetReference.Reset(&asset);
    // The asset holds 40 but useValue is untouched, so the read still gives the local 7.
    localWithAsset._assetReference.Reset(&asset);
    EXPECT_EQ(localWithAsset.Value(), 7) << "useValue wins over an assigned asset";

    IntReference assetMode = 7;
    assetMode.UseAsset(&asset);
    EXPECT_EQ(assetMode.Value(), 40);
    // The reference keeps no copy of the asset's value: the next read gives 41 without another
    // UseAsset.
    asset.SetValue(41);
    int read = assetMode;
    EXPECT_EQ(read, 41);

    IntReference assetModeWithoutAsset = 7;
    assetModeWithoutAsset.useValue = false;
    EXPECT_EQ(assetModeWithoutAsset.Value(), 7) << "a missing asset falls back to the local value";
}

TEST(ValueReferenceTest, WritingInAssetModeChangesNothingAndWarnsEachTime) {
    if (!kKelvoLoggingEnabled) GTEST_SKIP() << "built without LOGGING_ENABLED";
    LogCapture log;
    FloatAsset asset;
    asset.SetValue(3.0f);
    FloatReference speed = 1.0f;
    speed.UseAsset(&asset);
    speed.SetValue(9.0f);
    // Repeating the refused write must warn again, which makes two warnings for two attempts.
    speed.SetValue(9.0f);
    EXPECT_EQ(asset.Value(), 3.0f);
    EXPECT_EQ(speed._value, 1.0f);
    EXPECT_EQ(log.Warnings("You are trying to modify asset reference value!"), 2);

    FloatReference local = 1.0f;
    local.SetValue(9.0f);
    EXPECT_EQ(local.Value(), 9.0f);
    EXPECT_EQ(log.Warnings(), 2) << "local writes are silent";
}

TEST(ValueReferenceTest, AssetModeListenersHearEveryChangeOfTheAsset) {
    FloatAsset stat;
    FloatReference a, b;
    a.UseAsset(&stat);
    b.UseAsset(&stat);
    Recorder<float> heard;
    heard.Add(a.ValueChanged());
    stat.SetValue(2.0f);  // changed by whoever owns the stat, not through a reference
    EXPECT_EQ(heard.seen, std::vector<float>{2.0f});
    // Comparing addresses shows that both references hand out one event object, not two that
    // forward to each other.
    EXPECT_EQ(&a.ValueChanged(), &b.ValueChanged()) << "both subscribe to the asset itself";

    a.ValueChanged().Unsubscribe(&heard, &heard);
    stat.SetValue(3.0f);
    EXPECT_EQ(heard.seen.size(), 1u);

    // Local mode keeps its own list, which a local write does not raise.
    FloatReference local = 1.0f;
    Recorder<float> localHeard;
    localHeard.Add(local.ValueChanged());
    local.SetValue(5.0f);
    EXPECT_TRUE(localHeard.seen.empty());
    // The earlier Unsubscribe removed the asset's one listener, and subscribing to the local
    // reference added none to it.
    EXPECT_FALSE(stat.ValueChanged.HasSubscribers());
}

}  // namespace
