// Stacks: objects fly into the slot of their index, can be taken out while flying, and report their
// landing exactly once.
#include <map>

#include "StacksTestSupport.h"

namespace stacks_test {
namespace {

// Sends objects into stacks, steps time and checks who has landed, in what order and in which
// slot. An object takes its index when it is received, not when it lands, so the count, the slots
// and taking objects out already apply during the flight. Removing one closes the gap by moving
// the higher ones down, which replaces a flight still under way but must still lead to a single
// landing report. The tests observe this through the stacks' events, gathered in a tally, and
// through local positions.
class StackTest : public StacksWorld {
protected:
    // Counts landings per object and gives per stack.
    struct Tally {
        // Reading an object that never landed adds it with a count of 0, so the checks can index
        // the map without looking first.
        std::map<Box*, int> landed;
        std::vector<Box*> order;
        int given = 0;
    };
    template <class Stack>
    void Watch(Stack& stack, Tally& tally) {
        // The handlers hold a reference to the tally, so it has to live for as long as the stack
        // may still raise these events.
        stack.OnObjectReceiveComplete().Subscribe(this, &tally, [&tally](Box* b) {
            ++tally.landed[b];
            tally.order.push_back(b);
        });
        stack.OnGiveObject().Subscribe(this, &tally, [&tally](Box*) { ++tally.given; });
    }
};

TEST_F(StackTest, ThreeObjectsLandInTheirOwnSlotsEvenWhenTheSecondLandsFirst) {
    platform::SceneObject& stackObject = Make("Stack");
    stackObject.GetTransform().SetPosition(Vec3(5, 1, 0));
    auto& column = stackObject.AddComponent<Column>();
    Tally tally;
    Watch(column, tally);
    Box& first = MakeBox("First", Vec3(0, 3, 0));
    Box& second = MakeBox("Second", Vec3(-2, 0, 4));
    Box& third = MakeBox("Third", Vec3(1, 1, 1));

    column.ReceiveObject(&first);  // default flight: a 1 s jump
    // The settings are changed between two receives, so the first keeps the 1 s flight it started
    // with and the next two take 0.2 s.
    column.Receive().Duration = column.Receive().RotationDuration = 0.2f;
    column.ReceiveObject(&second);
    column.ReceiveObject(&third);
    EXPECT_EQ(column.ObjectCount(), 3) << "objects count while they fly";
    EXPECT_EQ(first.Transform().Parent(), &column.GetTransform());

    Seconds(0.5);
    EXPECT_EQ(tally.order, (std::vector<Box*>{&second, &third}));
    EXPECT_TRUE(first.IsAnimating());
    Seconds(0.7);
    EXPECT_EQ(tally.order, (std::vector<Box*>{&second, &third, &first}));
    // The slots follow the order of receiving, 0.25 per level, although the first object landed
    // last.
    EXPECT_TRUE(Near(first.Transform().LocalPosition(), Vec3(0, 0, 0)));
    EXPECT_TRUE(Near(second.Transform().LocalPosition(), Vec3(0, 0.25f, 0)));
    EXPECT_TRUE(Near(third.Transform().LocalPosition(), Vec3(0, 0.5f, 0)));
    // The stack stands at (5, 1, 0), and slot 2 adds 0.5 in height.
    EXPECT_TRUE(Near(third.Transform().Position(), Vec3(5, 1.5f, 0)));
    EXPECT_FALSE(first.IsAnimating());
}

// Index 0 is taken from a column of three while the second is still flying in: the others move
// down, and the second reports its landing once, after its new movement.
class TakeFromBelowTest : public StackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TakeFromBelowTest, RemainingObjectsMoveDownAndTheFlyingOneLandsOnce) {
    const bool animateAdjustment = GetParam();
    auto& column = Make("Stack").AddComponent<Column>();
    column.SetAnimateAdjustment(animateAdjustment);
    Tally tally;
    Watch(column, tally);
    Box& a = MakeBox("A", Vec3(0, 2, 0));
    Box& b = MakeBox("B", Vec3(0, 2, 0));
    Box& c = MakeBox("C", Vec3(0, 2, 0));
    // Each receive uses the duration set just before it: 0.1 s for a, 2 s for b and 0.1 s for c.
    // After 0.5 s only b, in the middle, is still flying.
    column.Receive().Duration = column.Receive().RotationDuration = 0.1f;
    column.ReceiveObject(&a);
    column.Receive().Duration = column.Receive().RotationDuration = 2.0f;
    column.ReceiveObject(&b);
    column.Receive().Duration = column.Receive().RotationDuration = 0.1f;
    column.ReceiveObject(&c);
    Seconds(0.5);
    ASSERT_EQ(tally.landed[&a], 1);
    ASSERT_EQ(tally.landed[&c], 1);
    ASSERT_EQ(tally.landed[&b], 0);

    EXPECT_EQ(column.GetObject(0), &a);
    EXPECT_EQ(tally.given, 1);
    ASSERT_EQ(column.ObjectCount(), 2);
    EXPECT_EQ(column.ObjectAt(0), &b);
    EXPECT_EQ(column.ObjectAt(1), &c);

    if (animateAdjustment) {
        EXPECT_EQ(tally.landed[&b], 0) << "reported at the end of the glide";
        EXPECT_TRUE(b.IsAnimating());
        // This brings the time to about 1.7 s, before b's original flight would have ended at 2 s,
        // so the landing can come only from the glide.
        Seconds(1.2);  // the glide takes the adjustment settings' 1 s
        EXPECT_EQ(tally.landed[&b], 1);
    } else {
        EXPECT_EQ(tally.landed[&b], 1) << "placed at once, so reported at once";
        EXPECT_FALSE(b.IsAnimating());
    }
    // A flight that survived the move down would report b a second time during this wait.
    Seconds(3);  // long past the end of b's original flight
    EXPECT_EQ(tally.landed[&b], 1);
    EXPECT_EQ(tally.landed[&c], 1) << "an object that had landed reports nothing new";
    EXPECT_EQ(tally.landed[&a], 1);
    EXPECT_TRUE(Near(b.Transform().LocalPosition(), Vec3(0, 0, 0)));
    EXPECT_TRUE(Near(c.Transform().LocalPosition(), Vec3(0, 0.25f, 0)));
}

INSTANTIATE_TEST_SUITE_P(Adjustment, TakeFromBelowTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Animated" : "AtOnce"; });

TEST_F(StackTest, EmptyStacksAndNothingToReceive) {
    auto& column = Make("Stack").AddComponent<Column>();
    Tally tally;
    Watch(column, tally);
    int everyCalls = 0;
    // Starts at a value the event cannot deliver here, so 0 proves that an empty list really
    // arrived.
    size_t everySize = 99;
    column.OnGiveObjects().Subscribe(this, this, [&](const std::vector<Box*>& given) {
        ++everyCalls;
        everySize = given.size();
    });

    column.ReceiveObject(nullptr);
    EXPECT_EQ(column.ObjectCount(), 0);
    EXPECT_FALSE(column.HasObject());
    EXPECT_EQ(column.GetObject(), nullptr);
    EXPECT_EQ(tally.given, 0);

    EXPECT_TRUE(column.GetEveryObject().empty());
    EXPECT_EQ(everyCalls, 1) << "raised for an empty list too";
    EXPECT_EQ(everySize, 0u);
}

TEST_F(StackTest, GetEveryObjectEmptiesTheStackBottomFirstWithoutSingleGiveEvents) {
    auto& column = Make("Stack").AddComponent<Column>();
    Tally tally;
    Watch(column, tally);
    std::vector<Box*> boxes{&MakeBox("A"), &MakeBox("B"), &MakeBox("C")};
    column.InitializeWithObjects(boxes);
    std::vector<Box*> seen;
    column.OnGiveObjects().Subscribe(this, this, [&](const std::vector<Box*>& given) { seen = given; });

    EXPECT_EQ(column.GetEveryObject(), boxes);
    EXPECT_EQ(seen, boxes);
    EXPECT_EQ(column.ObjectCount(), 0);
    // Taking everything raises the event for the whole list alone, so a listener that counts
    // single gives sees nothing.
    EXPECT_EQ(tally.given, 0);
    EXPECT_TRUE(Near(boxes[2]->Transform().LocalPosition(), Vec3(0, 0.5f, 0))) << "objects are not moved";
}

TEST_F(StackTest, AnObjectTakenWithEverythingElseWhileFlyingIsNotWaitedForWhenItComesBack) {
    auto& column = Make("Stack").AddComponent<Column>();
    Tally tally;
    Watch(column, tally);
    Box& base = MakeBox("Base");
    Box& box = MakeBox("Box", Vec3(0, 3, 0));
    column.InitializeWithObjects({&base});
    column.ReceiveObject(&box);
    Seconds(0.2);
    // Emptying the stack must also forget that this box was still expected. Otherwise its later
    // move down, after a proper landing, would count as one more arrival.
    ASSERT_EQ(column.GetEveryObject().size(), 2u);  // box still in the air
    box.Reparent(nullptr);                          // as the next receiver would

    column.InitializeWithObjects({&base});
    column.ReceiveObject(&box);
    Seconds(1.2);
    ASSERT_EQ(tally.landed[&box], 1);
    // With the base gone the box moves from slot 1 to slot 0, the step at which a stale note of
    // its first flight would raise a second report.
    EXPECT_EQ(column.GetObject(0), &base);
    EXPECT_EQ(tally.landed[&box], 1) << "moving down after a landing reports no second arrival";
    EXPECT_TRUE(Near(box.Transform().LocalPosition(), Vec3(0.0f)));
    EXPECT_EQ(column.GetObject(5), nullptr) << "an index outside the stack takes nothing";
    EXPECT_EQ(column.ObjectCount(), 1);
}

TEST_F(StackTest, GridFillsLayersAlongXThenZAndGivesOnlyTheTop) {
    auto& grid = Make("Grid").AddComponent<Grid>();
    const float a = 0.3f;  // default size 0.2 plus margin 0.1
    struct Slot {
        int index;
        Vec3 position;
    };
    // Nine slots make a layer of 3 by 3 centred on the stack, with x running fastest. Index 13 is
    // layer 1, remainder 4, which is the middle, and its height is (1 + 0.5) * 0.3 = 0.45.
    for (const Slot& s : {Slot{0, {-a, a / 2, -a}}, Slot{1, {0, a / 2, -a}}, Slot{4, {0, a / 2, 0}},
                          Slot{8, {a, a / 2, a}}, Slot{9, {-a, 1.5f * a, -a}}, Slot{13, {0, 1.5f * a, 0}}}) {
        EXPECT_TRUE(Near(grid.GetObjectPosition(s.index), s.position)) << "index " << s.index;
    }

    std::vector<Box*> boxes;
    for (int i = 0; i < 10; ++i) {
        boxes.push_back(&MakeBox("Box" + std::to_string(i), Vec3(3, 0, 0)));
        grid.ReceiveObject(boxes.back());
    }
    Seconds(1.2);
    EXPECT_TRUE(Near(boxes[9]->Transform().LocalPosition(), Vec3(-a, 1.5f * a, -a))) << "the tenth object";

    Tally tally;
    Watch(grid, tally);
    EXPECT_EQ(grid.GetObject(), boxes[9]);
    EXPECT_EQ(tally.given, 1);
    EXPECT_TRUE(Near(boxes[8]->Transform().LocalPosition(), Vec3(a, a / 2, a))) << "nothing else moves";

    // Zero rows are treated as one each way, so every object is its own layer and index 2 sits at
    // 2.5 * 0.3 = 0.75.
    grid.SetRows(0, 0);  // a grid always has one column each way
    EXPECT_TRUE(Near(grid.GetObjectPosition(2), Vec3(0, 2.5f * a, 0)));
}

TEST_F(StackTest, FindIndicesAndTakeTheTopmostBrokenShieldFromAMixedPile) {
    auto& pile = Make("Pile").AddComponent<ShieldObjectStack>();
    std::vector<ShieldObject*> shields;
    for (auto state : {ShieldObject::ShieldState::Broken, ShieldObject::ShieldState::Restored,
                       ShieldObject::ShieldState::Broken, ShieldObject::ShieldState::Restored}) {
        shields.push_back(&Make("Shield").AddComponent<ShieldObject>());
        shields.back()->SetState(state);
    }
    pile.InitializeWithObjects(shields);
    auto isBroken = [](ShieldObject* s) { return !s->IsRestored(); };
    // Matches nothing, to show that both searches answer -1 instead of a usable index.
    auto isMissing = [](ShieldObject*) { return false; };

    EXPECT_EQ(ObjectStackExtensions::FindFirstIndex(pile, isBroken), 0);
    EXPECT_EQ(ObjectStackExtensions::FindLastIndex(pile, isBroken), 2);
    EXPECT_EQ(ObjectStackExtensions::FindFirstIndex(pile, isMissing), -1);
    EXPECT_EQ(ObjectStackExtensions::FindLastIndex(pile, isMissing), -1);

    // Broken shields are at 0 and 2, so the last match is 2, below the restored one on top. That
    // one drops from index 3 to 2, from height 0.75 to 0.5.
    EXPECT_EQ(pile.GetObject(ObjectStackExtensions::FindLastIndex(pile, isBroken)), shields[2]);
    ASSERT_EQ(pile.ObjectCount(), 3);
    EXPECT_EQ(pile.ObjectAt(2), shields[3]);
    EXPECT_TRUE(Near(shields[3]->Transform().LocalPosition(), Vec3(0, 0.5f, 0))) << "moved down at once";
}

TEST_F(StackTest, SpawnFlightPlacesTheObjectAtOnceAndOnlyPulsesItsScale) {
    auto& column = Make("Stack").AddComponent<Column>();
    column.Receive().TravelType = TravelType::Spawn;
    column.Receive().AnimPower = 0.5f;
    column.Receive().Duration = column.Receive().RotationDuration = 0.5f;
    Tally tally;
    Watch(column, tally);
    // Occupies slot 0, so the box under test belongs at height 0.25 and a position left at the
    // origin would be noticed.
    column.ReceiveObject(&MakeBox("Under"));
    Box& box = MakeBox("Box", Vec3(4, 4, 4));

    column.ReceiveObject(&box);
    EXPECT_TRUE(Near(box.Transform().LocalPosition(), Vec3(0, 0.25f, 0))) << "in its slot before any frame";
    bool scaled = false;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        // One frame off 1 is enough, while the position has to match the slot in every frame.
        scaled = scaled || !Near(box.Transform().LocalScale(), Vec3(1.0f));
        EXPECT_TRUE(Near(box.Transform().LocalPosition(), Vec3(0, 0.25f, 0)));
    }
    EXPECT_TRUE(scaled) << "the scale pulses";
    // Added to the 20 frames, this outlasts the 0.5 s pulse, so the landing has been reported and
    // the scale is back at 1.
    Seconds(0.5);
    EXPECT_EQ(tally.landed[&box], 1);
    EXPECT_TRUE(Near(box.Transform().LocalScale(), Vec3(1.0f)));
}

}  // namespace
}  // namespace stacks_test
