// Purchase pads paid by an officer who walks onto them (real contacts): note sizes and timing, a
// source running dry, leaving and coming back, completed pads, and the saved progress: money is
// conserved in every saved document, even one taken while notes fly.
#include "PadTestSupport.h"
#include "game/stacks/MoneyStackSaver.h"
#include "platform/core/Time.h"

namespace persistence_test {
namespace {

// Puts an officer with money, a priced pad and a saved pile into one world and follows each coin
// between them. Launch and Relaunch build that world around the save file, StepOn and StepOff move
// the officer in and out of the pad's trigger, and WatchNotes records what he hands over. Totals
// are then compared in memory and, through SavedMoney, in the written document. A test that needs
// an existing save must write the file before launching, since the saved values are taken up
// during the launch.
class PadTest : public PadWorld {
protected:
    // The gameplay objects: the pool of notes, the officer with his money source, a pad of the given
    // price with its save handler, a saved money pile, and the markers the pad's events switch on.
    static std::string Objects(int price) {
        // This text follows PayingObjects() directly, so that part has to end with the separating
        // comma. "Bought" and "Restored" start inactive, so whichever is active later tells which
        // of the pad's two events fired.
        return PayingObjects() + R"(
            {"name": "Bought", "active": false},
            {"name": "Restored", "active": false},
            {"name": "Pad", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                {"type": "SimpleTrigger", "_triggerType": "GenericInterface",
                 "_genericTypeInfo": {"TypeName": "IValuedObjectSource", "GenericParameterTypeNames": ["Demo_MoneyObject"]}},
                {"type": "Demo_MoneyCollector", "_trigger": {"ref": "Pad", "component": "SimpleTrigger"},
                 "_resource": {"asset": "Money"}, "_neededValue": {"useValue": true, "_value": )" +
               std::to_string(price) + R"(},
                 "_duration": 0.3, "_rotationDuration": 0.3,
                 "CollectCompleteEvent": [{"target": {"ref": "Bought"}, "operation": "SetActive", "argument": true}],
                 "LoadedCollectedEvent": [{"target": {"ref": "Restored"}, "operation": "SetActive", "argument": true}]},
                {"type": "ResourceCollectorSaveHandler", "_databaseKey": "pad_1"}]},
            {"name": "Pile", "position": [20, 0, 0], "components": [
                {"type": "MoneyStack"},
                {"type": "MoneyStackSaver", "_saveKey": "pile_1", "_moneyStack": {"ref": "Pile", "component": "MoneyStack"}}]}
        )";
    }
    void Launch(int price = 25) {
        StartSaveSystem(false, 1.0f, kSubsystems, Objects(price));
        Frames(1);
    }
    void Relaunch(int price) {
        // The base name must be spelled out: this one-argument Relaunch hides it, and an
        // unqualified call with four arguments would not compile.
        SaveWorld::Relaunch(false, 1.0f, kSubsystems, Objects(price));
        Frames(1);
    }

    // Looked up on each call rather than kept, so it also finds the pile built by Relaunch. It
    // needs a launched world, as the result is dereferenced unchecked.
    MoneyStack& Pile() { return *engine.FindObject("Pile")->GetComponent<MoneyStack>(); }
    Resource& Money() { return Asset<Resource>("Money"); }
    void StepOn() {
        // The trigger is a box of side 2 around the origin, so this position is inside it and the
        // one in StepOff far outside. The frame that follows lets the contact be noticed; without
        // it the pad would not yet know of the move.
        Officer().GetTransform().SetPosition(platform::Vec3(0, 0, 0));
        Frames(1);
    }
    void StepOff() {
        Officer().GetTransform().SetPosition(platform::Vec3(100, 0, 100));
        Frames(1);
    }

    // Notes handed out by the officer: value and game time.
    struct Handed {
        std::vector<int> values;
        std::vector<float> times;
    };
    // What the tests count lives as long as the objects: their exits at the end still report.
    Handed handed;
    int completed = 0, started = 0, ended = 0;
    // Notes are recorded when they are handed over, not when they land, and both lists grow
    // together, so one index gives a note's value and its time. The handler keeps a reference to
    // h, which must outlive the subscription.
    void WatchNotes(Handed& h) {
        Officer().GetComponent<Demo_MoneySource>()->OnGiveObject().Subscribe(
            &h, &h, [&h](Demo_MoneyObject* n) {
                h.values.push_back(n->Value());
                h.times.push_back(platform::Time::GameTime());
            });
    }

    // The money a saved document holds: the officer's, every pad's progress, every pile's notes.
    static int SavedMoney(const Json& save) {
        int total = save["gameData"]["resourceData"]["resources"]["money"].get<int>();
        // The pad's saved amount already includes notes still in flight. That keeps the total
        // steady: a note of 10 lowers the officer's money and raises this figure in the same
        // document. A pad or pile absent from the save counts as zero.
        if (save.contains("pad_1")) total += save["pad_1"]["collectedAmount"].get<int>();
        if (save.contains("pile_1"))
            for (const Json& v : save["pile_1"]) total += v.get<int>();
        return total;
    }
};

TEST_F(PadTest, APriceOf25IsPaidWithNotesOf10And14And1) {
    Launch(25);
    WatchNotes(handed);
    Pad().OnCollectCompleted().Subscribe(&handed, &handed, [&] { ++completed; });
    StepOn();
    const float entered = platform::Time::GameTime();
    // Checked just short of the 0.6 s delay. The further 1.5 s leaves time for the notes at about
    // 0.6, 0.7 and 0.8 s and for their landing.
    Seconds(0.55);
    EXPECT_TRUE(handed.values.empty()) << "the first note waits 0.6 s";
    Seconds(1.5);
    // The last note is cut to what the price still lacks: 25 - 10 - 14 = 1. The officer starts
    // with 100, which leaves the 75 checked below.
    ASSERT_EQ(handed.values, (std::vector<int>{10, 14, 1}));
    EXPECT_NEAR(handed.times[0] - entered, 0.6f, 0.03f);
    EXPECT_NEAR(handed.times[1] - handed.times[0], 0.1f, 0.02f);
    EXPECT_EQ(Money().Amount(), 75);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(Pad().IsCollected());
    EXPECT_EQ(Pad().PendingValue(), 0);
    EXPECT_TRUE(engine.FindObject("Bought")->ActiveSelf());
    EXPECT_FALSE(engine.FindObject("Restored")->ActiveSelf());
}

TEST_F(PadTest, ADrySourceStopsGivingAndResumesWhenTheMoneyGrows) {
    WriteFile(SavePath(), R"({"gameData": {"resourceData": {"resources": {"money": 30}}}})");
    Launch(100);
    WatchNotes(handed);
    StepOn();
    Seconds(2);
    // Here the officer's money is the limit, not the price: 30 - 10 - 14 leaves 6 for the third
    // note, where the curve would have given 21.
    EXPECT_EQ(handed.values, (std::vector<int>{10, 14, 6}));
    EXPECT_EQ(Money().Amount(), 0);
    EXPECT_EQ(Pad().CurrentValue(), 30);
    Manager().UploadDataAndSaveToStorage();
    EXPECT_EQ(ReadSave()["pad_1"]["collectedAmount"], 30);

    Money().SetAmount(100);
    // The officer never left the pad, so the payment goes on within two frames, without another
    // 0.6 s delay. The pad still lacks 70, so the note of 21 is not cut short.
    Frames(2);
    ASSERT_EQ(handed.values.size(), 4u);
    EXPECT_EQ(handed.values[3], 21) << "asked again at the same point of the curve";
}

TEST_F(PadTest, LeavingAndComingBackRestartsTheDelayAndTheCurve) {
    // The price is far above what the officer holds, so the pad cannot complete and the payment
    // can end only by his leaving.
    Launch(1000);
    WatchNotes(handed);
    Pad().OnCollectEnded().Subscribe(&handed, &handed, [&] { ++ended; });
    StepOn();
    Seconds(1.0);
    const size_t before = handed.values.size();
    // Notes are due from 0.6 s on, 0.1 s apart, so three within the first second leaves some
    // margin. The count also serves below as the index of the first note after the return.
    ASSERT_GE(before, 3u);
    StepOff();
    EXPECT_EQ(ended, 1);
    Seconds(0.5);
    EXPECT_EQ(handed.values.size(), before) << "leaving pauses the payment";
    StepOn();
    const float back = platform::Time::GameTime();
    Seconds(0.7);
    ASSERT_GT(handed.values.size(), before);
    EXPECT_EQ(handed.values[before], 10);
    EXPECT_NEAR(handed.times[before] - back, 0.6f, 0.03f);
}

TEST_F(PadTest, ACompletedPadStartsNothingButStillReportsTheEnd) {
    Launch(25);
    StepOn();
    Seconds(2);
    ASSERT_TRUE(Pad().IsCollected());
    StepOff();
    // Subscribed after the purchase and the first departure, so the events of that visit are not
    // counted and the single end comes from the second one.
    Pad().OnCollectStarted().Subscribe(this, this, [&] { ++started; });
    Pad().OnCollectEnded().Subscribe(this, this, [&] { ++ended; });
    StepOn();
    Seconds(1);
    StepOff();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Money().Amount(), 75);
}

TEST_F(PadTest, EverySavedDocumentHoldsTheSameMoneyWhileNotesFlyAndAfterAReload) {
    WriteFile(SavePath(),
              R"({"gameData": {"resourceData": {"resources": {"money": 80}}}, "pile_1": [5, 5, 10]})");
    // The document holds 80 with the officer and 5 + 5 + 10 in the pile, 100 in all. A price of
    // 150 is more than he can pay, so completion never interferes with the count.
    Launch(150);
    ASSERT_EQ(Pile().ObjectCount(), 3);
    StepOn();
    bool sawNotesInFlight = false;
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        sawNotesInFlight |= Pad().PendingValue() > 0;
        Manager().UploadDataAndSaveToStorage();
        ASSERT_EQ(SavedMoney(ReadSave()), 100) << "frame " << frame;
        // The first note is due after about 36 frames. From frame 31 on, the loop stops as soon as
        // a note is in flight, right after that frame was saved, so the file and the live pad
        // describe the same moment.
        if (frame > 30 && Pad().PendingValue() > 0) break;
    }
    EXPECT_TRUE(sawNotesInFlight);
    ASSERT_GT(Pad().PendingValue(), 0) << "the last save was taken mid-payment";
    const Json save = ReadSave();
    EXPECT_EQ(save["pad_1"]["collectedAmount"], Pad().CurrentValueIncludingPending());

    Relaunch(150);
    // A note in flight at the save comes back as money already paid. With the first note of 10 on
    // its way, that is 70 with the officer, 10 on the pad and the pile's 20.
    EXPECT_EQ(Money().Amount() + Pad().CurrentValue() + 20, 100);
    ASSERT_EQ(Pile().ObjectCount(), 3);
    std::vector<int> pile;
    for (int i = 0; i < Pile().ObjectCount(); ++i) pile.push_back(Pile().ObjectAt(i)->Value());
    EXPECT_EQ(pile, (std::vector<int>{5, 5, 10}));
    EXPECT_EQ(Pad().CurrentValue(), save["pad_1"]["collectedAmount"].get<int>());
}

TEST_F(PadTest, ALoadedCompletedPadIsRestoredSilentlyOrCompletedNow) {
    // Completed and reported before the save: restored without the runtime effect.
    WriteFile(SavePath(), R"({"gameData": {"resourceData": {"resources": {"money": 75}}},
                              "pad_1": {"collectedAmount": 25, "collectEventInvoked": true}})");
    Launch(25);
    EXPECT_TRUE(Pad().IsCollected());
    EXPECT_TRUE(engine.FindObject("Restored")->ActiveSelf());
    EXPECT_FALSE(engine.FindObject("Bought")->ActiveSelf());

    // Stopped between the last note and the completion: the purchase happens at load, and is saved.
    WriteFile(SavePath(), R"({"gameData": {"resourceData": {"resources": {"money": 75}}},
                              "pad_1": {"collectedAmount": 25, "collectEventInvoked": false}})");
    // The amount again equals the price, so the pad is complete in both documents and the flag
    // alone decides which event is raised at load.
    Relaunch(25);
    EXPECT_TRUE(engine.FindObject("Bought")->ActiveSelf());
    EXPECT_FALSE(engine.FindObject("Restored")->ActiveSelf());
    Manager().UploadDataAndSaveToStorage();
    // The flag must be saved as true, otherwise the next load would carry out the purchase a
    // second time.
    EXPECT_EQ(ReadSave()["pad_1"]["collectEventInvoked"], true);
}

}  // namespace
}  // namespace persistence_test
