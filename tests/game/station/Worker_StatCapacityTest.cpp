// The carry capacity read from its stat: both carriers on the officer's stack and his full indicator
// follow the stat at start and on every change, counted as stats are (halves to the even neighbour).
#include "StationTestSupport.h"
#include "game/movement/player/Player.h"
#include "game/progression/Stat.h"
#include "game/station/ShieldCarriers.h"
#include "game/station/Worker_StatCapacity.h"

namespace station_test {
namespace {

// All three capacities in the data are 1, a value the tests never set on the stat, so any other
// reading must have come from it. Both collectors and the player refer to one stack, and the
// indicator "Max" starts inactive.
const char* kOfficer = R"(
    {"name": "Officer", "position": [100, 0, 100], "components": [
        {"type": "ShieldObjectStack"},
        {"type": "Worker_BrokenShieldCollector", "_capacity": 1, "_shieldStack": {"ref": "Officer", "component": "ShieldObjectStack"}},
        {"type": "Worker_RestoredShieldCollector", "_capacity": 1, "_receiveStack": {"ref": "Officer", "component": "ShieldObjectStack"}},
        {"type": "Player", "_capacity": 1, "_shieldStack": {"ref": "Officer", "component": "ShieldObjectStack"},
         "_maxFeedback": {"ref": "Officer/Max"}},
        {"type": "Worker_StatCapacity",
         "_capacity": {"useValue": false, "assetReference": {"asset": "CarryCapacity"}, "_assetReference": {"asset": "CarryCapacity"}},
         "_brokenShieldCollector": {"ref": "Officer"}, "_restoredShieldCollector": {"ref": "Officer"},
         "_player": {"ref": "Officer"}}],
     "children": [{"name": "Max", "active": false}]})";

class Worker_StatCapacityTest : public StationWorld {
protected:
    void SetUp() override {
        StationWorld::SetUp();
        stat = platform::AssetDatabase::Instance().Find<StatSystem::Stat>("CarryCapacity");
        ASSERT_TRUE(stat);
        // Set before the scene is built, so that the start already finds 4. It also clears what an
        // earlier test left in the shared asset, such as 10.
        stat->SetValue(4);
        BuildScene(kOfficer);
        Frames(1);
    }
    // The capacity each reader holds now, checked to agree.
    int Capacity() {
        // Mismatches are reported as expectations, so the call still returns the broken
        // collector's number to the caller's own check.
        const int broken = On<Worker_BrokenShieldCollector>("Officer")->Capacity();
        EXPECT_EQ(On<Worker_RestoredShieldCollector>("Officer")->Capacity(), broken);
        EXPECT_EQ(On<Player>("Officer")->Capacity(), broken);
        return broken;
    }
    void Carry(int count) {
        std::vector<ShieldObject*> shields;
        for (int i = 0; i < count; ++i) shields.push_back(ShieldObjectPool::GetPool()->GetObject());
        // One call loads the stack that the collectors and the player share, so all three see the
        // same load.
        On<ShieldObjectStack>("Officer")->InitializeWithObjects(shields);
    }
    StatSystem::Stat* stat = nullptr;
};

TEST_F(Worker_StatCapacityTest, EveryCarrierTakesTheStatAtStartAndFollowsItsChanges) {
    EXPECT_EQ(Capacity(), 4) << "the data's own capacities are replaced at start";
    struct Case {
        float value;
        int expected;
    };
    // The half cases go both ways, 6.5 down to 6 and 7.5 up to 8, which rounding halves up would
    // fail. A negative value ends at 0, and the 10 after it shows that the readers recover from
    // zero.
    for (const Case c :
         {Case{6, 6}, Case{6.5f, 6}, Case{7.5f, 8}, Case{7.4f, 7}, Case{-2, 0}, Case{10, 10}}) {
        SCOPED_TRACE(c.value);
        stat->SetValue(c.value);
        // No frame runs after SetValue, so the new capacity has to arrive within that call.
        EXPECT_EQ(Capacity(), c.expected);
    }
}

TEST_F(Worker_StatCapacityTest, ARaisedCapacityMakesRoomAndClearsTheFullIndicatorAtOnce) {
    Carry(4);
    // Called by hand to switch the indicator on first. It starts inactive, so without this the
    // final check would pass with nothing having been cleared.
    On<Player>("Officer")->CheckFullStatus(nullptr);
    auto* broken = On<Worker_BrokenShieldCollector>("Officer");
    ASSERT_FALSE(broken->HasSpaceOnStack());
    ASSERT_TRUE(Object("Officer/Max").ActiveSelf()) << "full at 4 of 4";

    // Neither a frame nor another CheckFullStatus follows: the stat change itself has to refresh
    // the indicator.
    stat->SetValue(6);
    EXPECT_TRUE(broken->HasSpaceOnStack());
    EXPECT_TRUE(On<Worker_RestoredShieldCollector>("Officer")->HasSpaceOnStack());
    EXPECT_FALSE(Object("Officer/Max").ActiveSelf()) << "4 of 6 is not full";
}

TEST_F(Worker_StatCapacityTest, AChangeWhileSwitchedOffIsCaughtUpWhenSwitchedOn) {
    auto* reader = On<Worker_StatCapacity>("Officer");
    reader->SetEnabled(false);
    stat->SetValue(8);
    EXPECT_EQ(Capacity(), 4) << "not listening while off";
    // The change to 8 was announced while nobody listened, so enabling has to read the stat's
    // present value as well as listen again.
    reader->SetEnabled(true);
    EXPECT_EQ(Capacity(), 8);
    stat->SetValue(10);
    EXPECT_EQ(Capacity(), 10) << "and listening again";
}

}  // namespace
}  // namespace station_test
