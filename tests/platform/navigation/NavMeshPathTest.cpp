// Planned walks over real Detour meshes: round a wall, straight over open floor, and refused when the
// goal is on ground that no walk reaches or off the surface.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NavigationFixture.h"

namespace navtest {
namespace {

class NavMeshPathTest : public NavigationWorld {
protected:
    static float Length(Vec3 from, const std::vector<Vec3>& corners) {
        float total = 0;
        for (Vec3 c : corners) {
            total += Flat(from, c);
            from = c;
        }
        return total;
    }
};

TEST_F(NavMeshPathTest, GoesRoundAWallAndEndsAtTheGoal) {
    Floor(20, 20);
    // A wall across the straight line, 8 long in z.
    Box("Wall", {0, 1, 0}, {1, 2, 8}, NavMeshArea::NotWalkable);
    NavMeshSurface& surface = Surface();
    const Vec3 from{-5, 0, 0}, to{5, 0, 0};
    std::vector<Vec3> corners;
    ASSERT_TRUE(surface.CalculatePath(from, to, corners));
    ASSERT_GE(corners.size(), 2u) << "at least one turn at the wall's end, then the goal";
    EXPECT_LT(Flat(corners.back(), to), 0.05f);
    EXPECT_GT(Length(from, corners), 12.5f) << "round the end at z = +-4, not through";
    for (size_t i = 0; i + 1 < corners.size(); ++i)
        EXPECT_GT(std::abs(corners[i].z), 4.0f) << "corner " << i << " is beyond the wall's end";

    // The same walk asked through the system by agent type.
    std::vector<Vec3> bySystem{{9, 9, 9}};
    ASSERT_TRUE(NavigationSystem::TryGet()->CalculatePath("Humanoid", from, to, bySystem));
    EXPECT_EQ(bySystem.size(), corners.size());
    EXPECT_FALSE(NavigationSystem::TryGet()->CalculatePath("Car", from, to, bySystem)) << "no car surface";
    EXPECT_TRUE(bySystem.empty());
}

TEST_F(NavMeshPathTest, OpenFloorIsOneStraightLegAndReusesTheVectorsRoom) {
    Floor(20, 20);
    NavMeshSurface& surface = Surface();
    std::vector<Vec3> corners;
    corners.reserve(8);
    const Vec3* room = corners.data();
    ASSERT_TRUE(surface.CalculatePath({-5, 0, -5}, {5, 0, 5}, corners));
    ASSERT_EQ(corners.size(), 1u);
    EXPECT_LT(Flat(corners[0], {5, 0, 5}), 0.05f);
    EXPECT_EQ(corners.data(), room) << "planned into the room it was given";
}

TEST_F(NavMeshPathTest, RefusesUnreachableOrOffSurfaceGoals) {
    Floor(20, 20);
    // An island cut off by a gap wider than any step.
    Box("Island", {20, -0.5f, 0}, {4, 1, 4});
    NavMeshSurface& surface = Surface();
    struct Case {
        const char* what;
        Vec3 from, to;
    } cases[] = {
        {"goal on an island", {0, 0, 0}, {20, 0, 0}},
        {"goal far off the surface", {0, 0, 0}, {0, 0, 40}},
        {"start far off the surface", {0, 0, 40}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<Vec3> corners{{1, 2, 3}};
        EXPECT_FALSE(surface.CalculatePath(c.from, c.to, corners)) << c.what;
        EXPECT_TRUE(corners.empty()) << c.what;
    }
}

}  // namespace
}  // namespace navtest
