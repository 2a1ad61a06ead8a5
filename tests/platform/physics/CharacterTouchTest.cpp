// A character's capsule stops its skin width short of whatever it walks into, so no contact point
// ever forms between them; what it runs into on a dynamic body is still a collision, reported once
// when it starts, to both sides, with the normal pointing from the other side towards the receiver.
#include "PhysicsFixture.h"

namespace {

using platform::Vec3;

TEST_F(PhysicsTest, ACharacterWalkingIntoADynamicBodyCollidesWithItOnceWhileItPushes) {
    Floor();
    platform::CharacterController& cc = Character({0, 0, 0});
    auto& officer = cc.GetSceneObject().AddComponent<ContactLog>();
    platform::SceneObject& crate = Box("Crate", {0, 0.5f, 3}, {1, 1, 1});
    crate.AddComponent<platform::Rigidbody>().SetMass(50);
    auto& crateSide = crate.AddComponent<ContactLog>();
    platform::SceneObject& wall = Box("Wall", {3, 0.5f, 0}, {1, 1, 1});
    Frames(2);

    // Up against the crate, and on pressing into it for a while.
    Walk(cc, {0, 0, 0.1f}, 40);
    EXPECT_EQ(officer.Count("hit Crate"), 1);
    EXPECT_EQ(crateSide.Count("hit Officer"), 1);
    ASSERT_EQ(officer.hits.size(), 1u);
    EXPECT_NEAR(officer.hits[0].normal.z, -1, 0.01f) << "from the crate towards the officer";
    for (const platform::Collision& c : crateSide.hits)
        if (&c.collider->GetSceneObject() == &cc.GetSceneObject()) {
            EXPECT_NEAR(c.normal.z, 1, 0.01f);
        }

    // A static wall is no collision (as for any two solids without a dynamic body); backing off and
    // coming back is a new one.
    Walk(cc, {0.1f, 0, -0.1f}, 25);
    Walk(cc, {0.1f, 0, 0}, 10);
    EXPECT_EQ(officer.Count("hit Wall"), 0);
    Walk(cc, {-0.1f, 0, 0}, 20);
    Walk(cc, {0, 0, 0.1f}, 30);
    EXPECT_EQ(officer.Count("hit Crate"), 2);
    (void)wall;
}

}  // namespace
