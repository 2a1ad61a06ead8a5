/*
 * Runs rigid bodies through the simulation and checks where they end up, how fast they move and
 * which contacts they report. The tests build a scene with the fixture's helpers, push bodies
 * through Rigidbody, step the world with Frames or Seconds, then read transforms, velocities and
 * ContactLog entries. The expected values come from plain mechanics at 60 steps a second, so the
 * tolerances have to absorb the error of stepping.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace platform;

namespace {

TEST_F(PhysicsTest, ADynamicBodyFallsRestsAndReportsOneCollision) {
    SceneObject& floor = Floor();
    auto& floorLog = floor.AddComponent<ContactLog>();
    SceneObject& ball = Ball("Ball", {0, 3, 0}, 0.5f, false);
    auto& ballLog = ball.AddComponent<ContactLog>();
    Seconds(3);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Velocity().y, 0.0f, 0.05f);
    ASSERT_EQ(ballLog.events, std::vector<std::string>{"hit Floor"}) << "resting does not hit again";
    ASSERT_EQ(floorLog.events, std::vector<std::string>{"hit Ball"});

    const Collision& hit = ballLog.hits[0];
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
    EXPECT_EQ(hit.otherRigidbody, nullptr);
    // The ball's centre drops from 3 to 0.5, so it lands at sqrt(2 * 9.81 * 2.5), about 7.0
    // downwards. Floor minus ball is 0 - (-7.0), hence the positive sign. One step of gravity is
    // worth 0.16, well inside the tolerance.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.5f), 0.6f)
        << "the floor's velocity minus the ball's";
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
    const Collision& seenByFloor = floorLog.hits[0];
    EXPECT_NEAR(seenByFloor.normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(seenByFloor.otherRigidbody, ball.GetComponent<Rigidbody>());
    EXPECT_EQ(&seenByFloor.GetSceneObject(), &ball);
}

TEST_F(PhysicsTest, KinematicAndStaticCollidersDoNotCollideWithEachOther) {
    SceneObject& wall = Box("Wall", {0, 0, 0}, {1, 1, 1});
    auto& log = wall.AddComponent<ContactLog>();
    // The ball spans x = -0.3 to 0.7 and the wall ends at 0.5, so they overlap from the start and
    // an empty log can't come from a gap between them.
    Ball("Pusher", {0.2f, 0, 0}, 0.5f, true);
    Frames(3);
    EXPECT_TRUE(log.events.empty());
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedVelocityX;  // after one step, mass 2, push 4 along x, step 1/60 s
};

class Forces : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(Forces, EachModeChangesTheVelocityAsItSays) {
    SceneObject& o = Ball("Body", {0, 0, 0}, 0.5f, false);
    auto* rb = o.GetComponent<Rigidbody>();
    rb->SetMass(2);
    rb->SetUseGravity(false);
    rb->AddForce({4, 0, 0}, GetParam().mode);
    Frames(1);
    EXPECT_NEAR(rb->Velocity().x, GetParam().expectedVelocityX, 1e-3f) << GetParam().name;
    EXPECT_NEAR(rb->Velocity().y, 0.0f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(rb->Velocity().x, GetParam().expectedVelocityX, 1e-3f) << "forces last one step only";
}

// Mass divides the push for Force and Impulse, and the step length scales it for Force and
// Acceleration. The name becomes part of the test's name, so it must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Modes, Forces,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 4.0f / 2 / 60},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 4.0f / 60},
                                           ForceCase{"Impulse", ForceMode::Impulse, 4.0f / 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 4.0f}),
                         [](const ::testing::TestParamInfo<ForceCase>& info) { return info.param.name; });

TEST_F(PhysicsTest, ExplosionsPushAwayAndLiftWithinTheirRadiusOnly) {
    SceneObject& near = Ball("Near", {0, 0, 0}, 0.5f, false);
    SceneObject& far = Ball("Far", {30, 0, 0}, 0.5f, false);
    for (SceneObject* o : {&near, &far}) o->GetComponent<Rigidbody>()->SetUseGravity(false);
    for (SceneObject* o : {&near, &far})
        o->GetComponent<Rigidbody>()->AddExplosionForce(10, {-2, 0, 0}, 20, 3, ForceMode::Impulse);
    const Vec3 v = near.GetComponent<Rigidbody>()->Velocity();
    EXPECT_GT(v.x, 0);
    EXPECT_GT(v.y, 0) << "the upwards modifier lifts";
    // The upwards modifier lowers the blast centre by 3 to (-2, -3, 0), which is 3.61 from the
    // body. The linear falloff leaves 10 * (1 - 3.61 / 20) = 8.2. No step runs before the velocity
    // is read, so the impulse has to act at once.
    EXPECT_NEAR(glm::length(v), 10 * (1 - std::sqrt(4.0f + 9.0f) / 20), 1e-3f);
    EXPECT_EQ(far.GetComponent<Rigidbody>()->Velocity(), Vec3{0});
}

TEST_F(PhysicsTest, ConstraintsAndGravityAreHonoured) {
    physics.SetGravity({0, -20, 0});
    SceneObject& o = Ball("Body", {0, 5, 0}, 0.5f, false);
    auto* rb = o.GetComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb->AddForce({1, 1, 0}, ForceMode::VelocityChange);
    rb->AddTorque({0, 0, 5}, ForceMode::VelocityChange);
    Frames(10);
    EXPECT_NEAR(o.GetTransform().Position().y, 5.0f, 1e-5f);
    EXPECT_GT(o.GetTransform().Position().x, 0.1f);
    EXPECT_NEAR(Angle(o.GetTransform().Rotation(), Quat{1, 0, 0, 0}), 0.0f, 1e-3f);

    rb->SetConstraints(RigidbodyConstraints::None);
    // Removes the sideways drift so that the 30 steps start from rest: half a second at -20 gives
    // -10.
    rb->SetVelocity({0, 0, 0});
    Frames(30);
    EXPECT_NEAR(rb->Velocity().y, -20.0f * 30 / 60, 0.5f);
}

}  // namespace

// A pooled object that flew as a kinematic body and is thrown again as a dynamic one in the same
// frame (a criminal handed out again and blown out of a wreck) must fly, not hang in the air asleep.
TEST_F(PhysicsTest, ABodyMadeKinematicAndDynamicAgainInOneFrameIsThrownAndFalls) {
    Floor();
    SceneObject& o = Ball("Thrown", {0, 2, 0}, 0.3f, false);
    auto* rb = o.GetComponent<Rigidbody>();
    Frames(1);
    rb->SetIsKinematic(true);
    rb->SetIsKinematic(false);
    rb->AddForce({0, 6, 0}, ForceMode::VelocityChange);
    // Ten steps are 1/6 s, which puts the ball near 2 + 1 - 0.14 = 2.86. It is back on the floor
    // about 1.5 s after the throw, well within the 180 steps below.
    Frames(10);
    EXPECT_GT(o.GetTransform().Position().y, 2.5f) << "thrown up";
    EXPECT_FALSE(rb->IsSleeping());
    Frames(180);
    EXPECT_NEAR(o.GetTransform().Position().y, 0.3f, 0.05f) << "and back down on the floor";
}
