// The money picker collecting a pile it walks onto, one picker at a time, and the automatic door.
#include "ZonesTestSupport.h"
#include "game/economy/Resource.h"
#include "game/presentation/DoorController.h"
#include "game/stacks/Demo_MoneyObjectPicker.h"
#include "platform/reflect/AssetDatabase.h"

namespace zones_test {
namespace {

// Each test gets one Money resource and one pool of notes. Piles are filled from that pool and
// every officer's picker credits that resource, so its amount adds up what all the officers
// collected.
class PickerTest : public ZonesWorld {
protected:
    Resource* money = nullptr;
    Demo_MoneyObjectPool* pool = nullptr;

    void SetUp() override {
        ZonesWorld::SetUp();
        platform::AssetDatabase::Instance().Clear();
        money = &platform::AssetDatabase::Instance().Add<Resource>("Money");
        platform::SceneObject& templ = Make("Note");
        templ.SetActive(false);
        auto& note = templ.AddComponent<Demo_MoneyObject>();
        platform::SceneObject& poolObject = Make("MoneyPool");
        // The pool stays switched off until it has its template, so it goes live with the note to
        // copy already set.
        poolObject.SetActive(false);
        pool = &poolObject.AddComponent<Demo_MoneyObjectPool>();
        pool->SetTemplate(&note);
        poolObject.SetActive(true);
    }
    void TearDown() override {
        // The base tears down first, because the pickers hold a plain pointer to the Money
        // resource that the clearing removes.
        ZonesWorld::TearDown();
        platform::AssetDatabase::Instance().Clear();
    }
    // Notes handed out and not yet returned, whether they lie in a pile or fly to a picker: all
    // the pool has made less those waiting in it.
    int Active() const { return pool->InnerPool()->CountAll() - pool->InnerPool()->CountInactive(); }
    // A pile with the given notes and a volume around it that lets pickers' owners (layer 0) in.
    MoneyStack& Pile(const std::vector<int>& values, bool autoPickOnStay = false) {
        platform::SceneObject& o = Volume("Pile", Vec3(0), Vec3(3, 2, 3));
        // Switched off while the components are added, so Configure links the stack and its
        // trigger before they go live.
        o.SetActive(false);
        auto& stack = o.AddComponent<MoneyStack>();
        auto& trigger = o.AddComponent<SimpleTrigger>();
        trigger.SetTriggerType(SimpleTrigger::TriggerType::Layer);
        o.AddComponent<Demo_PickupableMoneyObjectStack>().Configure(&stack, &trigger, autoPickOnStay);
        o.SetActive(true);
        std::vector<Demo_MoneyObject*> notes;
        for (int v : values) {
            notes.push_back(pool->GetObject());
            notes.back()->SetValue(v);
        }
        stack.InitializeWithObjects(notes);
        return stack;
    }
    Demo_MoneyObjectPicker& Officer(const std::string& name = "Officer") {
        platform::SceneObject& o = Walker(name);
        auto& picker = o.AddComponent<Demo_MoneyObjectPicker>();
        picker.SetMoneyResource(money);
        return picker;
    }
};

TEST_F(PickerTest, WalkingOverAPileCreditsItsMoneyAtOnceAndTheNotesFlyInOneByOne) {
    MoneyStack& pile = Pile({5, 5, 10});
    Demo_MoneyObjectPicker& officer = Officer();
    int picked = 0;
    officer.OnObjectsPicked.Subscribe(
        this, this, [&](const std::vector<Demo_MoneyObject*>& o) { picked += static_cast<int>(o.size()); });
    Frames(1);
    Put(officer.GetSceneObject(), Vec3(0.5f, 0, 0));
    EXPECT_EQ(money->Amount(), 20) << "before any note has arrived";
    EXPECT_EQ(picked, 3);
    EXPECT_EQ(pile.ObjectCount(), 0);
    EXPECT_EQ(Active(), 3) << "still flying";
    Seconds(1);
    EXPECT_EQ(Active(), 0) << "each note went back to its pool on arrival";
}

TEST_F(PickerTest, JumpsGetShorterDownToTheShortestAndSixtyNotesTakeAboutThreeSeconds) {
    Demo_MoneyObjectPicker& officer = Officer();
    Frames(1);
    std::vector<Demo_MoneyObject*> notes;
    for (int i = 0; i < 60; ++i) notes.push_back(pool->GetObject());
    officer.Pickup(notes);
    Seconds(0.06);
    EXPECT_NEAR(officer.LastPickupDuration(), 0.245f, 1e-5f);
    Seconds(0.05);
    // The duration drops by 0.005 in 0.05 s. At that pace 0.245 needs 39 more steps to reach the
    // shortest jump of 0.05, so sixty notes are enough to get there and stay there.
    EXPECT_NEAR(officer.LastPickupDuration(), 0.240f, 1e-5f);
    Seconds(2.8);
    // 2.91 s have passed here and 3.31 s at the last check. Sixty notes at one per 0.05 s take 3
    // s, which falls between the two.
    EXPECT_GT(Active(), 0);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(officer.LastPickupDuration(), 0.05f);
    EXPECT_EQ(Active(), 0);
}

TEST_F(PickerTest, WithoutAnimationEveryNoteGoesBackInTheSameFrame) {
    Demo_MoneyObjectPicker& officer = Officer();
    officer.SetAnimate(false);
    Frames(1);
    std::vector<Demo_MoneyObject*> notes{pool->GetObject(), pool->GetObject()};
    officer.Pickup(notes);
    // No frame runs after Pickup, so the notes have to be back in the pool by the time it returns.
    EXPECT_EQ(Active(), 0);
    officer.Pickup({});
    EXPECT_EQ(money->Amount(), 0) << "an empty hand-over changes nothing";
}

TEST_F(PickerTest, ASecondPickerIsServedOnlyWhenItEntersAfterTheFirstLeft) {
    MoneyStack& pile = Pile({5});
    Demo_MoneyObjectPicker& first = Officer("First");
    Demo_MoneyObjectPicker& second = Officer("Second");
    Frames(1);
    Put(first.GetSceneObject(), Vec3(-0.5f, 0, 0));
    EXPECT_EQ(money->Amount(), 5);
    // The first picker still stands in the volume, but this pile has no auto-pick, so the new note
    // is left lying for the next entry.
    pile.InitializeWithObjects({pool->GetObject()});
    pile.ObjectAt(0)->SetValue(7);
    Put(second.GetSceneObject(), Vec3(0.5f, 0, 0));
    EXPECT_EQ(money->Amount(), 5) << "one picker at a time";
    Leave(first.GetSceneObject());
    EXPECT_EQ(money->Amount(), 5) << "the second one has to enter again";
    Leave(second.GetSceneObject());
    // Only this fresh entry, with the volume free, hands the refilled pile over: 5 + 7 = 12.
    Put(second.GetSceneObject(), Vec3(0.5f, 0, 0));
    EXPECT_EQ(money->Amount(), 12);
}

TEST_F(PickerTest, WithAutoPickANoteLandingOnThePileIsCollectedAtOnce) {
    MoneyStack& pile = Pile({}, /*autoPickOnStay=*/true);
    Officer();
    Frames(1);
    Put(*engine.FindObject("Officer"), Vec3(0.5f, 0, 0));
    Demo_MoneyObject* note = pool->GetObject();
    note->SetValue(9);
    // The officer is already inside and does not enter again, so the landing itself has to start
    // the collection. Until then the note is in flight and credits nothing.
    pile.ReceiveObject(note);
    EXPECT_EQ(money->Amount(), 0);
    Seconds(1);
    EXPECT_EQ(money->Amount(), 9);
    EXPECT_EQ(pile.ObjectCount(), 0);
}

class DoorTest : public ZonesWorld {};

TEST_F(DoorTest, TheDoorOpensAwayFromWhoEntersAndStaysOpenForSomeoneComingBack) {
    platform::SceneObject& door = Volume("Door", Vec3(0), Vec3(2, 2, 2));
    door.SetActive(false);
    auto& counter = door.AddComponent<TriggerCounter>();
    counter.SetTriggerType(SimpleTrigger::TriggerType::Layer);
    platform::SceneObject& leaf = Make("Leaf", &door.GetTransform());
    auto& controller = door.AddComponent<DoorController>();
    controller.Configure(&counter, &leaf.GetTransform());
    door.SetActive(true);
    platform::SceneObject& officer = Walker("Officer");
    Frames(1);

    Put(officer, Vec3(0, 0, -0.8f));  // from the front (behind the door's forward)
    Seconds(0.6);
    EXPECT_TRUE(controller.IsOpen());
    const float frontAngle = leaf.GetTransform().LocalEulerAngles().y;
    Leave(officer);
    Seconds(1);
    Put(officer, Vec3(0, 0, -0.8f));  // back during the countdown
    // By the check below 3 s have passed since the officer first left, longer than the 2.6 s in
    // which the door is shut further down. It can be open only because the return stopped the
    // countdown.
    Seconds(2);
    EXPECT_TRUE(controller.IsOpen());
    EXPECT_NEAR(leaf.GetTransform().LocalEulerAngles().y, frontAngle, 0.5f);
    Leave(officer);
    Seconds(2.6);
    EXPECT_FALSE(controller.IsOpen());
    EXPECT_NEAR(std::fmod(leaf.GetTransform().LocalEulerAngles().y + 360.0f, 360.0f), 0, 0.5f);

    Put(officer, Vec3(0, 0, 0.8f));  // from behind
    Seconds(0.6);
    const float backAngle = leaf.GetTransform().LocalEulerAngles().y;
    // The two swings must lie half a turn apart, whichever angle is larger: 90 and 270 give 540,
    // and 270 and 90 give 900, and both leave 180 after the remainder by 360.
    EXPECT_NEAR(std::fmod(frontAngle - backAngle + 720.0f, 360.0f), 180, 0.5f)
        << frontAngle << " " << backAngle;
}

}  // namespace
}  // namespace zones_test
