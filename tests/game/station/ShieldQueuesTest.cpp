// Policemen and their two counters on a real navigation surface: the spawner keeps a fixed number
// waiting, the giving counter waits for a carrier with space, the receiving counter moves restored
// shields onto the counter and serves only with a cashier and a free shield, and each policeman pays
// his notes and walks out, to come in again as a later customer.
#include "StationScene.h"
#include "StationTestSupport.h"
#include "game/station/Policeman.h"
#include "game/station/ShieldQueues.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "support/LogCapture.h"

namespace station_test {
namespace {

// The counters (StationScene.h) with a cashier standing far off until moved.
std::string CountersScene(int spawnCount, float receiveInterval = 0.5f, int moneyMaxSize = 1000) {
    return Counters(spawnCount, receiveInterval, false, moneyMaxSize) + R"(
        {"name": "Cashier", "position": [100, 0, 100], "components": [
            {"type": "SphereCollider", "radius": 0.3}, {"type": "Worker_Cashier"}]})";
}

std::string Carrier(const std::string& name, int capacity, int priority = 0) {
    return CarrierObject(name, capacity, priority, 0.2f);
}

class ShieldQueuesTest : public StationWorld {
protected:
    int Count(const std::string& stack) { return On<ShieldObjectStack>(stack)->ObjectCount(); }
    void Restore(const std::string& stack) {
        for (const auto& s : On<ShieldObjectStack>(stack)->GetObjectList())
            s->SetState(ShieldObject::ShieldState::Restored);
    }
    // Those in the station; the ones who walked out wait switched off.
    int Policemen(bool includeSwitchedOff = false) {
        int n = 0;
        for (platform::SceneObject* root : engine.ActiveScene().Roots())
            n += root->GetComponent<Policeman>() && (includeSwitchedOff || root->ActiveSelf());
        return n;
    }
    bool AnyoneLeaving() {
        for (platform::SceneObject* root : engine.ActiveScene().Roots())
            if (auto* p = root->GetComponent<Policeman>(); p && root->ActiveSelf() && p->IsLeaving())
                return true;
        return false;
    }
    int Till() {
        int total = 0;
        for (const auto& note : On<MoneyStack>("Till")->GetObjectList()) total += note->Value();
        return total;
    }
};

TEST_F(ShieldQueuesTest, TheGivingCounterWaitsForACarrierWithSpaceNotForAFullOne) {
    BuildScene(CountersScene(2) + Carrier("Full", 0, 9) + Carrier("Helper", 2));
    auto* queue = On<Queue_ShieldGiver>("GiverQueue");
    Seconds(8);  // both have walked up; the first stands at the counter
    EXPECT_EQ(Policemen(), 2);
    ASSERT_TRUE(queue->CurrentActor());
    EXPECT_TRUE(queue->CurrentActor()->Shield()) << "nobody serves: he keeps his shield";

    Put("Full", Vec3(3, 0, -2.4f));
    EXPECT_TRUE(queue->IsPaused()) << "a full carrier does not open the counter";
    Seconds(2);
    EXPECT_TRUE(queue->CurrentActor()->Shield());

    Put("Helper", Vec3(3, 0, -1.6f));
    EXPECT_FALSE(queue->IsPaused());
    ASSERT_TRUE(FramesUntil([&] { return Count("Helper") == 2; }, 8)) << "both policemen served";
    EXPECT_EQ(Count("Full"), 0);
    EXPECT_FALSE(On<ShieldObjectStack>("Helper")->ObjectAt(0)->IsRestored());
    EXPECT_TRUE(queue->IsPaused()) << "the helper is full now";
}

TEST_F(ShieldQueuesTest, TheReceivingCounterServesWithACashierAndAFreeShieldAndEachPolicemanPays) {
    BuildScene(CountersScene(1) + Carrier("Officer", 5) + Carrier("Helper", 5));
    auto* receiver = On<Queue_ShieldReceiver>("ReceiverQueue");
    auto* spawner = On<Spawner_Policeman>("Spawner");
    Put("Officer", Vec3(3, 0, -2));
    ASSERT_TRUE(FramesUntil([&] { return Count("Officer") == 1; }, 10))
        << "the first policeman gave his shield";
    EXPECT_EQ(spawner->WaitingCount(), 1) << "he counts until he has a restored shield";
    Frames(60);
    EXPECT_EQ(Policemen(), 1) << "no second one while the first has not received";

    // The shield was repaired elsewhere; the officer brings it to the delivery zone.
    Restore("Officer");
    Put("Officer", Vec3(12, 0, -2));
    EXPECT_EQ(Count("Counter"), 1) << "the countdown ran out long ago: at once";
    Seconds(6);
    auto* head = receiver->CurrentActor();
    ASSERT_TRUE(head) << "he walked up to the counter";
    EXPECT_TRUE(receiver->IsPaused()) << "no cashier";
    EXPECT_EQ(Count("Counter"), 1);

    Put("Cashier", Vec3(12, 0, 2));
    EXPECT_EQ(Count("Counter"), 0) << "served in the frame the cashier arrives";
    EXPECT_TRUE(receiver->IsPaused()) << "the last free shield is gone";
    ShieldObject* taken = head->ReceivedShield();
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->IsRestored());
    // The payment: five notes of five, one every 0.1 s; a new policeman is spawned at once.
    EXPECT_EQ(On<MoneyStack>("Till")->ObjectCount(), 1);
    EXPECT_EQ(spawner->WaitingCount(), 0);
    Frames(1);
    EXPECT_EQ(spawner->WaitingCount(), 1) << "his place is filled in the next frame";
    Put("Cashier", Away());  // leaving now does not stop a payment under way
    auto* paying = head->GetSceneObject().GetComponent<Policeman>();
    // Five notes with 0.1 s after each, then the queue's delay of 0.1 s before he is told to leave
    // (each wait ends on the first frame boundary at or after its time).
    int frames = 2;  // since he took the shield
    while (!paying->IsLeaving() && frames < 120) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(On<MoneyStack>("Till")->ObjectCount(), 5);
    EXPECT_GE(frames, 36);
    EXPECT_LE(frames, 43);
    Seconds(1.0);
    EXPECT_EQ(Till(), 25);
    ASSERT_TRUE(FramesUntil([&] { return Policemen() == 1; }, 15)) << "he walked out and was switched off";
    EXPECT_EQ(spawner->PooledCount(), 1);

    // The next one gives his shield to a helper and lines up; a shield flying onto the counter does
    // not open it before it has landed.
    Put("Helper", Vec3(3, 0, -2));
    ASSERT_TRUE(
        FramesUntil([&] { return receiver->CurrentActor() && receiver->CurrentActor() != head; }, 20));
    Put("Cashier", Vec3(12, 0, 2));
    Seconds(6);
    EXPECT_TRUE(receiver->IsPaused()) << "nothing on the counter";
    ShieldObject* next = ShieldObjectPool::GetPool()->GetObject();
    next->SetState(ShieldObject::ShieldState::Restored);
    On<ShieldObjectStack>("Officer")->InitializeWithObjects({next});
    Frames(1);
    ASSERT_EQ(Count("Counter"), 1);
    EXPECT_TRUE(receiver->IsPaused()) << "still flying";
    ASSERT_TRUE(FramesUntil([&] { return Count("Counter") == 0; }, 0.5)) << "taken once it landed";
    EXPECT_EQ(receiver->CurrentActor()->ReceivedShield(), next);
}

TEST_F(ShieldQueuesTest, APolicemanWhoWalkedOutComesBackAsTheNextSpawnAndPlaysTheLoopAgain) {
    BuildScene(CountersScene(1, 0.1f) + Carrier("Officer", 1));
    auto* giving = On<Queue_ShieldGiver>("GiverQueue");
    auto* receiving = On<Queue_ShieldReceiver>("ReceiverQueue");
    auto* spawner = On<Spawner_Policeman>("Spawner");
    auto* shields = ShieldObjectPool::GetPool();
    Put("Cashier", Vec3(12, 0, 2));

    struct Visit {
        Policeman* policeman;
        std::vector<float> weightsOnArrival;
        int shieldPoolSize;
    };
    std::vector<Visit> visits;
    for (int visit = 0; visit < 5; ++visit) {
        SCOPED_TRACE(visit);
        Put("Officer", Vec3(3, 0, -2));
        ASSERT_TRUE(FramesUntil([&] { return Count("Officer") == 1; }, 20)) << "he gave his shield";
        EXPECT_FALSE(On<ShieldObjectStack>("Officer")->ObjectAt(0)->IsRestored());
        Policeman* giver = giving->CurrentActor()->GetSceneObject().GetComponent<Policeman>();
        EXPECT_FALSE(giver->ReceiverActor()->IsEnabled()) << "only the giving actor plays so far";
        auto* animator = giver->GetSceneObject().GetComponent<platform::Animator>();
        std::vector<float> weights;
        for (int layer = 0; layer < animator->LayerCount(); ++layer)
            weights.push_back(animator->GetLayerWeight(layer));

        // The one before is out of the door first, so this one's place goes to him.
        ASSERT_TRUE(FramesUntil([&] { return !AnyoneLeaving(); }, 20));
        Restore("Officer");
        Put("Officer", Vec3(12, 0, -2));
        ASSERT_TRUE(FramesUntil(
            [&] { return receiving->CurrentActor() && receiving->CurrentActor()->ReceivedShield(); }, 20))
            << "he took the restored shield";
        EXPECT_EQ(receiving->CurrentActor()->GetSceneObject().GetComponent<Policeman>(), giver);
        EXPECT_TRUE(receiving->CurrentActor()->ReceivedShield()->IsRestored());
        visits.push_back({giver, weights, shields->LargestSize()});
    }
    ASSERT_TRUE(FramesUntil([&] { return !visits.back().policeman->GetSceneObject().ActiveSelf(); }, 20))
        << "the last one walked out too";
    EXPECT_EQ(spawner->PooledCount(), 1) << "the other came in again for the next visit";
    EXPECT_EQ(Till(), 5 * 25) << "each visit paid in full";

    // The second was copied while the first still held his place; from then on they take turns.
    EXPECT_NE(visits[1].policeman, visits[0].policeman);
    for (size_t i = 2; i < visits.size(); ++i) {
        EXPECT_EQ(visits[i].policeman, visits[i - 2].policeman) << i;
        EXPECT_EQ(visits[i].weightsOnArrival, visits[0].weightsOnArrival) << i << ": as a fresh copy";
    }
    EXPECT_EQ(Policemen(true), 2) << "no copy beyond the two";
    EXPECT_EQ(visits.back().shieldPoolSize, visits[2].shieldPoolSize)
        << "the shields taken out come back to the pool";
}

// Every policeman comes in holding a broken shield from the pool, so a spawn count above what the
// pool may have sends in only as many as there are shields, and the pool says once that it is out.
TEST_F(ShieldQueuesTest, ASpawnCountAboveTheShieldPoolSendsInOnlyAsManyAsThereAreShields) {
    testing_support::LogCapture log;
    BuildScene(CountersScene(12, 0.5f), 3);
    Seconds(10);
    EXPECT_EQ(Policemen(true), 3);
    EXPECT_EQ(ShieldObjectPool::GetPool()->LargestSize(), 3);
    for (platform::SceneObject* root : engine.ActiveScene().Roots())
        if (auto* p = root->GetComponent<Policeman>()) {
            EXPECT_TRUE(p->GiverActor()->Shield()) << "none empty-handed";
        }
    EXPECT_EQ(log.Warnings("'ShieldPool' has all of its _maxSize 3 objects out"), 1);
}

// A policeman pays note by note from the money pool; with every note out he keeps the money and pays
// on as notes come back, so the till ends up with all of it.
TEST_F(ShieldQueuesTest, WithTheMoneyPoolOutAPolicemanWaitsAndStillPaysInFull) {
    BuildScene(CountersScene(1, 0.1f, 2) + Carrier("Officer", 1));
    auto* receiving = On<Queue_ShieldReceiver>("ReceiverQueue");
    Put("Cashier", Vec3(12, 0, 2));
    Put("Officer", Vec3(3, 0, -2));
    ASSERT_TRUE(FramesUntil([&] { return Count("Officer") == 1; }, 20)) << "he gave his shield";
    Restore("Officer");
    Put("Officer", Vec3(12, 0, -2));
    ASSERT_TRUE(FramesUntil(
        [&] { return receiving->CurrentActor() && receiving->CurrentActor()->ReceivedShield(); }, 20));
    auto* paying = receiving->CurrentActor()->GetSceneObject().GetComponent<Policeman>();
    auto* till = On<MoneyStack>("Till");
    int collected = 0, most = 0;
    for (int frame = 0; frame < 600 && !paying->IsLeaving(); ++frame) {
        Frames(1);
        most = std::max(most, till->ObjectCount());
        if (till->ObjectCount() < 2 || frame % 30 != 0) continue;
        // Now and then someone picks the till up and the notes go back to the pool.
        for (Demo_MoneyObject* note : till->GetEveryObject()) {
            collected += note->Value();
            note->ReturnToPool();
        }
    }
    EXPECT_EQ(most, 2) << "the pool's two notes";
    EXPECT_TRUE(paying->IsLeaving());
    EXPECT_EQ(collected + Till(), 25) << "five notes of five, none of them lost";
}

// Policemen walk the navigation crowd: a spawn count above what it holds is said once, and only as
// many as it holds are sent in, each one walking; none stands at the door off the crowd.
TEST_F(ShieldQueuesTest, ASpawnCountAboveTheNavigationCrowdIsSaidOnceAndOnlyThatManyComeIn) {
    testing_support::LogCapture log;
    BuildScene(CountersScene(8, 0.5f));
    auto* surface = On<platform::NavMeshSurface>("Surface");
    surface->maxAgents = 3;
    surface->BuildNavMesh();
    Seconds(10);
    EXPECT_EQ(Policemen(true), 3);
    for (platform::SceneObject* root : engine.ActiveScene().Roots())
        if (auto* agent = root->GetComponent<platform::NavMeshAgent>()) {
            EXPECT_TRUE(agent->IsOnNavMesh());
        }
    EXPECT_EQ(log.Warnings("with 3 of _spawnCount 8 policemen in"), 1);
    EXPECT_EQ(log.Warnings("holds no more agents"), 0) << "nobody was sent in to stand";
}

// The zone handlers can be bound in the scene to a trigger's enter and exit events, as the scene
// wiring of the station's zones may be written, instead of naming the trigger in the queue's field.
TEST_F(ShieldQueuesTest, ZoneHandlersBoundToATriggersEventsInTheSceneServeAsTheTriggerFieldDoes) {
    const char* handlers[][2] = {
        {"Queue_ShieldGiver", "WorkerEntered"},
        {"Queue_ShieldGiver", "WorkerExited"},
        {"Queue_ShieldReceiver", "WorkerEntered"},
        {"Queue_ShieldReceiver", "WorkerExited"},
        {"Queue_ShieldReceiver", "CashierEntered"},
        {"Queue_ShieldReceiver", "CashierExited"},
        {"ExchangeTable_BrokenShieldCollector", "OnPickerEnteredTrigger"},
        {"ExchangeTable_BrokenShieldCollector", "OnPickerExitedTrigger"},
        {"ExchangeTable_RestoredShieldGiver", "OnPickerEnteredTrigger"},
        {"ExchangeTable_RestoredShieldGiver", "OnPickerExitedTrigger"},
    };
    for (const auto& [type, operation] : handlers) {
        const platform::TypeInfo* info = platform::TypeRegistry::Instance().Find(type);
        ASSERT_TRUE(info) << type;
        const platform::OperationInfo* op = info->FindOperation(operation);
        ASSERT_TRUE(op) << type << "." << operation;
        EXPECT_EQ(op->argType, "object") << type << "." << operation;
    }

    BuildScene(Floor() + R"(
        {"name": "GiveLine", "components": [{"type": "BezierPath", "anchors": [[0, 0, -12], [0, 0, -2]]}]},
        {"name": "GiverQueue", "components": [{"type": "Queue_ShieldGiver", "_queuePath": {"ref": "GiveLine"},
            "_distanceBetweenActors": 1.2}]},
        {"name": "GiveZone", "position": [3, 0, -2], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "SimpleTrigger", "_triggerType": "Component", "_stringValue": "Worker_BrokenShieldCollector",
             "OnSceneEnter": [{"target": {"ref": "GiverQueue"}, "operation": "WorkerEntered"}],
             "OnSceneExit": [{"target": {"ref": "GiverQueue"}, "operation": "WorkerExited"}]}]})" +
               Carrier("Officer", 3, 10));
    auto* queue = On<Queue_ShieldGiver>("GiverQueue");
    EXPECT_TRUE(queue->Workers().empty());
    Put("Officer", Vec3(3, 0, -2), 3);
    ASSERT_EQ(queue->Workers().size(), 1u);
    EXPECT_EQ(queue->GetProritizedStaffReceiver(), On<Worker_BrokenShieldCollector>("Officer"));
    Put("Officer", Vec3(100, 0, 100), 3);
    EXPECT_TRUE(queue->Workers().empty()) << "leaving takes him out again";
}

}  // namespace
}  // namespace station_test
