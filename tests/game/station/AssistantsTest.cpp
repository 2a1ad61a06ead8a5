// The hired staff on a real navigation surface with real zones: the broken-shield taker fetches the
// policemen's shields at the giving counter and drops them at an exchange table, the restored-shield
// provider brings the repaired ones to the receiving counter, where a hired cashier lets the line be
// served. Assistants without a place to go wait where they are.
#include <glm/geometric.hpp>
#include <map>

#include "StationScene.h"
#include "StationTestSupport.h"
#include "game/station/AssistantManager.h"
#include "game/station/Assistants.h"
#include "game/station/ExchangeTable.h"
#include "game/station/Policeman.h"
#include "game/station/ShieldQueues.h"
#include "platform/math/Random.h"

namespace station_test {
namespace {

class AssistantsTest : public StationWorld {
protected:
    int Count(const std::string& stack) { return On<ShieldObjectStack>(stack)->ObjectCount(); }
    Vec3 At(const std::string& name) { return Object(name).GetTransform().Position(); }
    // Compares positions on the ground plane only: both heights are set to 0, so a difference in y
    // never counts. The distance must be strictly below the tolerance.
    bool Near(const std::string& name, Vec3 spot, float within = 0.6f) {
        const Vec3 p = At(name);
        return glm::distance(Vec3(p.x, 0, p.z), Vec3(spot.x, 0, spot.z)) < within;
    }
    // Draws the shields from the shared pool and puts them straight on the stack, with no
    // policeman or table involved. Calling it again adds to what is held: two loads of 1 leave 2.
    void Load(const std::string& stack, int count) {
        std::vector<ShieldObject*> shields;
        for (int i = 0; i < count; ++i) shields.push_back(ShieldObjectPool::GetPool()->GetObject());
        On<ShieldObjectStack>(stack)->InitializeWithObjects(shields);
    }
};

// Follows shields through the whole chain, each wait starting where the previous one ended. The
// waits are ASSERTs because a later stage means nothing if an earlier one never happened.
TEST_F(AssistantsTest, TheAssistantsRunTheStationFromGivingCounterToPayment) {
    BuildScene(Station());
    ASSERT_TRUE(On<Cashier>("HiredCashier")->ReceiverQueue());

    ASSERT_TRUE(FramesUntil([&] { return Count("Taker") > 0; }, 15))
        << "the taker stood in the serving zone and a policeman handed over his shield";
    EXPECT_TRUE(Near("Taker", Vec3(3, 0, -2)));
    EXPECT_FALSE(On<ShieldObjectStack>("Taker")->ObjectAt(0)->IsRestored());
    EXPECT_EQ(Count("Provider"), 0);
    EXPECT_TRUE(Near("Provider", Vec3(8, 0, 6))) << "the provider waits at the table's pick-up spot";

    ASSERT_TRUE(FramesUntil([&] { return Count("Table/In") > 0; }, 10)) << "dropped at the table";
    // The wider tolerance allows for the moment of the check: the wait ends as soon as the first
    // shield is on the table, when the taker may still be short of its spot.
    EXPECT_TRUE(Near("Taker", Vec3(3, 0, 6), 1.8f));
    ASSERT_TRUE(FramesUntil([&] { return Count("Taker") == 0; }, 5));

    ASSERT_TRUE(FramesUntil([&] { return Count("Provider") > 0; }, 10)) << "a repaired shield";
    EXPECT_TRUE(On<ShieldObjectStack>("Provider")->ObjectAt(0)->IsRestored());
    EXPECT_TRUE(Near("Provider", Vec3(8, 0, 6), 1.8f));

    // The scene's roots are searched again on every check, so no pointer to a policeman is held
    // between frames.
    ASSERT_TRUE(FramesUntil(
        [&] {
            for (platform::SceneObject* root : engine.ActiveScene().Roots())
                if (auto* p = root->GetComponent<Policeman>(); p && p->IsLeaving()) return true;
            return false;
        },
        40))
        << "brought to the counter and handed to a policeman, who paid and left";
    EXPECT_GT(On<MoneyStack>("Till")->ObjectCount(), 0);

    // Both keep shuttling: the second policeman's shield goes round too.
    ASSERT_TRUE(FramesUntil([&] { return On<MoneyStack>("Till")->ObjectCount() >= 10; }, 60))
        << "the second policeman was served as well";
}

// Begins with both destinations inactive and switches them on one by one, so each assistant is
// seen first standing still and then setting off. The taker needs a pick table and later an
// exchange table; the provider needs only the latter.
TEST_F(AssistantsTest, WithoutAPlaceOfTheKindAnAssistantWaitsWhereItIsUntilOneIsSwitchedOn) {
    BuildScene(Floor() + R"({"name": "PickSpot", "active": false, "position": [6, 0, 0],
            "components": [{"type": "PickTable", "PickPoint": {"ref": "PickSpot"}}]},)" +
               Table("Table", "[0, 0, 8]", "[8, 0, 8]", false) + Assistant("Taker", "[-4, 0, 0]", true) +
               "," + Assistant("Provider", "[4, 0, -6]", false));
    Seconds(2);
    // The tolerance is tight here because the claim is that the assistant has not moved at all.
    EXPECT_TRUE(Near("Taker", Vec3(-4, 0, 0), 0.05f)) << "no pick table: it stays";
    EXPECT_TRUE(Near("Provider", Vec3(4, 0, -6), 0.05f)) << "no exchange table: it stays";

    Object("PickSpot").SetActive(true);
    ASSERT_TRUE(FramesUntil([&] { return Near("Taker", Vec3(6, 0, 0), 0.2f); }, 5));
    Load("Taker", 1);  // as if served
    Seconds(2);
    EXPECT_TRUE(Near("Taker", Vec3(6, 0, 0), 0.2f)) << "loaded, but no table to take it to";

    // The table is bought: the taker takes its shield there, the provider waits at the pick-up spot.
    Object("Table").SetActive(true);
    ASSERT_TRUE(FramesUntil([&] { return Count("Table/In") == 1; }, 8));
    EXPECT_TRUE(Near("Taker", Vec3(0, 0, 8), 1.8f));
    ASSERT_TRUE(FramesUntil([&] { return Near("Provider", Vec3(8, 0, 8), 0.2f); }, 8));
}

// Timeline from the first shield: the second arrives at 0.25 s, the taker is still there at 0.4 s
// and gone by 0.7 s. A pause restarted by the second shield would last until 0.75 s and fail the
// last check, so the pause counts from the first.
TEST_F(AssistantsTest, ATakerLeavesHalfASecondAfterItsFirstShieldWithWhatItHoldsByThen) {
    BuildScene(Floor() + R"({"name": "PickSpot", "position": [0, 0, 0],
            "components": [{"type": "PickTable", "PickPoint": {"ref": "PickSpot"}}]},)" +
               Table("Table", "[0, 0, 8]", "[8, 0, 8]") + Assistant("Taker", "[0, 0, 0]", true));
    Seconds(1);
    // The taker must already be standing at the pick spot, otherwise the pause could not be timed
    // from the load.
    ASSERT_TRUE(Near("Taker", Vec3(0, 0, 0), 0.1f));
    Load("Taker", 1);
    Seconds(0.25);
    Load("Taker", 1);  // a second one arrives during the pause
    Seconds(0.15);
    EXPECT_TRUE(Near("Taker", Vec3(0, 0, 0), 0.1f)) << "still pausing at 0.4 s";
    Seconds(0.3);
    EXPECT_FALSE(Near("Taker", Vec3(0, 0, 0), 0.1f)) << "on its way at 0.7 s";
    EXPECT_EQ(Count("Taker"), 2);
    ASSERT_TRUE(FramesUntil([&] { return Count("Taker") == 0; }, 8)) << "both dropped at the table";
    ASSERT_TRUE(FramesUntil([&] { return Count("Table/Out") == 2; }, 3)) << "and repaired there";
    ASSERT_TRUE(FramesUntil([&] { return Near("Taker", Vec3(0, 0, 0), 0.2f); }, 8)) << "and back";
}

TEST_F(AssistantsTest, EachTripChoosesAnyRegisteredTableAndASwitchedOffOneNoMore) {
    platform::Random::InitState(99);
    BuildScene(Floor() + R"({"name": "PickSpot", "position": [0, 0, 0],
            "components": [{"type": "PickTable", "PickPoint": {"ref": "PickSpot"}}]},)" +
               Table("Left", "[-4, 0, 8]", "[-8, 0, 14]") + Table("Right", "[4, 0, 8]", "[8, 0, 14]") +
               Assistant("Taker", "[0, 0, 0]", true));
    // One trip: a shield at the pick spot, then the table whose drop zone emptied the taker.
    auto trip = [&]() -> std::string {
        // EXPECT is used because an ASSERT needs a function returning void, and this lambda
        // returns a string. A timeout is recorded and the trip still reports a name.
        EXPECT_TRUE(FramesUntil([&] { return Near("Taker", Vec3(0, 0, 0), 0.2f); }, 10));
        Load("Taker", 1);
        EXPECT_TRUE(FramesUntil([&] { return Count("Taker") == 0; }, 10));
        // The tables stand 8 apart and the radius is 1.8, so at most one of the two tests can
        // hold; "?" means the taker was emptied near neither.
        if (Near("Taker", Vec3(-4, 0, 8), 1.8f)) return "Left";
        if (Near("Taker", Vec3(4, 0, 8), 1.8f)) return "Right";
        return "?";
    };
    std::map<std::string, int> trips;
    for (int i = 0; i < 12; ++i) ++trips[trip()];
    EXPECT_GT(trips["Left"], 0);
    EXPECT_GT(trips["Right"], 0);
    // Indexing a missing key inserts it with 0, so this holds when no trip ended as "?".
    EXPECT_EQ(trips["?"], 0);

    // Switched off between trips, while the taker is empty. If Right were still drawn evenly, six
    // trips to Left in a row would happen only once in 64.
    Object("Right").SetActive(false);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(trip(), "Left");
}

TEST_F(AssistantsTest, AnAssistantSwitchedOffAndOnAgainGoesBackToWork) {
    BuildScene(Floor() + R"({"name": "PickSpot", "position": [5, 0, 0],
            "components": [{"type": "PickTable", "PickPoint": {"ref": "PickSpot"}}]},)" +
               Table("Table", "[0, 0, 8]", "[8, 0, 8]") + Assistant("Taker", "[0, 0, 0]", true));
    // The taker starts at the origin and the pick spot is 5 away, so arriving shows the routine
    // was running before it is interrupted.
    ASSERT_TRUE(FramesUntil([&] { return Near("Taker", Vec3(5, 0, 0), 0.2f); }, 5));
    Object("Taker").SetActive(false);
    Load("Taker", 1);
    Seconds(2);
    // In and Out are added so that a shield would be noticed whether or not the table had already
    // repaired it.
    EXPECT_EQ(Count("Table/In") + Count("Table/Out"), 0);
    Object("Taker").SetActive(true);
    // The shield was loaded while the taker was off, so the restarted routine has to deal with a
    // stack that is already filled.
    ASSERT_TRUE(FramesUntil([&] { return Count("Taker") == 0; }, 8)) << "the routine started again";
    EXPECT_TRUE(Near("Taker", Vec3(0, 0, 8), 1.8f));
}

}  // namespace
}  // namespace station_test
