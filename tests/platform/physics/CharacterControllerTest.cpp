/*
 * Walks character controllers into floors, walls, steps, ramps, other characters and assorted
 * collider shapes, and checks where they stop and whether they count as grounded. A controller
 * moves when Move or SimpleMove is called, so the tests alternate one move with one frame, mostly
 * through Walk, which adds a small downward push to keep ground contact. Positions are compared
 * with the obstacle's face less the character's radius: the upper bound shows that it did not get
 * in, the lower one that it came up close, with the skin width as the allowed gap.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"

using namespace platform;

namespace {

TEST_F(PhysicsTest, ACharacterIsGroundedOnTheFloorAndFallsOnlyWhenMoved) {
    Floor();
    CharacterController& cc = Character({0, 0, 0});
    EXPECT_TRUE(cc.IsGrounded());
    EXPECT_NEAR(cc.GetTransform().Position().y, cc.SkinWidth(), 0.02f);
    EXPECT_TRUE(HasFlag(cc.LastCollisionFlags(), CollisionFlags::Below));

    // Off a ledge: the drop of one move lands it on the ground below.
    CharacterController& high = Character({20, 3, 0}, "High");
    // Character() starts 0.15 above the given feet and moves down by 0.5. From 3.15 that ends at
    // 2.65 in mid-air, so the whole move is used up and no ground is found.
    EXPECT_FALSE(high.IsGrounded());
    EXPECT_NEAR(high.GetTransform().Position().y, 3.15f - 0.5f, 1e-4f) << "nothing below within the move";
    high.Move({0, -9.81f, 0});
    EXPECT_TRUE(high.IsGrounded());
    EXPECT_NEAR(high.GetTransform().Position().y, high.SkinWidth(), 0.02f);

    // SimpleMove walks at the given speed and keeps the character on the ground.
    Frames(1);
    const float x0 = cc.GetTransform().Position().x;
    for (int i = 0; i < 60; ++i) {
        // The speed is per second, unlike the distance Move takes: 60 frames of 1/60 s at 3 cover
        // 3.0 along x. The 5 upwards must have no effect, which the height check after the loop
        // confirms.
        cc.SimpleMove({3, 5, 0});
        Frames(1);
    }
    EXPECT_TRUE(cc.IsGrounded());
    EXPECT_NEAR(cc.GetTransform().Position().x - x0, 3.0f, 0.05f);
    EXPECT_NEAR(cc.GetTransform().Position().y, cc.SkinWidth(), 0.02f);
}

TEST_F(PhysicsTest, ACharacterSlidesAlongAWall) {
    Floor();
    Box("Wall", {0, 1, 2.5f}, {40, 2, 1});  // its face at z = 2
    CharacterController& cc = Character({0, 0, 0});
    // Unhindered, 100 moves of 0.05 would carry the character 5 along both x and z. The wall holds
    // z back near 2 less the radius, while x must still get close to 5; the wall runs to x = 20,
    // so its end is never reached.
    Walk(cc, {0.05f, 0, 0.05f}, 100);
    const Vec3 p = cc.GetTransform().Position();
    EXPECT_LE(p.z, 2 - cc.Radius() + 1e-3f) << "never into the wall";
    EXPECT_GT(p.z, 2 - cc.Radius() - cc.SkinWidth() - 0.05f) << "up against it";
    EXPECT_GT(p.x, 4.5f) << "the sideways part of the move goes on along the wall";
    EXPECT_TRUE(cc.IsGrounded());
}

TEST_F(PhysicsTest, ACharacterStepsUpALowLedgeButNotAHighOne) {
    Floor();
    Box("Step", {0, 0.1f, 4}, {3, 0.2f, 4});    // 0.2 high, from z = 2 to 6
    Box("Ledge", {10, 0.3f, 4}, {3, 0.6f, 4});  // 0.6 high
    CharacterController& low = Character({0, 0, 0}, "Low");
    CharacterController& high = Character({10, 0, 0}, "High");
    // Both walk 4 ahead in lanes 10 apart, so neither meets the other's obstacle. The step offset
    // stays at its default, and the two heights, 0.2 and 0.6, have to lie on either side of it.
    // Passing z = 3.5 also shows that climbing the step costs little of the forward move.
    Walk(low, {0, 0, 0.05f}, 80);
    Walk(high, {0, 0, 0.05f}, 80);
    EXPECT_GT(low.GetTransform().Position().z, 3.5f);
    // On top of the step, at most the skin width above it.
    EXPECT_GE(low.GetTransform().Position().y, 0.2f);
    EXPECT_LE(low.GetTransform().Position().y, 0.2f + low.SkinWidth() + 0.01f);
    EXPECT_TRUE(low.IsGrounded());
    EXPECT_LT(high.GetTransform().Position().z, 2 - high.Radius() + 1e-3f);
    EXPECT_NEAR(high.GetTransform().Position().y, high.SkinWidth(), 0.03f);
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

class Slopes : public PhysicsTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slopes, ACharacterClimbsOnlySlopesWithinItsLimit) {
    Floor();
    // The sine and cosine need radians, while Euler below takes degrees. Half the ramp's length is
    // 5, so this centre puts the middle of its lower end at y = 0, z = 1 for whatever angle: at 20
    // degrees the centre is (0, 1.71, 5.70), at 60 degrees (0, 4.33, 3.5).
    const float a = GetParam().degrees * kDeg2Rad;
    // A ramp rising towards +z from the floor at z = 1 (a positive pitch tilts +z down).
    SceneObject& ramp = Box("Ramp", {0, std::sin(a) * 5, 1 + std::cos(a) * 5}, {4, 0.1f, 10});
    ramp.GetTransform().SetRotation(Euler(-GetParam().degrees, 0, 0));
    CharacterController& cc = Character({0, 0, 0});
    Walk(cc, {0, 0, 0.05f}, 100);
    const Vec3 p = cc.GetTransform().Position();
    if (GetParam().climbs) {
        // Walking 5 ahead on the 20 degree ramp would reach a height of about 4 * tan(20) = 1.46,
        // so 1.0 leaves room for a slower climb.
        EXPECT_GT(p.y, 1.0f) << GetParam().degrees;
        EXPECT_TRUE(cc.IsGrounded());
    } else {
        // A little height is allowed for, as the character may ride up the ramp's foot before it
        // is held.
        EXPECT_LT(p.y, 0.4f) << GetParam().degrees;
        EXPECT_LT(p.z, 1.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, Slopes, ::testing::Values(SlopeCase{20, true}, SlopeCase{60, false}));

TEST_F(PhysicsTest, CharactersBumpIntoEachOther) {
    Floor();
    CharacterController& a = Character({0, 0, 0}, "A");
    Character({0, 0, 3}, "B");
    Walk(a, {0, 0, 0.05f}, 100);
    // The walk of 5 would go through B at z = 3. Both have the default radius, so their centres
    // can't come closer than twice that.
    EXPECT_LE(a.GetTransform().Position().z, 3 - 2 * a.Radius() + 1e-3f);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, ACharacterWalksOffARaisedBoxAndLandsOnTheFloor) {
    Floor();
    // A platform 1 high and turned about the vertical, its edge 2 ahead of the character.
    SceneObject& platform = Box("Platform", {0, 0.5f, 0}, {4, 1, 4});
    // The footprint is square, so a quarter turn leaves the edges at x and z = -2 and 2. What
    // changes is that the box no longer has an identity rotation.
    platform.GetTransform().SetRotation(Euler(0, 90, 0));
    CharacterController& cc = Character({0, 1, 0});
    ASSERT_TRUE(cc.IsGrounded());
    Walk(cc, {0, 0, 0.05f}, 20);  // 1 ahead: still on top
    EXPECT_TRUE(cc.IsGrounded());
    EXPECT_NEAR(cc.GetTransform().Position().y, 1 + cc.SkinWidth(), 0.02f);
    // Each call covers 2.5 / 60 = 0.042, so 80 of them go 3.3 further, from z = 1 past the edge at
    // 2. No downward part is passed in: the drop of 1 has to come from SimpleMove itself.
    for (int i = 0; i < 80; ++i) {
        cc.SimpleMove({0, 0, 2.5f});
        Frames(1);
    }
    EXPECT_GT(cc.GetTransform().Position().z, 3.0f);
    EXPECT_TRUE(cc.IsGrounded());
    EXPECT_NEAR(cc.GetTransform().Position().y, cc.SkinWidth(), 0.02f) << "down on the floor";
}

// A character walking straight at an obstacle stops against it, whether the closed forms or Bullet
// answer for that shape.
struct ObstacleCase {
    const char* name;
    std::function<Collider&(SceneObject&)> make;  // the obstacle, centred at (0, 1, 2)
    float surface;                                // z of its face towards the character
};

class Obstacles : public PhysicsTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(Obstacles, ACharacterStopsAtTheObstacleWhateverItsShape) {
    Floor();
    SceneObject& obstacle = Make("Obstacle");
    obstacle.GetTransform().SetPosition({0, 1, 2});
    GetParam().make(obstacle);
    CharacterController& cc = Character({0, 0, 0});
    // The 60 moves add up to 3, enough to end beyond the obstacle's centre if nothing stopped the
    // character.
    Walk(cc, {0, 0, 0.05f}, 60);
    const Vec3 p = cc.GetTransform().Position();
    EXPECT_LE(p.z, GetParam().surface - cc.Radius() + 2e-3f) << GetParam().name;
    // The slack of 0.3 is wider than in the wall test, since this one bound serves flat and
    // rounded shapes alike.
    EXPECT_GT(p.z, GetParam().surface - cc.Radius() - cc.SkinWidth() - 0.3f)
        << GetParam().name << ": up to it";
    EXPECT_TRUE(cc.IsGrounded()) << GetParam().name;
    EXPECT_NEAR(p.y, cc.SkinWidth(), 0.03f) << GetParam().name;
}

// Each shape is sized so that its nearest point lies at z = 2 - 0.5 = 1.5. The turned box swaps
// its x and z sizes, so {1, 2, 4} stands 4 wide and 1 deep like the level one. The leaning box
// tilts about z, which leaves its front face in the same plane. The capsule and the sphere reach
// 1.5 just on the line x = 0, which is where the character walks.
INSTANTIATE_TEST_SUITE_P(Shapes, Obstacles,
                         ::testing::Values(ObstacleCase{"LevelBox",
                                                        [](SceneObject& o) -> Collider& {
                                                            auto& b = o.AddComponent<BoxCollider>();
                                                            b.SetSize({4, 2, 1});
                                                            return b;
                                                        },
                                                        1.5f},
                                           ObstacleCase{"BoxTurnedAboutTheVertical",
                                                        [](SceneObject& o) -> Collider& {
                                                            o.GetTransform().SetRotation(Euler(0, 90, 0));
                                                            auto& b = o.AddComponent<BoxCollider>();
                                                            b.SetSize({1, 2, 4});
                                                            return b;
                                                        },
                                                        1.5f},
                                           ObstacleCase{"LeaningBox",
                                                        [](SceneObject& o) -> Collider& {
                                                            o.GetTransform().SetRotation(Euler(0, 0, 10));
                                                            auto& b = o.AddComponent<BoxCollider>();
                                                            b.SetSize({4, 2, 1});
                                                            return b;
                                                        },
                                                        1.5f},
                                           ObstacleCase{"UprightCapsule",
                                                        [](SceneObject& o) -> Collider& {
                                                            auto& c = o.AddComponent<CapsuleCollider>();
                                                            c.SetRadius(0.5f);
                                                            c.SetHeight(2);
                                                            return c;
                                                        },
                                                        1.5f},
                                           ObstacleCase{"Sphere",
                                                        [](SceneObject& o) -> Collider& {
                                                            auto& s = o.AddComponent<SphereCollider>();
                                                            s.SetRadius(0.5f);
                                                            return s;
                                                        },
                                                        1.5f}),
                         [](const ::testing::TestParamInfo<ObstacleCase>& info) { return info.param.name; });

TEST_F(PhysicsTest, ACharacterUnderAFieldOfSmallShapesStillCollides) {
    // More shapes around the character than its first look keeps (a low ceiling of small tiles, just
    // clear of its head): its sweeps then ask the whole world.
    Floor();
    // This makes 225 tiles, 0.15 apart, with their undersides at y = 2.2. If the sweeps relied on
    // a list cut short by them, the floor or the wall could be left out and the character would
    // pass through.
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 15; ++j)
            Box("Tile", {-1.05f + i * 0.15f, 2.25f, -1.05f + j * 0.15f}, {0.1f, 0.1f, 0.1f});
    Box("Wall", {0, 1, 2}, {4, 2, 1});  // its face at z = 1.5
    CharacterController& cc = Character({0, 0, 0});
    Walk(cc, {0, 0, 0.05f}, 40);
    const Vec3 p = cc.GetTransform().Position();
    EXPECT_LE(p.z, 1.5f - cc.Radius() + 2e-3f);
    EXPECT_GT(p.z, 1.5f - cc.Radius() - cc.SkinWidth() - 0.05f);
    EXPECT_TRUE(cc.IsGrounded());
    EXPECT_NEAR(p.y, cc.SkinWidth(), 0.02f);
}

}  // namespace
