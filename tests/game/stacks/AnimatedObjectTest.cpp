// Animated pooled objects carry one flight at a time; money notes come back from their pool clean.
#include "StacksTestSupport.h"
#include "game/stacks/ObjectScaleAnimationSettings.h"

namespace stacks_test {
namespace {

// Starts travel sequences on boxes, steps the simulated clock part or all of the way through them,
// and checks position, scale, trail and completion calls at each stop. A sequence built for a
// transform is handed to BeginAnimation together with an action, and from then on the object owns
// the flight until it ends or CancelAnimation cuts it short. The column test goes the same way
// through ReceiveObject, and the last test runs a sequence without any animated object in charge
// of it. Waits are chosen against the flight durations, so changing a default duration means
// changing the waits too.
class AnimatedObjectTest : public StacksWorld {
protected:
    // A plain 1 s move of the box to a local position.
    platform::Sequence Flight(Box& box, Vec3 to) {
        ObjectTravelAnimationSettings move;
        move.TravelType = TravelType::Move;
        return move.CreateLocalMoveSequence(box.Transform(), to, Vec3(0.0f));
    }
};

TEST_F(AnimatedObjectTest, CancellingAnIdleObjectOnlyResetsItsScale) {
    Box& box = MakeBox("Box");
    // The scale is set away from 1 first, since a fresh box could not show whether cancelling
    // resets anything.
    box.Transform().SetLocalScale(Vec3(2.0f));
    box.CancelAnimation(true);
    EXPECT_TRUE(Near(box.Transform().LocalScale(), Vec3(1.0f)));
    EXPECT_FALSE(box.IsAnimating());
}

class CancelTest : public AnimatedObjectTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelTest, CompletingRunsTheActionOnceStoppingRunsNone) {
    const bool complete = GetParam();
    Box& box = MakeBox("Box");
    int actions = 0;
    // The action captures the counter by reference, so a late or repeated call would show up in
    // the later checks.
    box.BeginAnimation(Flight(box, Vec3(0, 6, 0)), [&] { ++actions; });
    Seconds(0.3);
    ASSERT_TRUE(box.IsAnimating());
    // Read before cancelling, because a stopped box must stay exactly here. The bounds around it
    // are wide, so they hold for any ordinary easing at 0.3 s of a 1 s flight from 0 to 6.
    const float midway = box.Transform().LocalPosition().y;
    EXPECT_GT(midway, 0.5f);
    EXPECT_LT(midway, 5.5f);

    box.CancelAnimation(complete);
    EXPECT_EQ(actions, complete ? 1 : 0);
    EXPECT_FALSE(box.IsAnimating());
    EXPECT_NEAR(box.Transform().LocalPosition().y, complete ? 6.0f : midway, 1e-4f);
    // Together with the first 0.3 s this runs well past the flight's 1 s, so a sequence left alive
    // by the cancel would move the box or run the action by now.
    Seconds(1.5);
    EXPECT_EQ(actions, complete ? 1 : 0) << "nothing more once the flight is gone";
    EXPECT_NEAR(box.Transform().LocalPosition().y, complete ? 6.0f : midway, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Complete, CancelTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Complete" : "Stop"; });

TEST_F(AnimatedObjectTest, ACompletionActionMayHandTheObjectOnToItsNextFlight) {
    auto& first = Make("First").AddComponent<Column>();
    platform::SceneObject& secondObject = Make("Second");
    secondObject.GetTransform().SetPosition(Vec3(10, 0, 0));
    auto& second = secondObject.AddComponent<Column>();
    int landedOnSecond = 0;
    second.OnObjectReceiveComplete().Subscribe(this, this, [&](Box*) { ++landedOnSecond; });
    Box& box = MakeBox("Box", Vec3(0, 5, 0));
    // Landing on the first stack passes the box straight on, as a carrier's hand-over would.
    first.OnObjectReceiveComplete().Subscribe(this, this,
                                              [&](Box*) { second.ReceiveObject(first.GetObject()); });

    first.ReceiveObject(&box);
    // The first flight ends at about 1 s and the second starts there, so at 1.1 s the second has
    // about 0.9 s left. The next 1.1 s carries it past its end.
    Seconds(1.1);
    EXPECT_EQ(first.ObjectCount(), 0);
    EXPECT_EQ(second.ObjectCount(), 1);
    EXPECT_TRUE(box.IsAnimating()) << "the end of the first flight must not drop the second";
    Seconds(1.1);
    EXPECT_EQ(landedOnSecond, 1);
    EXPECT_TRUE(Near(box.Transform().Position(), Vec3(10, 0, 0)));
}

TEST_F(AnimatedObjectTest, TrailShowsExactlyWhileAFlightRuns) {
    platform::SceneObject& templ = Make("TrailedTemplate");
    templ.SetActive(false);
    auto& templBox = templ.AddComponent<TrailedBox>();
    templBox.SetTrail(&templ.AddComponent<platform::TrailRenderer>());
    platform::SceneObject& poolObject = Make("Pool");
    auto& pool = poolObject.AddComponent<TestPool<TrailedBox>>();
    pool.SetTemplate(&templBox);

    TrailedBox* box = pool.GetObject();
    ASSERT_TRUE(box);
    // Looked up on the copy, not the template: the copy's trail reference must lead to its own
    // renderer for the checks below to hold.
    auto* trail = box->GetSceneObject().GetComponent<platform::TrailRenderer>();
    ASSERT_TRUE(trail);
    EXPECT_FALSE(trail->IsEnabled()) << "off when handed out";

    ObjectTravelAnimationSettings jump;
    // Both durations are shortened, so neither the movement nor the rotation outlasts the 0.6 s
    // wait.
    jump.Duration = jump.RotationDuration = 0.5f;
    box->BeginAnimation(jump.CreateLocalMoveSequence(box->Transform(), Vec3(0, 0, 3), Vec3(0.0f)), nullptr);
    EXPECT_TRUE(trail->IsEnabled());
    Seconds(0.6);
    EXPECT_FALSE(trail->IsEnabled()) << "off when the flight ends";

    box->BeginAnimation(jump.CreateLocalMoveSequence(box->Transform(), Vec3(0, 0, 0), Vec3(0.0f)), nullptr);
    EXPECT_TRUE(trail->IsEnabled());
    // Cancelled without completing and without any time passing, so the trail must go off in the
    // cancel itself, not at a natural end.
    box->CancelAnimation(false);
    EXPECT_FALSE(trail->IsEnabled()) << "off when the flight is cancelled";
}

TEST_F(AnimatedObjectTest, AMoneyNoteComesBackFromItsPoolUnparentedUnscaledAndUnrotated) {
    std::vector<platform::DataError> errors;
    platform::SceneObject* templ = platform::SceneData::Prefab("prefabs/MoneyNote.json", errors);
    // The message indexes the error list only when it has an entry, as a missing prefab need not
    // have reported one.
    ASSERT_TRUE(templ) << (errors.empty() ? "" : errors[0].ToString());
    auto& pool = Make("MoneyPool").AddComponent<Demo_MoneyObjectPool>();
    pool.SetTemplate(templ->GetComponent<Demo_MoneyObject>());
    auto& pile = Make("Pile").AddComponent<MoneySingleColumnStack>();

    Demo_MoneyObject* note = pool.GetObject();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Value(), 1) << "the template's value";
    auto* trail = note->GetSceneObject().GetComponent<platform::TrailRenderer>();
    ASSERT_TRUE(trail);
    EXPECT_FALSE(trail->IsEnabled());
    pile.InitializeWithObjects({note});
    // Scale and rotation are spoiled after the pile has placed the note, so the values checked at
    // the next hand-out can come only from a reset.
    note->Transform().SetLocalScale(Vec3(0.5f));
    note->Transform().SetLocalEulerAngles(Vec3(0, 90, 30));
    ASSERT_EQ(note->Transform().Parent(), &pile.GetTransform());

    pile.GetObject()->ReturnToPool();
    EXPECT_FALSE(note->GetSceneObject().ActiveSelf());
    EXPECT_EQ(note->Transform().Parent(), nullptr);

    Demo_MoneyObject* again = pool.GetObject();
    // It must be the same note, otherwise the checks below would pass trivially on a fresh copy.
    ASSERT_EQ(again, note);
    EXPECT_TRUE(note->GetSceneObject().ActiveSelf());
    EXPECT_EQ(note->Transform().Parent(), nullptr);
    EXPECT_TRUE(Near(note->Transform().LocalScale(), Vec3(1.0f)));
    // A quaternion and its negative describe the same rotation, so the absolute dot product with
    // the identity is 1 exactly when the note is unrotated.
    EXPECT_NEAR(std::abs(glm::dot(note->Transform().LocalRotation(), platform::Quat(1, 0, 0, 0))), 1.0f,
                1e-5f);
}

TEST_F(AnimatedObjectTest, ScaleAndMoveHalvesTheScaleOverOneSecondWhileTravelling) {
    platform::SceneObject& car = Make("Car");
    car.GetTransform().SetPosition(Vec3(0, 0, 10));
    Box& loot = MakeBox("Loot", Vec3(0, 0, 0));
    ObjectScaleAndMoveAnimationSettings recipe;
    recipe.TravelAnimationSettings.TravelType = TravelType::Move;

    platform::Sequence s =
        recipe.CreateAnimation(&car.GetTransform(), loot.Transform(), Vec3(0, 1, 0), Vec3(0.0f));
    EXPECT_EQ(loot.Transform().Parent(), &car.GetTransform()) << "parented first";
    // The world position is kept while the parent changes, so with the car at z = 10 the loot
    // starts at local z = -10.
    EXPECT_TRUE(Near(loot.Transform().Position(), Vec3(0, 0, 0))) << "without a jump";
    Seconds(0.5);
    // Halfway through the second the scale has gone from 1 to 0.75 on its way to 0.5, and z from
    // -10 to -5 on its way to 0. The tolerances leave room for frame steps.
    EXPECT_NEAR(loot.Transform().LocalScale().x, 0.75f, 0.03f);
    EXPECT_NEAR(loot.Transform().LocalPosition().z, -5.0f, 0.2f) << "travelling meanwhile";
    Seconds(0.6);
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(Near(loot.Transform().LocalScale(), Vec3(0.5f)));
    EXPECT_TRUE(Near(loot.Transform().LocalPosition(), Vec3(0, 1, 0)));
}

}  // namespace
}  // namespace stacks_test
