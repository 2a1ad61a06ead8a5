// Progress zones filled by standing in them (real contacts), the activator and the level label.
#include "ZonesTestSupport.h"
#include "game/zones/BuildingLevelUnlockSetter.h"
#include "game/zones/ObjectActivator.h"
#include "game/zones/ProgressTrigger.h"
#include "platform/core/Time.h"
#include "platform/render/TextLabel.h"

namespace zones_test {
namespace {

// Each test builds a zone, moves walkers in and out of it and compares what the zone reported with
// the lists kept here. Zone sets up the volume and hands it to Watch, which turns the begin,
// complete and cancel events into text with a time stamp and keeps the progress values in a list
// of their own. Nothing is recorded unless frames run or a test calls the zone directly, so the
// order of Put, Seconds and Leave decides what the lists hold. The last two tests need no zone and
// use just the world to check the activator and the label.
class ProgressTriggerTest : public ZonesWorld {
protected:
    // A zone that counts every object on layer 0.
    ProgressTrigger& Zone(float delay, float perSecond, bool resetOnComplete = false) {
        // The volume is switched off while it is set up, so the trigger becomes active with its
        // filter type already chosen. Adding the components to an active object would let them
        // start with their defaults.
        platform::SceneObject& volume = Volume("CarZone", Vec3(0), Vec3(4, 2, 4));
        volume.SetActive(false);
        volume.AddComponent<SimpleTrigger>().SetTriggerType(SimpleTrigger::TriggerType::Layer);
        auto& zone = volume.AddComponent<ProgressTrigger>();
        zone.SetDelay(delay);
        zone.SetProgressPerSecond(perSecond);
        zone.SetResetOnComplete(resetOnComplete);
        volume.SetActive(true);
        Watch(zone);
        return zone;
    }
    void Watch(ProgressTrigger& zone) {
        zone.OnProgressBegin.Subscribe(this, this, [this] { Add("begin"); });
        zone.OnProgressComplete.Subscribe(this, this, [this] { Add("complete"); });
        zone.OnProgressChange.Subscribe(this, this, [this](float p) { changes.push_back(p); });
        zone.OnProgressCancel.Subscribe(this, this, [this](float p) { Add("cancel " + Round(p)); });
    }
    void Add(const std::string& what) {
        events.push_back(what);
        times.push_back(platform::Time::GameTime());
    }
    // Whole percent keeps float noise out of the compared text: 0.4 gives "40", and anything from
    // 0.995 up gives "100".
    static std::string Round(float p) { return std::to_string(static_cast<int>(std::lround(p * 100))); }
    // The events without the per-frame changes.
    std::vector<std::string> events;
    // Runs parallel to events: times[i] is the game time at which events[i] was raised.
    std::vector<float> times;
    std::vector<float> changes;
};

TEST_F(ProgressTriggerTest, AfterTheDelayTheZoneFillsAtItsRateAndCompletesOnce) {
    // At 0.5 per second a full zone takes 2 s, so with the 0.5 s delay completion is due 2.5 s
    // after the enter.
    ProgressTrigger& zone = Zone(0.5f, 0.5f);
    platform::SceneObject& officer = Walker("Officer");
    Frames(1);
    Put(officer, Vec3(0));
    const float entered = platform::Time::GameTime();
    Seconds(0.45);
    EXPECT_TRUE(events.empty()) << "still waiting";
    Seconds(3);
    ASSERT_EQ(events, (std::vector<std::string>{"begin", "complete"}));
    EXPECT_NEAR(times[0] - entered, 0.5f, 0.02f);
    EXPECT_NEAR(times[1] - entered, 2.5f, 0.03f);
    EXPECT_FLOAT_EQ(zone.Progress(), 1);
    ASSERT_FALSE(changes.empty());
    EXPECT_GT(changes.front(), 0);
    EXPECT_FLOAT_EQ(changes.back(), 1) << "the crossing frame reports 1, then nothing more";
    const size_t changesAtOne = changes.size();
    Seconds(0.5);
    EXPECT_EQ(changes.size(), changesAtOne);

    // Completion does not end the stay: the exit still cancels with the value held until then, 100
    // percent, and reports a last change to 0.
    Leave(officer);
    EXPECT_EQ(events.back(), "cancel 100");
    EXPECT_FLOAT_EQ(changes.back(), 0);
    EXPECT_FALSE(zone.IsTriggered());
}

TEST_F(ProgressTriggerTest, LeavingDuringTheDelayRaisesNothing) {
    Zone(0.5f, 0.5f);
    platform::SceneObject& officer = Walker("Officer");
    Frames(1);
    Put(officer, Vec3(0));
    Seconds(0.2);
    Leave(officer);
    // The wait goes well past the 0.5 s delay, so a countdown that survived the exit would show up
    // here.
    Seconds(1);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(changes.empty());
}

TEST_F(ProgressTriggerTest, WithResetOnCompleteTheZoneStartsOverWhileOccupied) {
    // No delay and 2 per second fill the zone in 0.5 s, so 0.55 s leaves a few frames for the
    // reset and the second begin.
    Zone(0, 2, /*resetOnComplete=*/true);
    platform::SceneObject& officer = Walker("Officer");
    Frames(1);
    Put(officer, Vec3(0));
    Seconds(0.55);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0], "begin");
    EXPECT_EQ(events[1], "complete");
    // rfind with position 0 tests for the prefix alone; substr(7) below then skips "cancel " to
    // reach the number.
    EXPECT_EQ(events[2].rfind("cancel ", 0), 0u);
    EXPECT_LT(std::stoi(events[2].substr(7)), 100) << "the last value below 1 is lost";
    EXPECT_EQ(events[3], "begin") << "the next frame fills again, without a new delay";
}

TEST_F(ProgressTriggerTest, AnyExitResetsTheZoneUntilTheNextEnter) {
    ProgressTrigger& zone = Zone(0, 0.5f);
    platform::SceneObject& a = Walker("A");
    platform::SceneObject& b = Walker("B");
    Frames(1);
    // The zone is 4 wide, so both walkers fit inside it side by side.
    Put(a, Vec3(-1, 0, 0));
    Put(b, Vec3(1, 0, 0));
    Seconds(0.5);
    Leave(a);
    EXPECT_FLOAT_EQ(zone.Progress(), 0);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(zone.Progress(), 0) << "B is still inside, but the zone waits for a new enter";
    // B's contact has never ended, so it must go out and come back to raise a new enter.
    Leave(b);
    Put(b, Vec3(1, 0, 0));
    Seconds(0.5);
    EXPECT_GT(zone.Progress(), 0);
}

TEST_F(ProgressTriggerTest, ProgressSetFromCodeReportsButDoesNotFill) {
    ProgressTrigger& zone = Zone(0, 1);
    Frames(1);
    zone.SetProgress(0.4f);
    EXPECT_EQ(events, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(changes, (std::vector<float>{0.4f}));
    // If the zone filled by itself, half a second at 1 per second would bring it to 0.9.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(zone.Progress(), 0.4f) << "nobody is inside";
    zone.SetProgress(1);
    zone.SetProgress(1);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "complete"})) << "the second time raises nothing";
    EXPECT_EQ(changes, (std::vector<float>{0.4f, 1}));
}

TEST_F(ProgressTriggerTest, TheActivatorSwitchesItsObjectsAfterItsDelay) {
    platform::SceneObject& table = Make("Table");
    platform::SceneObject& sign = Make("Sign");
    // The table starts off to show the activation, while the sign starts on and shows only the
    // switching off.
    table.SetActive(false);
    auto& activator = Make("Unlock").AddComponent<ObjectActivator>();
    activator.Configure(0.5f, {&table, &sign});
    Frames(1);
    activator.ActivateDelayed();
    // The checks at 0.4 s and 0.6 s lie on both sides of the 0.5 s delay.
    Seconds(0.4);
    EXPECT_FALSE(table.ActiveSelf());
    Seconds(0.2);
    EXPECT_TRUE(table.ActiveSelf());
    activator.DeactivateObjects();
    EXPECT_FALSE(table.ActiveSelf());
    EXPECT_FALSE(sign.ActiveSelf());
}

TEST_F(ProgressTriggerTest, TheLevelLabelNamesTheLevelInYellowBold) {
    platform::SceneObject& building = Make("Building");
    auto& label = building.AddComponent<platform::TextLabel>();
    building.AddComponent<BuildingLevelUnlockSetter>().Configure(3, &label);
    Frames(1);
    EXPECT_EQ(label.Text(), "Reach <color=yellow><b>Level 3</b></color>");
}

}  // namespace
}  // namespace zones_test
