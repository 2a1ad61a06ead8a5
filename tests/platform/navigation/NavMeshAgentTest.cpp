// Agents walking over real Detour meshes: around obstacles, to their stopping distance, towards
// places they cannot reach, past each other; warps, switching off and on, surfaces built late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "NavigationFixture.h"
#include "support/LogCapture.h"

namespace navtest {
namespace {

class NavMeshAgentTest : public NavigationWorld {};

TEST_F(NavMeshAgentTest, WalksAroundAnObstacleAndNeverEntersIt) {
    Floor(20, 20);
    // A wall across the straight line, 8 long in z: given as a turned, scaled box so the build has to
    // honour the whole world transform.
    Box("Wall", {0, 1, 0}, {4, 2, 1}, NavMeshArea::NotWalkable, {0, 90, 0}, {2, 1, 1});
    NavMeshSurface& surface = Surface();
    ASSERT_TRUE(surface.HasNavMesh());
    NavMeshAgent& agent = Agent("Walker", {-5, 0, 0});
    ASSERT_TRUE(agent.IsOnNavMesh());

    const Vec3 goal{5, 0, 0};
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.PathPending()) << "pending until the crowd has planned";
    Frames(1);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
    // Around the wall's end at z = +-4: at least 2 * sqrt(5^2 + 4^2) along the corners.
    EXPECT_GT(agent.RemainingDistance(), 12.5f);

    float walked = 0;
    Vec3 last = Pos(agent);
    float closestToWall = 1e9f;
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 15.0f,
                         [&] {
                             const Vec3 p = Pos(agent);
                             walked += Flat(p, last);
                             last = p;
                             // Distance from the wall's footprint, |x| <= 0.5, |z| <= 4.
                             const float dx = std::max(0.0f, std::abs(p.x) - 0.5f),
                                         dz = std::max(0.0f, std::abs(p.z) - 4.0f);
                             closestToWall = std::min(closestToWall, std::sqrt(dx * dx + dz * dz));
                         }));
    EXPECT_LT(Flat(Pos(agent), goal), 0.1f);
    EXPECT_NEAR(Pos(agent).y, 0.0f, 0.02f) << "on the floor's top";
    EXPECT_GT(walked, 12.5f) << "the way round is longer than the straight line";
    EXPECT_GT(closestToWall, agent.Radius() - 0.15f) << "kept about a radius away from the wall";
    EXPECT_FALSE(agent.HasPath());
}

// Between the frames on which the crowd finds the corners ahead, a walker heads for the ones it has
// and its path is kept aside: on every frame of a walk round two walls, the way it has left is still
// the walk along the surface from where it stands, and it keeps clear of the walls.
TEST_F(NavMeshAgentTest, OnEveryFrameTheWayLeftIsTheWalkFromWhereItStands) {
    Floor(40, 24);
    Box("Near wall", {-6, 1, -3}, {1, 2, 18}, NavMeshArea::NotWalkable);
    Box("Far wall", {6, 1, 3}, {1, 2, 18}, NavMeshArea::NotWalkable);
    NavMeshSurface& surface = Surface();
    NavMeshAgent& agent = Agent("Walker", {-16, 0, -8});
    const Vec3 goal{16, 0, 8};
    ASSERT_TRUE(agent.SetDestination(goal));
    Frames(1);
    std::vector<Vec3> corners;
    int frames = 0;
    float worst = 0, closestToWall = 1e9f;
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 30.0f,
                         [&] {
                             if (!agent.HasPath()) return;
                             ++frames;
                             ASSERT_TRUE(surface.CalculatePath(Pos(agent), goal, corners));
                             float walk = 0;
                             Vec3 from = Pos(agent);
                             for (const Vec3& c : corners) walk += Flat(from, c), from = c;
                             worst = std::max(worst, std::abs(agent.RemainingDistance() - walk));
                             const Vec3 p = Pos(agent);
                             for (float wallX : {-6.0f, 6.0f}) {
                                 const float wallZ = wallX < 0 ? -3.0f : 3.0f;
                                 const float dx = std::max(0.0f, std::abs(p.x - wallX) - 0.5f),
                                             dz = std::max(0.0f, std::abs(p.z - wallZ) - 9.0f);
                                 closestToWall = std::min(closestToWall, std::sqrt(dx * dx + dz * dz));
                             }
                         }));
    EXPECT_GT(frames, 200) << "a long walk";
    EXPECT_LT(worst, 0.5f);
    EXPECT_GT(closestToWall, agent.Radius() - 0.15f);
    EXPECT_LT(Flat(Pos(agent), goal), 0.1f);
}

// A walker heading for the corners it has turns as soon as it is sent somewhere else, and a walker
// sent after a moving point every frame keeps up with it.
TEST_F(NavMeshAgentTest, AWalkerSentElsewhereTurnsAtOnceAndAChaserKeepsUp) {
    Floor(60, 30);
    Surface();
    NavMeshAgent& walker = Agent("Walker", {-20, 0, 0});
    NavMeshAgent& chaser = Agent("Chaser", {0, 0, 5});
    chaser.SetSpeed(5.0f);
    ASSERT_TRUE(walker.SetDestination({25, 0, 0}));
    Frames(60);  // well under way along a straight, far from its end
    ASSERT_GT(walker.Velocity().x, 2.0f);
    const Vec3 back{-25, 0, 5};
    ASSERT_TRUE(walker.SetDestination(back));
    const float before = glm::dot(walker.Velocity(), glm::normalize(back - Pos(walker)));
    Frames(3);
    EXPECT_GT(glm::dot(walker.Velocity(), glm::normalize(back - Pos(walker))), before + 0.3f)
        << "slowing to turn round within three frames";

    float worst = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        const Vec3 target{8.0f * std::sin(t * 0.4f), 0, 6.0f * std::cos(t * 0.4f)};
        ASSERT_TRUE(chaser.SetDestination(target));
        Frames(1);
        if (frame > 120) worst = std::max(worst, Flat(Pos(chaser), target));
    }
    EXPECT_LT(worst, 1.0f) << "the point moves at up to 3.2 a second, the chaser at up to 5";
    ASSERT_TRUE(RunUntil([&] { return Arrived(walker); }, 20.0f));
    EXPECT_LT(Flat(Pos(walker), back), 0.1f);
}

struct StopCase {
    float stoppingDistance;
};
class StoppingDistanceTest : public NavMeshAgentTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppingDistanceTest, RemainingDistanceShrinksAndEndsWithinTheStoppingDistance) {
    Floor(30, 10);
    Surface();
    NavMeshAgent& agent = Agent("Walker", {-10, 0, 0});
    agent.SetStoppingDistance(GetParam().stoppingDistance);
    const Vec3 goal{10, 0, 0};
    ASSERT_TRUE(agent.SetDestination(goal));
    Frames(1);
    float previous = agent.RemainingDistance();
    EXPECT_NEAR(previous, 20.0f, 0.2f);
    bool shrinking = true;
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 15.0f,
                         [&] {
                             const float now = agent.RemainingDistance();
                             if (now > previous + 1e-3f) shrinking = false;
                             previous = now;
                         }));
    EXPECT_TRUE(shrinking);
    // Settled: it braked to stand at about the stopping distance, not beyond the goal.
    Seconds(1.0);
    const float left = Flat(Pos(agent), goal);
    EXPECT_LE(left, GetParam().stoppingDistance + 0.1f);
    EXPECT_GE(left, GetParam().stoppingDistance - 0.3f);
    EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Distances, StoppingDistanceTest,
                         ::testing::Values(StopCase{0.0f}, StopCase{1.0f}, StopCase{2.5f}));

// Trips at the walking speeds and stopping distances of the station's characters. Braking aimed at
// exactly the arrival line can fade the speed to nothing a hair before it (about one trip in a few
// thousand): the agent stands there for ever and its trip never ends, so whatever waits for its
// arrival (a queue, a counter) waits for ever. These start/target pairs, on this floor, are ones
// where it did.
struct TripCase {
    float stoppingDistance;
    float speed;
    Vec2 from, to;  // on the ground plane
};
void PrintTo(const TripCase& c, std::ostream* os) {
    *os << "stopping distance " << c.stoppingDistance << " at speed " << c.speed << " from (" << c.from.x
        << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
}
class TripEndTest : public NavMeshAgentTest, public ::testing::WithParamInterface<TripCase> {};

TEST_P(TripEndTest, EveryTripEnds) {
    const TripCase& c = GetParam();
    Floor(40, 40);
    Surface();
    NavMeshAgent& agent = Agent("Walker", {c.from.x, 0, c.from.y});
    agent.SetRadius(0.4f);
    agent.SetSpeed(c.speed);
    agent.SetStoppingDistance(c.stoppingDistance);
    const Vec3 goal{c.to.x, 0, c.to.y};
    ASSERT_TRUE(agent.SetDestination(goal));
    // The longest of these trips takes under 3 seconds.
    EXPECT_TRUE(RunUntil([&] { return !agent.HasPath() && !agent.PathPending(); }, 8.0f))
        << "still on its way, " << agent.RemainingDistance() << " from the end";
    EXPECT_LE(Flat(Pos(agent), goal), std::max(c.stoppingDistance, 0.05f) + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(StationWalkers, TripEndTest,
                         ::testing::Values(
                             // Policemen, prisoners and customers: stopping distance 0.1.
                             TripCase{0.1f, 3.0f, {-1.06982422f, -4.02089977f}, {-1.9848032f, -1.80037975f}},
                             TripCase{0.1f, 3.0f, {-4.71178532f, 1.69365883f}, {-1.42836237f, -0.973990202f}},
                             TripCase{0.1f, 3.0f, {-9.46577168f, -8.68392754f}, {-8.86882019f, -8.69930744f}},
                             TripCase{0.1f, 3.5f, {8.03917122f, 6.39908028f}, {6.79765034f, 6.3380003f}},
                             // Assistants: stopping distance 0.05, the agent's own arrival tolerance.
                             TripCase{0.05f, 3.0f, {3.78989124f, -6.36519194f}, {7.00798607f, -9.32340622f}},
                             TripCase{0.05f, 3.0f, {-6.41006947f, 5.36327457f}, {-6.57962227f, 5.16394091f}},
                             TripCase{
                                 0.05f, 3.5f, {-3.68591785f, 2.30491543f}, {-2.38817549f, 1.60559011f}}));

TEST_F(NavMeshAgentTest, ADestinationWhereItStandsIsReachedInTheNextFrame) {
    Floor(10, 10);
    Surface();
    NavMeshAgent& agent = Agent("Walker", {1, 0, 1});
    Frames(1);
    ASSERT_TRUE(agent.SetDestination(Pos(agent)));
    EXPECT_TRUE(agent.PathPending());
    EXPECT_FALSE(Arrived(agent));
    Frames(1);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(Arrived(agent));
    EXPECT_LT(agent.RemainingDistance(), 0.05f);
}

TEST_F(NavMeshAgentTest, UnreachableDestinationEndsAtTheNearestReachablePoint) {
    Floor(10, 10);                // x in [-5, 5]
    Floor(4, 4, Vec3{12, 0, 0});  // an island, x in [10, 14]
    Surface();
    NavMeshAgent& agent = Agent("Walker", {-3, 0, 0});
    testing_support::LogCapture log;
    spdlog::default_logger()->set_level(spdlog::level::debug);

    ASSERT_TRUE(agent.SetDestination({12, 0, 0}))
        << "the island is on the surface, so the destination is taken";
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 10.0f));
    // At the floor's edge facing the island, kept a radius in from it.
    EXPECT_NEAR(Pos(agent).x, 5.0f - agent.Radius(), 0.35f);
    EXPECT_NEAR(Pos(agent).z, 0.0f, 0.5f);
    EXPECT_EQ(log.Count(spdlog::level::debug, "cannot reach"), 1);
    // It stays there, with nothing pending.
    Seconds(2.0);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_NEAR(Pos(agent).x, 5.0f - agent.Radius(), 0.35f);
}

TEST_F(NavMeshAgentTest, DestinationOffTheSurfaceSnapsWithinTheExtentOrIsRefused) {
    Floor(10, 10);
    NavMeshSurface& surface = Surface();
    NavMeshAgent& agent = Agent("Walker", {0, 0, 0});
    testing_support::LogCapture log;
    spdlog::default_logger()->set_level(spdlog::level::debug);

    // Just past the edge and a little up: the nearest place on the surface.
    ASSERT_TRUE(agent.SetDestination({5.8f, 0.7f, 1}));
    EXPECT_NEAR(agent.Destination().x, 5.0f - agent.Radius(), 0.3f);
    EXPECT_NEAR(agent.Destination().y, 0.0f, 0.15f);
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 10.0f));

    // Far away: refused, logged, and the agent keeps standing where it is.
    const Vec3 before = Pos(agent);
    EXPECT_FALSE(agent.SetDestination({40, 0, 40}));
    EXPECT_FALSE(agent.SetDestination({0, 0, surface.searchExtent.z + 6}));
    EXPECT_EQ(log.Count(spdlog::level::debug, "is not near the surface"), 2);
    EXPECT_FALSE(agent.PathPending());
    Frames(30);
    EXPECT_LT(glm::distance(Pos(agent), before), 0.05f);
}

TEST_F(NavMeshAgentTest, TwoAgentsCrossingKeepApart) {
    Floor(20, 8);
    Surface();
    NavMeshAgent& a = Agent("A", {-6, 0, 0});
    NavMeshAgent& b = Agent("B", {6, 0, 0.05f});
    ASSERT_TRUE(a.SetDestination({6, 0, 0}));
    ASSERT_TRUE(b.SetDestination({-6, 0, 0}));
    float closest = 1e9f;
    ASSERT_TRUE(RunUntil([&] { return Arrived(a) && Arrived(b); }, 20.0f,
                         [&] { closest = std::min(closest, Flat(Pos(a), Pos(b))); }));
    EXPECT_GT(closest, a.Radius() + b.Radius() - 0.1f);
    EXPECT_LT(Flat(Pos(a), {6, 0, 0}), 0.3f);
    EXPECT_LT(Flat(Pos(b), {-6, 0, 0}), 0.3f);
}

// Alone on open floor, a walker takes its last metre briskly: it brakes only as hard as it needs to
// stop at its place. Slowing in step with the distance left instead creeps in over a good part of a
// second longer at every place it goes to.
TEST_F(NavMeshAgentTest, ALoneWalkerTakesItsLastMetreBriskly) {
    Floor(40, 10);
    Surface();
    // Stopping distance, and the most frames the last metre may take (creeping: 111 and 72).
    const std::pair<float, int> cases[] = {{0.0f, 100}, {0.1f, 69}};
    for (const auto& [stoppingDistance, most] : cases) {
        NavMeshAgent& agent = Agent("Walker", {-15, 0, 0});
        agent.SetStoppingDistance(stoppingDistance);
        ASSERT_TRUE(agent.SetDestination({15, 0, 0}));
        int lastMetre = 0;
        ASSERT_TRUE(RunUntil([&] { return !agent.HasPath() && !agent.PathPending(); }, 15.0f,
                             [&] {
                                 if (agent.HasPath() && agent.RemainingDistance() < 1.0f) ++lastMetre;
                             }));
        EXPECT_LE(lastMetre, most) << "stopping distance " << stoppingDistance;
        agent.GetSceneObject().SetActive(false);
    }
}

// Two walkers far apart, each alone for most of its walk, who then meet: head on, at right angles, or
// one walking past another standing on its line. Meeting after a stretch alone, they still step
// aside in time rather than bump and slide round each other.
struct MeetingCase {
    const char* name;
    Vec2 fromA, toA, fromB, toB;  // on the ground plane; B without a trip when fromB == toB
};
void PrintTo(const MeetingCase& c, std::ostream* os) {
    *os << c.name;
}
class MeetingTest : public NavMeshAgentTest, public ::testing::WithParamInterface<MeetingCase> {};

TEST_P(MeetingTest, WalkersMeetingAfterAStretchAloneKeepApart) {
    const MeetingCase& c = GetParam();
    Floor(44, 44);
    Surface();
    NavMeshAgent& a = Agent("A", {c.fromA.x, 0, c.fromA.y});
    NavMeshAgent& b = Agent("B", {c.fromB.x, 0, c.fromB.y});
    ASSERT_TRUE(a.SetDestination({c.toA.x, 0, c.toA.y}));
    if (c.fromB != c.toB) {
        ASSERT_TRUE(b.SetDestination({c.toB.x, 0, c.toB.y}));
    }
    float closest = 1e9f, closestEarly = 1e9f;
    int frame = 0;
    ASSERT_TRUE(RunUntil([&] { return Arrived(a) && Arrived(b) && frame > 60; }, 30.0f,
                         [&] {
                             ++frame;
                             const float apart = Flat(Pos(a), Pos(b));
                             closest = std::min(closest, apart);
                             if (frame < 60) closestEarly = std::min(closestEarly, apart);
                         }));
    EXPECT_GT(closestEarly, 10.0f) << "they start alone";
    // Bumping into each other and sliding round (what walkers who do not look ahead do) comes to the
    // sum of the radii; stepping aside in time keeps a clear gap.
    EXPECT_GT(closest, 1.25f * (a.Radius() + b.Radius()));
    EXPECT_LT(Flat(Pos(a), {c.toA.x, 0, c.toA.y}), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Walkers, MeetingTest,
    ::testing::Values(MeetingCase{"head on", {-20, 0}, {20, 0.1f}, {20, -0.1f}, {-20, 0}},
                      MeetingCase{"at right angles", {-20, 0}, {20, 0}, {0, -20}, {0, 20}},
                      MeetingCase{"past one standing on the way", {-20, 0}, {20, 0}, {0, 0.05f}, {0, 0.05f}}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Eight walkers on a circle each sent to the opposite point: they all meet in the middle at once,
// each weighing its steps around several others. They keep clear of one another there, and every
// one of them gets through to its place.
TEST_F(NavMeshAgentTest, WalkersSwappingAcrossACircleKeepClearAndAllArrive) {
    Floor(30, 30);
    Surface();
    constexpr int kWalkers = 8;
    std::vector<NavMeshAgent*> walkers;
    std::vector<Vec3> goals;
    for (int i = 0; i < kWalkers; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / kWalkers;
        const Vec3 from{8.0f * std::cos(angle), 0, 8.0f * std::sin(angle)};
        walkers.push_back(&Agent("Walker " + std::to_string(i), from));
        goals.push_back(-from);
    }
    for (int i = 0; i < kWalkers; ++i) ASSERT_TRUE(walkers[i]->SetDestination(goals[i]));
    float closest = 1e9f;
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::all_of(walkers.begin(), walkers.end(), [](NavMeshAgent* w) { return Arrived(*w); });
        },
        30.0f,
        [&] {
            for (int i = 0; i < kWalkers; ++i)
                for (int j = i + 1; j < kWalkers; ++j)
                    closest = std::min(closest, Flat(Pos(*walkers[i]), Pos(*walkers[j])));
        }));
    // Walkers who only bump and slide round one another come to a fifth inside touching; weighing
    // their steps keeps them from touching at all.
    EXPECT_GT(closest, 2.0f * walkers[0]->Radius());
    for (int i = 0; i < kWalkers; ++i) EXPECT_LT(Flat(Pos(*walkers[i]), goals[i]), 0.3f) << i;
}

// Over a slope the walker keeps to the ground's height; the level polygons at either end of the
// walk, and the sloping ones between, each hold it at their own height.
TEST_F(NavMeshAgentTest, AWalkerOverASlopeKeepsToTheGroundsHeight) {
    // Level at y = 0 for x < -6, a slope rising 2 over the next 12, level at y = 2 beyond.
    Floor(12, 8, {-12, 0, 0});
    const float angle = std::atan2(2.0f, 12.0f);
    Box("Slope", {0, 1.0f - 0.5f / std::cos(angle), 0}, {12.0f / std::cos(angle), 1, 8},
        NavMeshArea::Walkable, {0, 0, glm::degrees(angle)});
    Floor(12, 8, {12, 2, 0});
    Surface();
    NavMeshAgent& agent = Agent("Walker", {-16, 0, 0});
    const Vec3 goal{16, 2, 0};
    ASSERT_TRUE(agent.SetDestination(goal));
    float worst = 0;
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 20.0f,
                         [&] {
                             const Vec3 p = Pos(agent);
                             const float ground = Clamp((p.x + 6.0f) / 6.0f, 0.0f, 2.0f);
                             worst = std::max(worst, std::abs(p.y - ground));
                         }));
    EXPECT_LT(worst, 0.25f) << "off the ground by";
    EXPECT_LT(Flat(Pos(agent), goal), 0.1f);
    EXPECT_NEAR(Pos(agent).y, 2.0f, 0.05f) << "on the upper level";
}

// A queue: agents walking to places a little more than their width apart. Keeping apart from each
// other must not hold them short of their places for ever.
TEST_F(NavMeshAgentTest, AgentsSentToPlacesCloseTogetherAllReachThem) {
    Floor(30, 30);
    Surface();
    const Vec3 starts[] = {{8, 0, -6}, {-8, 0, 8}, {-9, 0, -7}};
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 3; ++i) {
        NavMeshAgent& a = Agent("Customer " + std::to_string(i), starts[i]);
        a.SetStoppingDistance(0.1f);
        agents.push_back(&a);
    }
    Frames(1);
    auto place = [](int i) { return Vec3{0, 0, 2.0f - 1.5f * static_cast<float>(i)}; };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(agents[i]->SetDestination(place(i)));
    ASSERT_TRUE(RunUntil(
        [&] { return std::all_of(agents.begin(), agents.end(), [](auto* a) { return Arrived(*a); }); },
        10.0f));
    for (int i = 0; i < 3; ++i) EXPECT_LT(Flat(Pos(*agents[i]), place(i)), 0.2f) << i;
}

TEST_F(NavMeshAgentTest, WarpTeleportsOntoTheSurfaceAndEndsTheTrip) {
    Floor(10, 10);
    Surface();
    NavMeshAgent& agent = Agent("Walker", {-3, 0, 0});
    ASSERT_TRUE(agent.SetDestination({3, 0, 3}));
    Frames(10);
    ASSERT_TRUE(agent.Warp({2, 0.5f, -2}));
    EXPECT_LT(glm::distance(Pos(agent), Vec3(2, 0, -2)), 0.15f);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.PathPending());
    Frames(30);
    EXPECT_LT(Flat(Pos(agent), {2, 0, -2}), 0.05f) << "no trip left: it stands";

    EXPECT_FALSE(agent.Warp({50, 0, 50}));
    EXPECT_LT(Flat(Pos(agent), {2, 0, -2}), 0.05f) << "a failed warp leaves it where it was";

    // Moving the object by hand is a warp that keeps the trip.
    ASSERT_TRUE(agent.SetDestination({-4, 0, 4}));
    Frames(5);
    agent.GetTransform().SetPosition({3, 0, 3});
    Frames(1);
    EXPECT_LT(Flat(Pos(agent), {3, 0, 3}), 0.2f);
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 10.0f));
    EXPECT_LT(Flat(Pos(agent), {-4, 0, 4}), 0.1f);
}

TEST_F(NavMeshAgentTest, DisablingLeavesTheCrowdAndEnablingRejoinsWhereTheObjectIs) {
    Floor(12, 12);
    Surface();
    NavMeshAgent& agent = Agent("Walker", {-4, 0, 0});
    NavMeshAgent& other = Agent("Other", {0, 0, 0});
    ASSERT_TRUE(agent.SetDestination({4, 0, 0}));
    Frames(20);

    agent.SetEnabled(false);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.SetDestination({4, 0, 0}));
    const Vec3 stopped = Pos(agent);
    Frames(30);
    EXPECT_EQ(Pos(agent), stopped) << "a disabled agent does not move its object";
    // A disabled agent is no obstacle: the other one walks through where it stands.
    ASSERT_TRUE(other.SetDestination(stopped));
    ASSERT_TRUE(RunUntil([&] { return Arrived(other); }, 5.0f));
    EXPECT_LT(Flat(Pos(other), stopped), 0.1f);
    ASSERT_TRUE(other.SetDestination({0, 0, 4}));
    ASSERT_TRUE(RunUntil([&] { return Arrived(other); }, 5.0f));

    agent.GetTransform().SetPosition({-2, 0, -3});
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath()) << "a re-enabled agent starts without a trip";
    EXPECT_LT(Flat(Pos(agent), {-2, 0, -3}), 0.05f);
    ASSERT_TRUE(agent.SetDestination({4, 0, -3}));
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 10.0f));
    EXPECT_LT(Flat(Pos(agent), {4, 0, -3}), 0.1f);
}

TEST_F(NavMeshAgentTest, TurnsTowardsItsVelocityOnlyWhenAskedTo) {
    Floor(20, 10);
    Surface();
    NavMeshAgent& turning = Agent("Turning", {-6, 0, -2});
    NavMeshAgent& fixed = Agent("Fixed", {-6, 0, 2});
    fixed.SetUpdateRotation(false);
    turning.SetAngularSpeed(90);
    ASSERT_TRUE(turning.SetDestination({6, 0, -2}));
    ASSERT_TRUE(fixed.SetDestination({6, 0, 2}));
    Frames(15);
    // A quarter turn from +z to +x at 90 degrees per second takes a second: a quarter second in, it is
    // part of the way round.
    const float early = Angle(turning.GetTransform().Rotation(), LookRotation({1, 0, 0}));
    EXPECT_GT(early, 45.0f);
    EXPECT_LT(early, 85.0f);
    Frames(90);
    EXPECT_LT(Angle(turning.GetTransform().Rotation(), LookRotation({1, 0, 0})), 3.0f);
    EXPECT_LT(Angle(fixed.GetTransform().Rotation(), Quat(1, 0, 0, 0)), 1e-3f);
}

TEST_F(NavMeshAgentTest, StoppedAgentsKeepTheirPathAndResume) {
    Floor(20, 6);
    Surface();
    NavMeshAgent& agent = Agent("Walker", {-8, 0, 0});
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    Frames(30);
    agent.SetIsStopped(true);
    Frames(60);
    const Vec3 held = Pos(agent);
    Frames(30);
    EXPECT_LT(Flat(Pos(agent), held), 0.01f);
    EXPECT_TRUE(agent.HasPath());
    agent.SetIsStopped(false);
    ASSERT_TRUE(RunUntil([&] { return Arrived(agent); }, 10.0f));
    EXPECT_LT(Flat(Pos(agent), {8, 0, 0}), 0.1f);

    ASSERT_TRUE(agent.SetDestination({-8, 0, 0}));
    Frames(30);
    agent.ResetPath();
    EXPECT_FALSE(agent.HasPath());
    Frames(60);
    const Vec3 rest = Pos(agent);
    Frames(30);
    EXPECT_LT(Flat(Pos(agent), rest), 0.01f) << "without a path it brakes and stands";
}

TEST_F(NavMeshAgentTest, AgentsWaitForTheirSurfaceAndFollowRebuilds) {
    NavMeshAgent& early = Agent("Early", {-2, 0, 0});
    EXPECT_FALSE(early.IsOnNavMesh());
    EXPECT_FALSE(early.SetDestination({2, 0, 0}));

    Floor(10, 10);
    NavMeshSurface& surface = Surface();
    EXPECT_TRUE(early.IsOnNavMesh()) << "it steps on once its surface is built";
    ASSERT_TRUE(early.SetDestination({4, 0, 4}));
    Frames(20);

    // A wall goes up and the surface is rebuilt mid-walk: the trip carries on, around the wall.
    Box("Wall", {2, 1, 2}, {8, 2, 0.6f}, NavMeshArea::NotWalkable, {0, 0, 0});
    surface.BuildNavMesh();
    EXPECT_TRUE(early.IsOnNavMesh());
    ASSERT_TRUE(RunUntil([&] { return Arrived(early); }, 15.0f));
    EXPECT_LT(Flat(Pos(early), {4, 0, 4}), 0.15f);

    // The surface goes (its scene unloads first, say): the agent steps off and stands.
    Engine::Destroy(surface.GetSceneObject());
    Frames(1);
    EXPECT_FALSE(early.IsOnNavMesh());
    EXPECT_FALSE(early.SetDestination({0, 0, 0}));
    const Vec3 standing = Pos(early);
    Frames(10);
    EXPECT_EQ(Pos(early), standing);
}

TEST_F(NavMeshAgentTest, SeparateSurfacesPerAgentTypeSeeOnlyTheirModifiers) {
    Floor(20, 6);
    // Bollards across the road that stop cars but not people.
    NavMeshModifier& bollards = Box("Bollards", {0, 0.5f, 0}, {1, 1, 6}, NavMeshArea::NotWalkable);
    bollards.agentTypes = {"Car"};
    NavMeshSurface& people = Surface("Humanoid");
    NavMeshSurface& cars = Surface("Car");
    ASSERT_TRUE(people.HasNavMesh());
    ASSERT_TRUE(cars.HasNavMesh());
    EXPECT_NEAR(cars.BuiltAgentType().radius, 1.2f, 1e-6f);

    NavMeshAgent& person = Agent("Person", {-6, 0, 0});
    EXPECT_EQ(person.Surface(), &people);
    ASSERT_TRUE(person.SetDestination({6, 0, 0}));
    ASSERT_TRUE(RunUntil([&] { return Arrived(person); }, 10.0f));
    EXPECT_LT(Flat(Pos(person), {6, 0, 0}), 0.1f);
    EXPECT_LT(std::abs(Pos(person).z), 0.05f) << "straight through: the bollards are not in its way";
    Vec3 onCars;
    EXPECT_FALSE(cars.SamplePosition({0, 0, 0}, {0.4f, 1, 0.4f}, onCars))
        << "the bollards cut the cars' road";
}

// A crowd searches for neighbours and walls over a range that grows with an agent's radius, and
// every agent meets all those within the widest range: an agent set far wider walks as wide as the
// crowd allows (said once), so that one agent cannot make every frame slower without bound.
TEST_F(NavMeshAgentTest, AnAgentWiderThanItsCrowdAllowsWalksAsWideAsItAllowsAndIsToldOnce) {
    testing_support::LogCapture log;
    Floor(12, 12);
    NavMeshSurface& surface = Surface();
    NavMeshAgent& giant = Agent("Giant", {-4, 0, 0});
    giant.SetRadius(9.5f);
    ASSERT_TRUE(giant.SetDestination({4, 0, 0}));
    ASSERT_TRUE(RunUntil([&] { return Arrived(giant); }, 10.0f));
    EXPECT_FLOAT_EQ(giant.Radius(), 9.5f);
    EXPECT_FLOAT_EQ(giant.WalkingRadius(), surface.BuiltAgentType().CrowdRadius());
    EXPECT_EQ(log.Errors("'Giant': radius 9.5 is wider than surface"), 1);
}

// A crowd holds so many agents. However many more come, that is said once, and those waiting step on
// as others leave.
TEST_F(NavMeshAgentTest, AFullCrowdIsSaidOnceAndItsWaitingAgentsStepOnAsOthersLeave) {
    testing_support::LogCapture log;
    Floor(20, 20);
    NavMeshSurface& surface = Surface();
    surface.maxAgents = 2;
    surface.BuildNavMesh();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i) agents.push_back(&Agent("A" + std::to_string(i), {-6.0f + 2.0f * i, 0, 0}));
    Frames(3);
    EXPECT_EQ(surface.AgentCount(), 2);
    EXPECT_FALSE(agents[2]->IsOnNavMesh());
    EXPECT_EQ(log.Warnings("holds no more agents"), 1);

    agents[0]->SetEnabled(false);
    EXPECT_TRUE(agents[2]->IsOnNavMesh()) << "the first one waiting steps on";
    EXPECT_EQ(surface.AgentCount(), 2);
    ASSERT_TRUE(agents[2]->SetDestination({0, 0, 6}));
    ASSERT_TRUE(RunUntil([&] { return Arrived(*agents[2]); }, 10.0f));
    EXPECT_EQ(log.Warnings("holds no more agents"), 1);
}

}  // namespace
}  // namespace navtest
