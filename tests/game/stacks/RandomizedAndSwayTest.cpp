// Randomized piles jitter their slots by seeded offsets; swaying stacks bend back while their carrier
// walks and hand the sway to a joint when it stops.
#include "StacksTestSupport.h"
#include "platform/math/Random.h"

namespace stacks_test {
namespace {

// Compares where stacks place their objects with slots worked out independently, first for piles
// with random offsets and then for a column that leans with its carrier's movement. For the piles,
// a slot's position and rotation are asked for directly and set against a plain grid or a twin
// pile. For the column, the mover's intensity feeds the shift source, which collects a force and
// turns it into a multiplier, and the column pushes each level back by its height times that
// multiplier. When the carrier stops, the force passes to the joint, whose height then drives the
// lean.
class RandomizedStackTest : public StacksWorld {};

// PileA and PileB share the same options and seed offset, so they must look alike. Fresh has no
// repeat flags, and Plain has the same 2 by 2 rows without any offsets to serve as the reference.
constexpr const char* kJitteredPiles = R"({"objects": [
    {"name": "PileA", "components": [{"type": "MoneyStack", "_xRows": 2, "_zRows": 2,
        "_positionOptions": {"min": [-0.1, 0, -0.2], "max": [0.1, 0, 0.2], "randomize": {"x": true, "z": true},
                             "repeat": {"x": true, "y": true, "z": true}, "seedOffset": 3},
        "_rotationOptions": {"min": [0, 0, 0], "max": [0, 360, 0], "randomize": {"y": true},
                             "repeat": {"x": true, "y": true, "z": true}},
        "_receiveAnimationSettings": {"TravelType": "Move", "Duration": 0.3, "RotationDuration": 0.3, "Ease": "OutQuad"}}]},
    {"name": "PileB", "components": [{"type": "MoneyStack", "_xRows": 2, "_zRows": 2,
        "_positionOptions": {"min": [-0.1, 0, -0.2], "max": [0.1, 0, 0.2], "randomize": {"x": true, "z": true},
                             "repeat": {"x": true, "y": true, "z": true}, "seedOffset": 3},
        "_rotationOptions": {"min": [0, 0, 0], "max": [0, 360, 0], "randomize": {"y": true},
                             "repeat": {"x": true, "y": true, "z": true}}}]},
    {"name": "Fresh", "components": [{"type": "MoneyStack",
        "_positionOptions": {"min": [-1, -1, -1], "max": [1, 1, 1], "randomize": {"x": true, "y": true, "z": true}}}]},
    {"name": "Plain", "components": [{"type": "MoneyStack", "_xRows": 2, "_zRows": 2}]}
]})";

TEST_F(RandomizedStackTest, NothingRandomizedLaysOutExactlyLikeThePlainGrid) {
    auto& plain = Make("Plain").AddComponent<MoneyStack>();
    auto& grid = Make("Grid").AddComponent<Grid>();
    for (int i = 0; i < 20; ++i) {
        // Compared exactly, without a tolerance, since a pile with nothing randomized must add
        // nothing to the grid's position.
        EXPECT_EQ(plain.GetObjectPosition(i), grid.GetObjectPosition(i)) << i;
        EXPECT_EQ(plain.GetObjectRotation(i), Vec3(0.0f)) << i;
    }
}

TEST_F(RandomizedStackTest, RepeatedPilesGiveTheSameLookSlotBySlotWithoutDisturbingTheSharedStream) {
    BuildScene(kJitteredPiles);
    auto* a = Find<MoneyStack>("PileA");
    auto* b = Find<MoneyStack>("PileB");
    auto* plain = Find<MoneyStack>("Plain");
    ASSERT_TRUE(a && b && plain);
    // Taken before the first slot is asked for, so any draw from the shared generator during
    // layout would change the state compared at the end.
    const platform::Random::State before = platform::Random::GetState();
    bool jittered = false;
    for (int i = 0; i < 12; ++i) {
        const Vec3 p = a->GetObjectPosition(i);
        EXPECT_EQ(p, b->GetObjectPosition(i)) << i;
        EXPECT_EQ(a->GetObjectRotation(i), b->GetObjectRotation(i)) << i;
        EXPECT_EQ(p, a->GetObjectPosition(i)) << "a slot keeps its look";
        // Both piles use 2 by 2 rows, so the subtraction leaves just the random offset.
        const Vec3 offset = p - plain->GetObjectPosition(i);
        EXPECT_EQ(offset.y, 0.0f) << "y is not randomized";
        // The small extra allows for rounding in the subtraction, not for a larger offset.
        EXPECT_LE(std::abs(offset.x), 0.1f + 1e-6f);
        EXPECT_LE(std::abs(offset.z), 0.2f + 1e-6f);
        // One differing slot is enough, as a single slot could by chance draw an offset close to
        // zero.
        jittered = jittered || offset != Vec3(0.0f);
    }
    EXPECT_TRUE(jittered);
    EXPECT_EQ(platform::Random::GetState(), before)
        << "laying out a pile leaves the game's random stream alone";
}

TEST_F(RandomizedStackTest, WithoutRepeatTheSameSlotGetsAFreshOffsetEachTime) {
    BuildScene(kJitteredPiles);
    auto* fresh = Find<MoneyStack>("Fresh");
    ASSERT_TRUE(fresh);
    const Vec3 first = fresh->GetObjectPosition(4);
    const Vec3 second = fresh->GetObjectPosition(4);
    EXPECT_NE(first, second);
}

TEST_F(RandomizedStackTest, ReceivedNotesLandInTheirJitteredSlots) {
    BuildScene(kJitteredPiles);
    auto* pile = Find<MoneyStack>("PileA");
    ASSERT_TRUE(pile);
    std::vector<Demo_MoneyObject*> notes;
    // Five notes on a 2 by 2 base fill one layer and begin the next, so slot 4 covers the second
    // layer as well.
    for (int i = 0; i < 5; ++i) {
        notes.push_back(&Make("Note").AddComponent<Demo_MoneyObject>());
        pile->ReceiveObject(notes.back());
    }
    Seconds(0.5);
    for (int i = 0; i < 5; ++i) {
        // The slot is worked out again after the landing, which can match only because the repeat
        // flags make its offset the same each time.
        EXPECT_TRUE(Near(notes[i]->Transform().LocalPosition(), pile->GetObjectPosition(i))) << i;
        // Looser than the position check, because the angles are in degrees and pass through a
        // rotation and back.
        EXPECT_TRUE(Near(notes[i]->Transform().LocalEulerAngles(), pile->GetObjectRotation(i), 1e-2f)) << i;
    }
}

class SwayTest : public StacksWorld {
protected:
    FakeMover* mover = nullptr;
    ObjectStackShiftSource* shifter = nullptr;
    SwayColumn* column = nullptr;
    platform::Transform* joint = nullptr;
    std::vector<Box*> boxes;

    void SetUp() override {
        StacksWorld::SetUp();
        BuildScene(R"({"objects": [
            {"name": "Carrier", "components": [{"type": "StacksTest_FakeMover"}, {"type": "CharacterMoveIntensityTracker"}]},
            {"name": "Stack", "components": [
                {"type": "ObjectStackShiftSource", "_shiftIntensitySource": {"ref": "Carrier"},
                 "_shiftJoint": {"ref": "Stack/Joint"}, "_maxHeight": 4, "_heightCurve": [[0, 0, 1, 1], [1, 1, 1, 1]]},
                {"type": "StacksTest_SwayColumn"}],
             "children": [{"name": "Joint", "position": [0, 0.7, 0]}]}
        ]})");
        mover = Find<FakeMover>("Carrier");
        shifter = Find<ObjectStackShiftSource>("Stack");
        column = Find<SwayColumn>("Stack");
        ASSERT_TRUE(mover && shifter && column);
        joint = engine.FindObject("Stack")->GetTransform().Find("Joint");
        for (int i = 0; i < 3; ++i) boxes.push_back(&MakeBox("Box"));
        // Levels 0 to 2 sit 0.25 apart, so level 2 has height 0.5. The frame that follows lets the
        // components start and the first lean be applied.
        column->InitializeWithObjects(boxes);
        Frames(1);
    }

    // How far level i is pushed back, as the stack shows it.
    float Lean(int i) { return -boxes[static_cast<size_t>(i)]->Transform().LocalPosition().z; }
};

TEST_F(SwayTest, BuildsUpWhileMovingHandsOverToTheJointAndKeepsASmallLean) {
    // The scene places the joint at y = 0.7, so zero here shows that its height is reset on start.
    EXPECT_EQ(joint->LocalPosition(), Vec3(0.0f)) << "the joint starts at rest";
    // The lean is height times 3 times the multiplier: 0.5 * 3 * 0.1 = 0.15 at rest.
    EXPECT_NEAR(Lean(2), 0.5f * 3 * 0.1f, 1e-5f) << "standing still: the correction only";

    mover->intensity = 1;
    Seconds(0.5);
    EXPECT_NEAR(shifter->CollectedForce(), 0.5f, 0.02f);
    Seconds(0.6);
    // After 1.1 s of full intensity the force would be about 1.1 if it were not capped at 1.
    EXPECT_FLOAT_EQ(shifter->CollectedForce(), 1.0f) << "full after 1 / _shiftSpeed seconds";
    EXPECT_FLOAT_EQ(shifter->ShiftMultiplier(), 1.0f);
    // Level 0 has height 0, so it stays put whatever the multiplier is.
    EXPECT_NEAR(Lean(0), 0.0f, 1e-5f);
    EXPECT_NEAR(Lean(2), 0.5f * 3, 1e-4f) << "higher levels lean further";
    EXPECT_NEAR(boxes[2]->Transform().LocalPosition().y, 0.5f, 1e-5f);

    mover->intensity = 0.5f;
    Seconds(0.5);
    EXPECT_FLOAT_EQ(shifter->CollectedForce(), 1.0f) << "half intensity neither builds nor decays";

    mover->intensity = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(joint->LocalPosition().y, 1.0f) << "handed to the joint in the frame the carrier stops";
    // The force is emptied as the joint takes it over, otherwise the same sway would count twice.
    EXPECT_EQ(shifter->CollectedForce(), 0.0f);
    // The joint's 1.0 plus the constant 0.1. While the carrier moved, the multiplier was the force
    // alone, without that 0.1.
    EXPECT_FLOAT_EQ(shifter->ShiftMultiplier(), 1.1f);

    joint->SetLocalPosition(Vec3(0.0f));  // the scene's spring brought it back to rest
    Frames(1);
    EXPECT_FLOAT_EQ(shifter->ShiftMultiplier(), 0.1f);
    EXPECT_NEAR(Lean(2), 0.5f * 3 * 0.1f, 1e-5f) << "a small constant lean remains";
}

TEST_F(SwayTest, ASpringOnTheJointSwingsTheStackBackToItsRestingLean) {
    platform::SceneObject& jointObject = joint->GetSceneObject();
    jointObject.AddComponent<ShiftJointSpring>();
    mover->intensity = 1;
    Seconds(1.2);
    mover->intensity = 0;
    Frames(1);
    // Starts at 1, the joint's height at the hand-over, and keeps the lowest value of the next 120
    // frames, so a brief swing below zero is not missed.
    float lowest = 1;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        lowest = std::min(lowest, joint->LocalPosition().y);
    }
    EXPECT_LT(lowest, 0.0f) << "swings forward past upright";
    Seconds(4);
    EXPECT_NEAR(joint->LocalPosition().y, 0.0f, 1e-3f);
    EXPECT_NEAR(shifter->ShiftMultiplier(), 0.1f, 1e-3f);
}

TEST_F(SwayTest, AFlyingObjectHeadsForTheSlotOfItsStartAndFollowsTheSwayOnceLanded) {
    mover->intensity = 1;
    Seconds(1.2);
    Box& incoming = MakeBox("Incoming", Vec3(0, 3, 0));
    // A value no slot can have, so the later comparison fails if the landing is never reported.
    Vec3 landedAt(99.0f);
    column->OnObjectReceiveComplete().Subscribe(this, this,
                                                [&](Box* b) { landedAt = b->Transform().LocalPosition(); });
    column->ReceiveObject(&incoming);
    // The flying box already counts, so it holds index 3 at height 0.75. At multiplier 1 that slot
    // is 0.75 * 3 = 2.25 back.
    const Vec3 slotAtStart = column->GetObjectPosition(3);
    EXPECT_NEAR(slotAtStart.z, -0.75f * 3, 1e-4f);

    Seconds(0.3);
    // The steps add up to 0.3, 0.7 and 1.05 s, so the change falls inside the 1 s flight and the
    // last step ends just after the landing.
    mover->intensity = 0;  // the lean changes while the object is in the air
    Seconds(0.4);
    ASSERT_TRUE(incoming.IsAnimating());
    Seconds(0.35);
    ASSERT_FALSE(incoming.IsAnimating());
    EXPECT_TRUE(Near(landedAt, slotAtStart)) << "it lands where its flight was aimed";
    Frames(1);
    // Once landed, the box follows the current lean: 0.75 * 3 * 1.1 = 2.475. This joint has no
    // spring, so it is still at 1.
    EXPECT_NEAR(incoming.Transform().LocalPosition().z, -0.75f * 3 * 1.1f, 1e-4f);
    EXPECT_NEAR(Lean(2), 0.5f * 3 * 1.1f, 1e-4f);
}

// Uses the plain world, as the sway fixture would build a carrier. Without an intensity source
// even the constant 0.1 lean is absent, so the multiplier is exactly zero.
TEST_F(StacksWorld, AShiftSourceWithoutIntensitySourceLeavesTheStackStraight) {
    auto& shifter = Make("Stack").AddComponent<ObjectStackShiftSource>();
    Frames(3);
    EXPECT_EQ(shifter.ShiftMultiplier(), 0.0f);
    EXPECT_EQ(shifter.GetShiftAmount(10), 0.0f);
    EXPECT_FALSE(shifter.IsMoving());
}

}  // namespace
}  // namespace stacks_test
