/*
 * Checks how trigger overlaps are reported as "enter" and "exit" events. Objects get a ContactLog
 * component, the tests step the world with Frames, then compare the recorded strings with the
 * expected list, so a missing, doubled or misordered report fails. One parameterised test runs the
 * same overlap through a table of endings. The remaining tests cover a trigger enabled around
 * objects already inside it, a trigger carried by a rigidbody, and a character controller passing
 * through.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"

using namespace platform;

namespace {

// One way for an overlap to end. `end` runs once, while the visitor is inside the zone and both
// enters have been reported.
struct EndingCase {
    const char* name;
    std::function<void(PhysicsWorld&, SceneObject& visitor)> end;
    bool visitorSurvives;
};

class TriggerEndings : public PhysicsTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(TriggerEndings, EveryWayAnOverlapEndsReportsOneExit) {
    SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    SceneObject& visitor = Ball("Visitor", {0.5f, 0, 0}, 0.3f, true);
    auto& visitorLog = visitor.AddComponent<ContactLog>();
    Frames(2);
    ASSERT_EQ(zoneLog.events, std::vector<std::string>{"enter Visitor"});
    ASSERT_EQ(visitorLog.events, std::vector<std::string>{"enter Zone"});

    GetParam().end(physics, visitor);
    // More frames than a single exit needs, so a repeated exit or a fresh enter would show up in
    // the lists.
    Frames(5);
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter Visitor", "exit Visitor"})) << GetParam().name;
    // The log is a component of the visitor, so once DestroyObject has run the reference may no
    // longer be read.
    if (GetParam().visitorSurvives) {
        EXPECT_EQ(visitorLog.events, (std::vector<std::string>{"enter Zone", "exit Zone"}))
            << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerEndings,
    ::testing::Values(
        EndingCase{"MoveApart",
                   [](PhysicsWorld&, SceneObject& v) {
                       v.GetComponent<Rigidbody>()->MovePosition({5, 0, 0});
                   },
                   true},
        EndingCase{"Teleport",
                   [](PhysicsWorld&, SceneObject& v) {
                       v.GetTransform().SetPosition({0, 50, 0});
                   },
                   true},
        EndingCase{"DisableCollider",
                   [](PhysicsWorld&, SceneObject& v) { v.GetComponent<SphereCollider>()->SetEnabled(false); },
                   true},
        EndingCase{"DeactivateObject", [](PhysicsWorld&, SceneObject& v) { v.SetActive(false); }, true},
        EndingCase{"DestroyObject", [](PhysicsWorld&, SceneObject& v) { Engine::Destroy(v); }, false},
        EndingCase{"LayerTheMatrixIgnores",
                   [](PhysicsWorld& w, SceneObject& v) {
                       // Both objects are on layer 0 until now, so ignoring the pair 0 and 8 has
                       // no effect until the visitor moves to layer 8.
                       w.IgnoreLayerCollision(0, 8);
                       v.SetLayer(8);
                   },
                   true},
        EndingCase{"MatrixChange", [](PhysicsWorld& w, SceneObject&) { w.IgnoreLayerCollision(0, 0); },
                   true}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

TEST_F(PhysicsTest, ATriggerSwitchedOnAroundObjectsReportsTheirEnters) {
    SceneObject& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* volume = zone.GetComponent<BoxCollider>();
    volume->SetEnabled(false);
    auto& log = zone.AddComponent<ContactLog>();
    Ball("Mover", {1, 0, 0}, 0.5f, true);
    Box("Crate", {-1, 0, 0}, {0.5f, 0.5f, 0.5f});  // static, solid
    Box("OtherZone", {0, 1, 0}, {1, 1, 1}, true);  // static trigger: two static triggers never meet
    Frames(2);
    EXPECT_TRUE(log.events.empty());

    // The three objects have not moved, so the enters must come from enabling the collider and not
    // from motion.
    volume->SetEnabled(true);
    Frames(3);
    // Reports come in the order the colliders were made.
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Mover", "enter Crate"}));
}

TEST_F(PhysicsTest, TwoTriggersMeetWhenOneRidesOnARigidbody) {
    SceneObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& log = zone.AddComponent<ContactLog>();
    SceneObject& carrier = Make("Carrier");
    carrier.AddComponent<Rigidbody>().SetIsKinematic(true);
    // The sensor has no rigidbody of its own: its collider attaches to the one on its parent,
    // which is why the carrier's log hears the zone too.
    SceneObject& sensor = Make("Sensor", &carrier.GetTransform());
    sensor.GetTransform().SetLocalPosition({0, 0, 0.5f});
    auto& sensorBox = sensor.AddComponent<BoxCollider>();
    sensorBox.SetIsTrigger(true);
    auto& carrierLog = carrier.AddComponent<ContactLog>();
    Frames(2);
    EXPECT_EQ(log.events, std::vector<std::string>{"enter Sensor"});
    EXPECT_EQ(sensorBox.AttachedRigidbody(), carrier.GetComponent<Rigidbody>());
    EXPECT_EQ(carrierLog.events, std::vector<std::string>{"enter Zone"})
        << "the rigidbody's object hears too";

    carrier.GetComponent<Rigidbody>()->MovePosition({0, 0, 10});
    Frames(2);
    EXPECT_EQ(log.Count("exit Sensor"), 1);
    // The child keeps its local offset while the body moves: 10 + 0.5 = 10.5.
    EXPECT_NEAR(sensor.GetTransform().Position().z, 10.5f, 1e-4f);
}

TEST_F(PhysicsTest, ACharacterWalkingThroughAZoneEntersAndLeavesIt) {
    Floor();
    SceneObject& zone =
        Box("Zone", {0, 1.2f, 3}, {2, 2, 2}, true);  // clear of the floor, which it would report
    auto& log = zone.AddComponent<ContactLog>();
    CharacterController& officer = Character({0, 0, 0});
    // 60 moves of 0.1 take the officer from z 0 to z 6, with the zone centred halfway at z 3, so
    // the walk starts and ends outside it.
    for (int i = 0; i < 60; ++i) {
        officer.Move({0, 0, 0.1f});
        Frames(1);
    }
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Officer", "exit Officer"}));
    EXPECT_NEAR(officer.GetTransform().Position().z, 6.0f, 0.05f) << "a trigger does not stop the character";
}

}  // namespace
