// Idle pay for the time away: credited from the staff's measured rate, capped, shown until tapped,
// kept in the save until then, and counted as money earned once collected.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../persistence/PersistenceTestSupport.h"
#include "game/economy/Resource.h"
#include "game/foundation/GameplayCounters.h"
#include "game/foundation/GameplayEvents.h"
#include "game/persistence/UnlockableObject.h"
#include "game/station/AwayCredit.h"
#include "game/station/StationTypes.h"

namespace {

int64_t fixedNow = 0;
int64_t FixedClock() {
    return fixedNow;
}
constexpr int64_t kLaunch = 1'700'000'000;

class AwayCreditTest : public persistence_test::SaveWorld {
protected:
    void SetUp() override {
        SaveWorld::SetUp();
        RegisterStationTypes(platform::TypeRegistry::Instance());
        LoadAssets(R"({"assets": [{"type": "Resource", "name": "Money", "_id": "money"}]})");
        fixedNow = kLaunch;
        AwayCredit::SetClock(&FixedClock);
        Launch();
    }
    void TearDown() override {
        AwayCredit::SetClock(nullptr);
        SaveWorld::TearDown();
    }

    static std::string Objects() {
        return R"({"name": "Records", "components": [{"type": "SceneObjectsDataLoader"}]},
                  {"name": "Hire", "components": [{"type": "UnlockableObject", "_databaseId": "unlock_hire"}]},
                  {"name": "Credit", "components": [{"type": "AwayCredit", "_money": {"asset": "Money"},
                     "_panel": {"ref": "Credit/Panel"},
                     "_hires": [{"ref": "Hire", "component": "UnlockableObject"}]}],
                   "children": [{"name": "Panel", "active": false}]})";
    }
    void Launch() { StartSaveSystem(true, 1.0f, "[]", Objects()); }
    // The game quits (saving as it goes to the background) and is launched again `away` seconds later.
    void QuitAndRelaunch(int64_t away) {
        engine.SendApplicationPause(true);
        fixedNow += away;
        Relaunch(true, 1.0f, "[]", Objects());
    }

    // A new game: no save, the clock back at the first launch.
    void Fresh() {
        platform::AsyncFileWriter::Shared().Shutdown();
        auto roots = engine.ActiveScene().Roots();
        for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
        platform::AsyncFileWriter::Shared().Shutdown();
        SaveManager::ClearSaveData();
        Money().InitializeValue();
        fixedNow = kLaunch;
        Launch();
    }

    template <class T>
    T& Find() {
        std::vector<T*> found;
        engine.FindAll(found, true);
        EXPECT_EQ(found.size(), 1u);
        return *found.at(0);
    }
    AwayCredit& Credit() { return Find<AwayCredit>(); }
    Resource& Money() { return Asset<Resource>("Money"); }
    bool PanelShown() { return Credit().GetTransform().Find("Panel")->GetSceneObject().ActiveSelf(); }
    void Hire() { Find<UnlockableObject>().Unlock(); }

    // Thirty seconds of play in which the staff earn 120 (4 a second) and the officer earns on his own.
    void StaffEarnFourASecond() {
        auto& events = GameplayEvents::Get();
        for (int second = 0; second < 30; ++second) {
            events.OnStaffEarned.Invoke(4);
            events.OnNotePaidOut.Invoke();  // the officer's own work: not the staff's
            Play(1.0);
        }
    }
};

TEST_F(AwayCreditTest, TheTimeAwayIsPaidAtTheStaffsRateWithinTheRules) {
    struct Case {
        const char* name;
        bool hired;
        int64_t away;
        int expected;
    } cases[] = {
        {"back after 30 s: nothing", true, 30, 0},
        {"back after 10 min: rate x 10 min", true, 600, 4 * 600},
        {"back after 5 h: capped at 2 h", true, 5 * 3600, 4 * 7200},
        {"nobody hired: nothing", false, 600, 0},
        {"the clock went backwards: nothing", true, -600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.hired) Hire();
        StaffEarnFourASecond();
        QuitAndRelaunch(c.away);
        // The frames of the launch itself are play too: a hair more than 30 s were measured.
        EXPECT_NEAR(Credit().Pending(), c.expected, 1 + c.expected * 0.002);
        EXPECT_EQ(PanelShown(), c.expected > 0);
        EXPECT_EQ(Money().Amount(), 0) << "the money arrives only with the tap";
    }
}

TEST_F(AwayCreditTest, OnlyTheStaffsEarningsMakeTheRate) {
    Hire();
    auto& events = GameplayEvents::Get();
    for (int second = 0; second < 60; ++second) {
        events.OnNotePaidOut.Invoke();
        events.OnNotePickedUp.Invoke();
        Money().SetAmount(Money().Amount() + 10);  // the officer picks up what he earned himself
        Play(1.0);
    }
    QuitAndRelaunch(600);
    EXPECT_EQ(Credit().Pending(), 0);
    EXPECT_FALSE(PanelShown());
}

TEST_F(AwayCreditTest, APendingCreditSurvivesAQuitAndIsCountedAsEarnedWhenCollected) {
    Hire();
    StaffEarnFourASecond();
    QuitAndRelaunch(600);
    const int pending = Credit().Pending();
    ASSERT_GT(pending, 0);

    // Quit before the tap, back at once: the same credit waits, not doubled and not lost.
    QuitAndRelaunch(5);
    EXPECT_EQ(Credit().Pending(), pending);
    EXPECT_TRUE(PanelShown());

    const long long before = Money().Amount();
    Credit().Collect();
    EXPECT_EQ(Money().Amount(), before + pending);
    EXPECT_EQ(Credit().Pending(), 0);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(engine.GetSystem<GameplayCounters>().moneyFromAway, pending);
    EXPECT_EQ(Money().Gained() - Money().Spent(), Money().Amount() - Money().InitialAmount());
    Credit().Collect();  // a second tap pays nothing more
    EXPECT_EQ(Money().Amount(), before + pending);

    QuitAndRelaunch(5);
    EXPECT_EQ(Credit().Pending(), 0) << "collected is saved as collected";
}

TEST_F(AwayCreditTest, AResumeAfterAMinuteAwayIsCreditedToo) {
    Hire();
    StaffEarnFourASecond();
    engine.SendApplicationPause(true);
    fixedNow += 90;
    Play(2.0);  // frames and saves while in the background are no play
    engine.SendApplicationPause(false);
    EXPECT_NEAR(Credit().Pending(), 4 * 90, 1);
    EXPECT_TRUE(PanelShown());

    engine.SendApplicationPause(true);
    fixedNow += 20;
    engine.SendApplicationPause(false);
    EXPECT_NEAR(Credit().Pending(), 4 * 90, 1) << "twenty seconds away earn nothing";
}

}  // namespace
