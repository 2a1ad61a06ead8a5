// Actor queues: places along the path, actors gliding along it or walking over the navigation
// surface to them, one served at a time, moving up only when the next is taken, and the pause switch.
#include <vector>

#include "../movement/MovementTestSupport.h"
#include "game/queues/ActorQueueNavmeshBase.h"
#include "game/queues/ActorQueuePathBase.h"

namespace queues_test {
namespace {

using movement_test::TestDestinationController;
using movement_test::TestDirectionController;
using platform::Vec3;

// Acts by raising its events: at once, or when the test says so.
template <class Base>
class Customer : public Base {
public:
    // Counters let a test see that a call came exactly once, not only that it came.
    int acted = 0, left = 0, started = 0;
    bool finishAtOnce = true;
    // Optional and not owned. Customers that share one list record the order in which they were
    // served across the whole queue.
    std::vector<int>* servedLog = nullptr;
    int id = 0;

    // The id is logged before any event is raised, so listeners already find it in the list. With
    // `finishAtOnce` both events are raised inside this call, started before finished; the queue
    // must therefore cope with an actor that is done before Act has returned.
    void Act() override {
        ++acted;
        if (servedLog) servedLog->push_back(id);
        this->RaiseActionStartedEvent();
        if (finishAtOnce) this->RaiseActionFinishedEvent();
    }
    // Ends the action of a customer whose `finishAtOnce` is false. Until a test calls it, that
    // customer holds the spot and the others wait.
    void Finish() { this->RaiseActionFinishedEvent(); }
};

class PathCustomer final : public Customer<QueueActorPathBase> {
public:
    // Gone at once, as a customer that walks out of the picture.
    void Leave() override {
        ++left;
        GetSceneObject().SetActive(false);
    }
};

class NavCustomer final : public Customer<QueueActorNavmeshBase> {
public:
    // Where the customer walks when it leaves. It stays active in the scene, so a test can measure
    // that it has really moved away.
    Vec3 exit{0};
    void Leave() override {
        ++left;
        if (CharacterController()) CharacterController()->SetDestination(exit);
    }
};

template <class TBase, class TActor>
class TestQueue : public TBase {
public:
    // Counts the calls of the hook below; the tests compare it with the number of actors served.
    int prepared = 0;
    void OnBeforeCurrentActorActs() override {
        ++prepared;
        // The hook may rely on a current actor: the queue picks it before calling this, not after.
        EXPECT_TRUE(this->CurrentActor() != nullptr);
    }
    // Writes the three waiting times directly. The queue takes them over when it starts, so a call
    // after that does not change a running queue.
    void SetDelays(float reaches, float finishes, float leaves) {
        this->_delayAfterActorReachesDestination = reaches;
        this->_delayAfterActorFinishesActing = finishes;
        this->_delayAfterActorLeavesQueue = leaves;
    }
    void SetSpacing(float spacing) { this->_distanceBetweenActors = spacing; }
};

class PathQueue final : public TestQueue<ActorQueuePathBase<PathCustomer>, PathCustomer> {
public:
    // The customer glides along this queue's path, from the point nearest to where it stands.
    void Join(PathCustomer* customer) override {
        // The base class puts the customer in line first, then the follower gets the path to glide
        // on. When Join returns, the distance of its place can already be read.
        ActorQueuePathBase::Join(customer);
        customer->PathFollower()->SetPath(QueuePath());
    }
};

class NavQueue final : public TestQueue<ActorQueueNavmeshBase<NavCustomer>, NavCustomer> {};

// Builds queues and customers in the movement test world. The scene owns them; the references
// handed out stay good until their object is destroyed.
class QueueTest : public movement_test::MovementWorld {
protected:
    // Ids in the order of Act calls, filled by the customers a test makes.
    std::vector<int> served;

    // The path runs along z from the origin, so a distance on the path equals the z position. That
    // lets the tests compare the two directly.
    PathQueue& MakePathQueue(float length = 10) {
        Ground(40, 40);
        platform::BezierPath& path = StraightPath({0, 0, 0}, {0, 0, length});
        auto& queue = Make("Queue").AddComponent<PathQueue>();
        queue.SetQueuePath(&path);
        return queue;
    }
    // Wires the parts in the order they depend on each other: the follower steers the walker, and
    // the customer steers the follower. A new customer is not in the queue until a test calls
    // Join.
    PathCustomer& MakePathCustomer(int id, Vec3 at = {0, 0, 0}) {
        TestDirectionController& walker = DirectWalker(at, 6);
        platform::SceneObject& o = walker.GetSceneObject();
        o.SetName("Customer " + std::to_string(id));
        auto& follower = o.AddComponent<BezierPathFollower>();
        follower.SetController(&walker);
        auto& customer = o.AddComponent<PathCustomer>();
        customer.SetPathFollower(&follower);
        customer.id = id;
        customer.servedLog = &served;
        return customer;
    }
    // The place the queue has assigned, not where the customer stands. It changes at once, so a
    // test can check the line-up without waiting for anyone to walk.
    static float Desired(const PathCustomer& c) { return c.PathFollower()->DesiredDistanceOnPath(); }
};

TEST_F(QueueTest, PlacesLieAlongThePathBackFromItsEndAndClampToItsStart) {
    PathQueue& queue = MakePathQueue(10);
    // The front place lies 0.001 before the end of the path and the others follow 3 apart: 10 -
    // 0.001 = 9.999, then 6.999, 3.999 and 0.999. The fifth comes to -2.001, before the path
    // begins.
    const float expected[] = {9.999f, 6.999f, 3.999f, 0.999f, -2.001f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(queue.GetActorDistanceByIndex(i), expected[i], 1e-4f) << i;
        // The distance may go below zero but the position may not: place 4 has the distance -2.001
        // and lies at z = 0, so surplus actors share the start of the path.
        EXPECT_NEAR(queue.GetActorPositionByIndex(i).z, std::max(expected[i], 0.0f), 1e-3f) << i;
        EXPECT_NEAR(queue.GetActorDirectionByIndex(i).z, 1.0f, 1e-4f) << i;
    }
}

TEST_F(QueueTest, ActorsAreServedInTurnAndMoveUpOnlyWhenTheNextIsTaken) {
    PathQueue& queue = MakePathQueue();
    Frames(1);
    PathCustomer& first = MakePathCustomer(1);
    // Keeps the first customer acting until the test ends it, which gives the others time to line
    // up.
    first.finishAtOnce = false;
    Frames(2);
    queue.Join(&first);
    EXPECT_NEAR(Desired(first), 9.999f, 1e-4f) << "the first of an idle queue goes straight to the spot";
    Frames(1);
    EXPECT_EQ(queue.CurrentActor(), &first);
    // The actor being served is no longer counted as waiting, so the queue reports none although
    // it is busy.
    EXPECT_FALSE(queue.HasActors());

    ASSERT_TRUE(RunUntil([&] { return first.acted == 1; }, 5.0f));
    EXPECT_NEAR(Pos(first).z, 9.999f, 0.25f);
    EXPECT_EQ(queue.prepared, 1);

    // Three join while the first acts: they line up behind it.
    std::vector<PathCustomer*> waiting;
    for (int id = 2; id <= 4; ++id) {
        // Placed at z = -2, -3 and -4, behind the start of the path and apart from each other.
        waiting.push_back(&MakePathCustomer(id, {0, 0, -1.0f * id}));
        Frames(1);
        queue.Join(waiting.back());
    }
    // The three take places 1 to 3; place 0 belongs to the one acting, even though it is not in
    // the waiting line.
    EXPECT_NEAR(Desired(*waiting[0]), 6.999f, 1e-4f);
    EXPECT_NEAR(Desired(*waiting[1]), 3.999f, 1e-4f);
    EXPECT_NEAR(Desired(*waiting[2]), 0.999f, 1e-4f);
    Seconds(2.0);
    EXPECT_EQ(first.left, 0) << "acting takes as long as it takes";

    first.Finish();
    // Leaving and taking the next are two separate moments with a delay between them. Stopping
    // right at the first one makes the gap visible: the spot is free, but the places have not
    // moved.
    ASSERT_TRUE(RunUntil([&] { return first.left == 1; }, 0.5f));
    EXPECT_NEAR(Desired(*waiting[0]), 6.999f, 1e-4f) << "nobody moves up when an actor leaves";
    ASSERT_TRUE(RunUntil([&] { return queue.CurrentActor() == waiting[0]; }, 0.5f));
    EXPECT_NEAR(Desired(*waiting[0]), 9.999f, 1e-4f) << "they move up as the next is taken";
    EXPECT_NEAR(Desired(*waiting[1]), 6.999f, 1e-4f);
    EXPECT_NEAR(Desired(*waiting[2]), 3.999f, 1e-4f);

    // The remaining three finish at once, so the queue runs on without help. Customer 4 is the
    // last, and its leaving means that all have been served.
    ASSERT_TRUE(RunUntil([&] { return waiting[2]->left == 1; }, 10.0f));
    EXPECT_EQ(served, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(queue.prepared, 4);
    EXPECT_FALSE(queue.HasActors());
}

TEST_F(QueueTest, APauseHoldsTheNextActorAtTheSpotWithoutInterruptingTheCurrentOne) {
    PathQueue& queue = MakePathQueue();
    Frames(1);
    PathCustomer& first = MakePathCustomer(1);
    first.finishAtOnce = false;
    PathCustomer& second = MakePathCustomer(2, {0, 0, 1});
    Frames(2);
    queue.Join(&first);
    queue.Join(&second);
    ASSERT_TRUE(RunUntil([&] { return first.acted == 1; }, 5.0f));

    // Set while the first is acting, so one test covers both sides: the action under way goes on,
    // and the next one is held back.
    queue.SetIsPaused(true);
    first.Finish();
    ASSERT_TRUE(RunUntil([&] { return first.left == 1; }, 0.5f)) << "the current actor finishes and leaves";
    ASSERT_TRUE(RunUntil([&] { return queue.CurrentActor() == &second; }, 0.5f));
    // Being chosen and walking up are not paused, only acting is. Without waiting for the arrival,
    // the zero count below could just mean that the customer was still on its way.
    ASSERT_TRUE(RunUntil([&] { return second.PathFollower()->HasReachedDesiredDistance(); }, 5.0f));
    EXPECT_NEAR(Pos(second).z, 9.999f, 0.25f) << "the next walks up to the spot";
    Seconds(2.0);
    EXPECT_EQ(second.acted, 0) << "and waits there";

    queue.SetIsPaused(false);
    // No new arrival or event is needed: the waiting customer acts within two frames once the
    // pause ends.
    Frames(2);
    EXPECT_EQ(second.acted, 1);
}

TEST_F(QueueTest, DelaysAreTakenWhenTheQueueStarts) {
    PathQueue& queue = MakePathQueue();
    queue.SetDelays(0.1f, 0.1f, 0.1f);
    Frames(1);  // started
    // Comes one frame too late to count. Only the delay after acting is raised, to 5 seconds,
    // since that is the one measured below.
    queue.SetDelays(0.1f, 5.0f, 0.1f);
    // Half a unit from the spot, so the walk is short and the time is spent on the delays.
    PathCustomer& first = MakePathCustomer(1, {0, 0, 9.5f});
    Frames(2);
    queue.Join(&first);
    ASSERT_TRUE(RunUntil([&] { return first.acted == 1; }, 3.0f));
    // The window of 0.3 seconds fits the first delay of 0.1 but not the later one of 5, so passing
    // proves which of them is used.
    EXPECT_TRUE(RunUntil([&] { return first.left == 1; }, 0.3f)) << "still the delay of the start";
}

TEST_F(QueueTest, ANavigationQueueWalksItsActorsToTheirPlacesAndFacesThemDownTheLine) {
    Ground(30, 30);
    Surface();
    // The path is 12 long and ends at z = 4, so the front place, 0.001 before the end, lies at z =
    // 3.999.
    platform::BezierPath& path = StraightPath({0, 0, -8}, {0, 0, 4});
    auto& queue = Make("Queue").AddComponent<NavQueue>();
    queue.SetQueuePath(&path);
    Frames(1);

    std::vector<NavCustomer*> customers;
    for (int id = 1; id <= 2; ++id) {
        // The customers start at x = 6 and x = 12, well off the path, and have to cross the
        // surface to reach their places.
        TestDestinationController& walker = NavWalker({6.0f * id, 0, -6}, 5);
        walker.SetRotationUpdateHandler(CharacterControllerDestination::RotationUpdater::NavigationAgent);
        auto& customer = walker.GetSceneObject().AddComponent<NavCustomer>();
        customer.SetCharacterController(&walker);
        customer.id = id;
        customer.servedLog = &served;
        customer.exit = {-10, 0, 10};
        customers.push_back(&customer);
    }
    Frames(1);
    int firstArrivals = 0;
    // Counted as at least one below, because the exact number of arrivals is not part of what the
    // queue promises here.
    customers[0]->DestinationReached.Subscribe(this, this, [&] { ++firstArrivals; });
    customers[0]->finishAtOnce = false;
    queue.Join(customers[0]);
    queue.Join(customers[1]);

    ASSERT_TRUE(RunUntil([&] { return customers[0]->acted == 1; }, 10.0f));
    EXPECT_LT(Flat(Pos(*customers[0]), {0, 0, 3.999f}), 0.4f);
    EXPECT_GE(firstArrivals, 1);
    Seconds(0.3);  // the turn to the standing rotation
    // The angles are compared through DeltaAngle because they wrap: a yaw of 359.5 is half a
    // degree from 0, not 359.5.
    EXPECT_NEAR(platform::DeltaAngle(Yaw(*customers[0]), 0.0f), 0.0f, 1.0f) << "faces along the line";
    customers[0]->Finish();

    ASSERT_TRUE(RunUntil([&] { return customers[1]->acted == 1; }, 10.0f));
    EXPECT_EQ(customers[0]->left, 1);
    EXPECT_LT(Flat(Pos(*customers[1]), {0, 0, 3.999f}), 0.4f) << "the next moved up to the spot";
    // Its exit is at (-10, 0, 10), so a distance above 2 shows it is on the way there and did not
    // stay at the spot.
    EXPECT_GT(Flat(Pos(*customers[0]), {0, 0, 3.999f}), 2.0f) << "the first walked away";
    EXPECT_EQ(served, (std::vector<int>{1, 2}));
}

TEST_F(QueueTest, AnActorDestroyedWhileWaitingDropsOutOfTheLine) {
    PathQueue& queue = MakePathQueue();
    Frames(1);
    PathCustomer& first = MakePathCustomer(1);
    first.finishAtOnce = false;
    PathCustomer& doomed = MakePathCustomer(2, {0, 0, -2});
    PathCustomer& third = MakePathCustomer(3, {0, 0, -4});
    Frames(2);
    queue.Join(&first);
    queue.Join(&doomed);
    queue.Join(&third);
    ASSERT_TRUE(RunUntil([&] { return first.acted == 1; }, 5.0f));
    // Destroyed while it is next in line and the first still acts, so the queue meets the gap when
    // it looks for its next actor. It must pass over it and take the third, without waiting for an
    // arrival that never comes.
    platform::Engine::Destroy(doomed.GetSceneObject());
    first.Finish();
    ASSERT_TRUE(RunUntil([&] { return third.acted == 1; }, 8.0f));
    EXPECT_EQ(served, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace queues_test
