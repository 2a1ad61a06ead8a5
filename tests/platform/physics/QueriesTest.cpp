/*
 * Asks the physics world about static scenes through rays, sphere casts, overlaps and a ray from
 * the screen, without stepping the simulation in between. Colliders therefore have to be visible
 * to queries as soon as they are created and placed. The boxes stand at known distances, so each
 * answer shows which filter or shape decided it.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace {

TEST_F(PhysicsTest, RaycastsHonourLayerMasksTriggersAndDistance) {
    physics.SetLayerName(8, "Player");
    SceneObject& zone = Box("Zone", {0, 0, 2}, {1, 1, 1}, true);
    SceneObject& near = Box("Near", {0, 0, 5}, {1, 1, 1});
    near.SetLayer(8);
    SceneObject& far = Box("Far", {0, 0, 10}, {1, 1, 1});
    SceneObject& hidden = Box("Hidden", {0, 0, 7}, {1, 1, 1});
    hidden.SetLayer(LayerMask::kIgnoreRaycastLayer);

    auto hit = physics.Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->GetSceneObject(), &zone) << "queries see triggers by default";
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 1.5f, 1e-3f);

    hit = physics.Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, LayerMask::kDefaultRaycastLayers,
                          QueryTriggerInteraction::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->GetSceneObject(), &near);

    const uint32_t notPlayer = ~LayerMask::GetMask("Player");
    // Inverting the player mask alone would let the Ignore Raycast layer back in, and Hidden at
    // 6.5 would be hit before Far at 9.5. The AND with the default layers keeps it out.
    hit = physics.Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, notPlayer & LayerMask::kDefaultRaycastLayers,
                          QueryTriggerInteraction::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->GetSceneObject(), &far) << "the player layer and Ignore Raycast are skipped";

    // Near's face is at z = 4.5, so a ray of length 4 falls short and one of 5 reaches it. The
    // zone in front is on another layer and doesn't count.
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 4, LayerMask::GetMask("Player")));
    EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 5, LayerMask::GetMask("Player")));
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, -1}));
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Nobody"), -1);
}

TEST_F(PhysicsTest, SphereCastsOverlapsAndScreenRays) {
    SceneObject& ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& post = Box("Post", {1.2f, 1, 5}, {0.2f, 2, 0.2f});
    SceneObject& ball = Make("Ball");
    ball.GetTransform().SetPosition({3, 0.5f, 0});
    ball.AddComponent<SphereCollider>();

    // A thin ray passes the post; a fat sphere does not.
    EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, 1}, 20));
    // The post's near side is at x = 1.1, within the radius of 1.2. The sphere's lowest point is
    // at y = -0.2, so it already overlaps the ground at the start; the cast must pass over that
    // and report the post.
    auto swept = physics.SphereCast({0, 1, 0}, 1.2f, {0, 0, 1}, 20);
    ASSERT_TRUE(swept);
    EXPECT_EQ(&swept->collider->GetSceneObject(), &post);

    std::vector<Collider*> found;
    EXPECT_EQ(physics.OverlapSphere({3, 1.5f, 0}, 0.6f, found), 1u);
    EXPECT_EQ(&found[0]->GetSceneObject(), &ball);
    found.clear();
    // The first sphere ended at y = 0.9 and touched just the ball. This one reaches down to -0.5
    // and takes in the ground too, which comes first although the ball is nearer the centre.
    EXPECT_EQ(physics.OverlapSphere({3, 0.5f, 0}, 1.0f, found), 2u);
    EXPECT_EQ(&found[0]->GetSceneObject(), &ground) << "in creation order";

    // A camera high above, looking straight down: the middle of the screen hits the ground there.
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    SceneObject& eye = Make("Camera");
    eye.GetTransform().SetPosition({-4, 10, -4});
    eye.GetTransform().SetRotation(Euler(90, 0, 0));
    auto& camera = eye.AddComponent<Camera>();
    // A pitch of 90 degrees turns the camera's forward axis straight down, so the middle of the
    // screen maps to the point below it, (-4, 0, -4), clear of post and ball.
    auto hit = physics.RaycastFromScreen(camera, Screen::Size() * 0.5f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->GetSceneObject(), &ground);
    EXPECT_NEAR(hit->point.x, -4, 1e-3f);
    EXPECT_NEAR(hit->point.z, -4, 1e-3f);
}

}  // namespace
