// Prisoners on a real navigation surface: the jump out of the car onto a drop point and into the
// officer's row, the row closing up as the jail takes its head, the jail feeding itself from the row
// while the officer stands in its zone, and a prisoner's stay: pay point, notes onto the pile, the
// cell, the exit, gone. Also the levels' records and the "+1" texts.
#include "VehiclesTestSupport.h"
#include "game/presentation/PlayableTextFadeAway.h"
#include "game/vehicles/PrisonerLevelHandler.h"
#include "game/vehicles/PrisonerUI.h"

namespace vehicles_test {
namespace {

using testing_support::LogCapture;

class JailTest : public VehiclesWorld {
protected:
    // The officer at (0, 0, 0) and the jail, with prisoners named P0, P1, ... standing in a line.
    void BuildWithPrisoners(int count, Vec3 first = Vec3(-1, 0, -1)) {
        BuildJailScene(Ground() + Officer("[0, 0, 0]") + JailObject());
        for (int i = 0; i < count; ++i) SpawnPrisoner("P" + std::to_string(i), first - Vec3(i, 0, 0));
        Frames(1);
    }
    void Row(std::initializer_list<const char*> names) {
        for (const char* n : names) On<RowDirector>("Officer")->AddToPrisonersList(PrisonerNamed(n));
    }
};

TEST_F(JailTest, TheRowClosesUpBehindTheOfficerAsTheJailTakesItsHead) {
    BuildWithPrisoners(3);
    auto* row = On<RowDirector>("Officer");
    EXPECT_FALSE(row->HasPrisoner());
    EXPECT_EQ(row->GetFirstPrisonerInRow(), nullptr);
    EXPECT_EQ(row->GetLastPrisonerInRow(), nullptr);

    Row({"P0", "P1", "P2"});
    EXPECT_EQ(Follows("P0"), TransformOf("Officer"));
    EXPECT_EQ(Follows("P1"), TransformOf("P0"));
    EXPECT_EQ(Follows("P2"), TransformOf("P1"));

    // The officer walks off with his row behind him.
    Object("Officer").GetTransform().SetPosition(Vec3(-8, 0, 8));
    Seconds(6);
    EXPECT_LT(Flat(TransformOf("P0")->Position(), Vec3(-8, 0, 8)), 2.5f);
    EXPECT_LT(Flat(TransformOf("P2")->Position(), TransformOf("P1")->Position()), 2.5f);

    On<Jail>("Jail")->Imprison(row->GetFirstPrisonerInRow());
    EXPECT_EQ(On<Jail>("Jail")->Prisoners().size(), 1u);
    EXPECT_EQ(Follows("P1"), TransformOf("Officer"));
    EXPECT_EQ(Follows("P2"), TransformOf("P1"));
    EXPECT_EQ(row->GetFirstPrisonerInRow(), PrisonerNamed("P1"));
    EXPECT_EQ(Follows("P2"), TransformOf("Officer"));
    EXPECT_EQ(row->GetLastPrisonerInRow(), PrisonerNamed("P2"));
    EXPECT_FALSE(row->HasPrisoner());
}

TEST_F(JailTest, AnOfficerAtTheJailPutsHisRowInEveryIntervalAndTheLastLeavesItEmpty) {
    BuildWithPrisoners(5);
    Row({"P0", "P1", "P2", "P3", "P4"});
    auto* jail = On<Jail>("Jail");
    std::vector<int> startFrames;
    int emptyFrame = -1, frame = 0;
    jail->OnImprisoningStart.AddListener(jail, &startFrames, [&] { startFrames.push_back(frame); });
    jail->OnRowDirectorEmpty.AddListener(jail, &emptyFrame, [&] {
        emptyFrame = frame;
        EXPECT_EQ(startFrames.size(), 5u) << "raised right after the fifth";
    });
    Seconds(2);
    EXPECT_TRUE(startFrames.empty()) << "nothing happens without the officer in the zone";

    Object("Officer").GetTransform().SetPosition(Vec3(20, 0, -6));
    for (; frame < 120; ++frame) Frames(1);
    ASSERT_EQ(startFrames.size(), 5u);
    EXPECT_LE(startFrames[0], 2) << "the first at once: the timer grew meanwhile";
    for (size_t i = 1; i < startFrames.size(); ++i) {
        const int gap = startFrames[i] - startFrames[i - 1];
        EXPECT_GE(gap, 18) << i;  // 0.3 s at 60 frames a second
        EXPECT_LE(gap, 19) << i;
    }
    EXPECT_EQ(emptyFrame, startFrames.back());
    ASSERT_EQ(jail->Prisoners().size(), 5u);
    EXPECT_EQ(jail->Prisoners()[0].Get(), PrisonerNamed("P0")) << "in walking order";
    EXPECT_EQ(jail->Prisoners()[4].Get(), PrisonerNamed("P4"));

    Object("Officer").GetTransform().SetPosition(Vec3(0, 0, 0));
    Frames(2);
    EXPECT_FALSE(jail->OfficerIsInTrigger());
    EXPECT_EQ(jail->CurrentRowDirector(), nullptr);
}

TEST_F(JailTest, TheDoorOpensAndClosesAfterItsDelayAndClosingStopsAnOpening) {
    BuildWithPrisoners(0);
    auto* jail = On<Jail>("Jail");
    platform::Transform& door = *TransformOf("Jail/Door");
    auto yaw = [&] { return glm::mod(door.LocalEulerAngles().y + 360.0f, 360.0f); };
    jail->OpenDoor(0.5f);
    Seconds(0.45);
    EXPECT_NEAR(yaw(), 180, 0.5f) << "still waiting";
    Seconds(0.5);
    EXPECT_NEAR(yaw(), 330, 0.5f) << "turned in 0.4 s";

    jail->CloseDoor(0);
    Seconds(0.45);
    EXPECT_NEAR(yaw(), 180, 0.5f);
    jail->OpenDoor(0.5f);
    Frames(1);
    jail->CloseDoor(0);
    Seconds(1.2);
    EXPECT_NEAR(yaw(), 180, 0.5f) << "the opening still waiting was stopped";
}

TEST_F(JailTest, APrisonerWalksToPayPaysHisLevelsNotesServesHisTimeAndIsGone) {
    BuildWithPrisoners(1, Vec3(10, 0, 0));
    Prisoner* a = PrisonerNamed("P0");
    a->SetLevel(2);
    EXPECT_EQ(a->MoneyValuePerObject(), 10);
    int imprisonSet = 0;
    a->OnImprisonSet.AddListener(a, &imprisonSet, [&] { ++imprisonSet; });
    Row({"P0"});
    Frames(5);

    On<Jail>("Jail")->Imprison(On<RowDirector>("Officer")->GetFirstPrisonerInRow());
    EXPECT_TRUE(a->Imprisoned());
    EXPECT_EQ(imprisonSet, 1);
    EXPECT_FALSE(a->TargetProvider()->IsProviding());
    EXPECT_FALSE(a->TargetProvider()->IsEnabled());

    const Vec3 pay(16, 0, 0);
    ASSERT_TRUE(FramesUntil([&] { return On<MoneyStack>("Jail/Pile")->ObjectCount() > 0; }, 10))
        << "he walked to the pay point";
    EXPECT_LT(Flat(a->GetTransform().Position(), pay), 0.5f);
    // Three notes of his level's value, 0.1 s apart, before he sets off for the cell.
    std::vector<int> noteFrames{0};
    for (int f = 1; f < 30 && noteFrames.size() < 3; ++f) {
        Frames(1);
        if (On<MoneyStack>("Jail/Pile")->ObjectCount() > static_cast<int>(noteFrames.size()))
            noteFrames.push_back(f);
    }
    ASSERT_EQ(noteFrames.size(), 3u);
    for (size_t i = 1; i < noteFrames.size(); ++i) {
        EXPECT_GE(noteFrames[i] - noteFrames[i - 1], 6) << i;  // 0.1 s at 60 frames a second
        EXPECT_LE(noteFrames[i] - noteFrames[i - 1], 8) << i;
    }
    EXPECT_LT(Flat(a->GetTransform().Position(), pay), 0.5f) << "still paying at the pay point";
    Seconds(1);
    EXPECT_EQ(PileTotal(), 30);

    // Into the cell, a spot between the two corners.
    ASSERT_TRUE(FramesUntil(
        [&] {
            const Vec3 p = a->GetTransform().Position();
            return p.x > 22 && p.x < 26 && p.z > 2 && p.z < 6 &&
                   a->DestinationController()->HasReachedDestination();
        },
        10));
    EXPECT_TRUE(a->Imprisoned());
    Seconds(19.5);
    EXPECT_GT(a->GetTransform().Position().x, 21.5f) << "serving his 20 s";
    EXPECT_LT(a->GetTransform().Position().z, 6.5f);
    ASSERT_TRUE(FramesUntil([&] { return a->GetTransform().Position().z > 7; }, 3)) << "on his way out";
    platform::Ref<Prisoner> gone(a);
    Seconds(18);
    EXPECT_TRUE(gone) << "he has 20 s to walk out";
    ASSERT_TRUE(FramesUntil([&] { return !gone; }, 3)) << "removed 20 s after leaving the cell";
    EXPECT_EQ(imprisonSet, 1) << "being let go raises nothing";
}

// A full car's row sent in one after another: they crowd the pay point, and every one of them must
// still pay, serve and leave. One that could never get close enough waited there for ever, and a long
// session's jail filled the walkers' surface with them.
TEST_F(JailTest, ACrowdAtThePayPointStillPaysAndEveryPrisonerServesAndLeaves) {
    constexpr int kRow = 10;
    BuildWithPrisoners(kRow, Vec3(10, 0, -4));
    std::vector<platform::Ref<Prisoner>> row;
    int owed = 0;
    for (int i = 0; i < kRow; ++i) {
        row.emplace_back(PrisonerNamed("P" + std::to_string(i)));
        owed += row.back()->MoneyValuePerObject() * row.back()->MoneyObjectAmount();
    }
    std::vector<bool> inCell(kRow, false);
    auto look = [&] {
        for (int i = 0; i < kRow; ++i) {
            if (!row[i]) continue;
            const Vec3 at = row[i]->GetTransform().Position();
            if (at.x > 21.5f && at.x < 26.5f && at.z > 1.5f && at.z < 6.5f) inCell[i] = true;
        }
        return false;
    };
    for (auto& p : row) {
        On<Jail>("Jail")->Imprison(p.Get());
        FramesUntil(look, 0.3);
    }
    FramesUntil(look, 40);
    EXPECT_EQ(PileTotal(), owed) << "each paid his notes";
    for (int i = 0; i < kRow; ++i) EXPECT_TRUE(inCell[i]) << i << " got into the cell";
    Seconds(60);
    for (int i = 0; i < kRow; ++i) EXPECT_FALSE(row[i]) << i << " served his time and was removed";
}

// A long shift sends the jail a thousand prisoners, each destroyed once he has served his time: the jail
// must not keep a link to every one of them.
TEST_F(JailTest, TheJailLetsGoOfPrisonersThatAreGone) {
    BuildWithPrisoners(0);
    Jail* jail = On<Jail>("Jail");
    Prisoner* staying = SpawnPrisoner("Staying", Vec3(-1, 0, -1));
    jail->Imprison(staying);
    for (int i = 0; i < 40; ++i) {
        Prisoner* p = SpawnPrisoner("P" + std::to_string(i), Vec3(-2, 0, -1));
        jail->Imprison(p);
        Frames(1);
        platform::Engine::Destroy(p->GetSceneObject());
        Frames(1);
    }
    Prisoner* last = SpawnPrisoner("Last", Vec3(-2, 0, -1));
    jail->Imprison(last);
    ASSERT_EQ(jail->Prisoners().size(), 2u);
    EXPECT_EQ(jail->Prisoners()[0].Get(), staying) << "those still about stay, in order";
    EXPECT_EQ(jail->Prisoners()[1].Get(), last);
}

TEST_F(JailTest, PrisonersJumpOutOfTheCarSideBySideAndJoinTheRowOnLanding) {
    BuildJailScene(
        Ground() + Officer("[0, 0, 0]") +
        R"({"name": "Car", "position": [4, 0, 4], "children": [{"name": "Door", "position": [0, 1, 0]}]},
                      {"name": "Drop", "position": [6, 0, 0]})");
    SpawnPrisoner("A", Vec3(4, 0, 4));
    SpawnPrisoner("B", Vec3(4, 0, 4));
    // The release hands each landed prisoner to the row (here through the scene event).
    for (const char* n : {"A", "B"}) {
        PrisonerNamed(n)->OnJumpFinish.AddListener(
            PrisonerNamed(n), On<RowDirector>("Officer"),
            [row = On<RowDirector>("Officer")](Prisoner* p) { row->AddToPrisonersList(p); });
    }
    Frames(1);
    platform::Transform* drop = TransformOf("Drop");
    PrisonerNamed("A")->SetUpPrisonerForRelease(Vec3(0.2f), TransformOf("Car/Door"), drop);
    Frames(6);
    PrisonerNamed("B")->SetUpPrisonerForRelease(Vec3(0.2f), TransformOf("Car/Door"), drop);
    EXPECT_EQ(drop->ChildCount(), 2u) << "both hang on the drop point while they fly";
    EXPECT_FALSE(On<platform::NavMeshAgent>("A")->IsEnabled()) << "flying, not walking";
    EXPECT_EQ(On<RowDirector>("Officer")->PrisonerCount(), 0);

    // A lands at the drop point's origin; B, who jumped while A was attached, 1.3 beside him.
    Seconds(0.45);
    EXPECT_EQ(On<RowDirector>("Officer")->PrisonerCount(), 1);
    EXPECT_EQ(TransformOf("A")->Parent(), nullptr) << "back at the scene root on landing";
    EXPECT_LT(Flat(TransformOf("A")->Position(), Vec3(6, 0, 0)), 0.05f);
    EXPECT_NEAR(TransformOf("A")->LocalScale().x, 1.0f, 1e-3f);
    EXPECT_TRUE(On<platform::NavMeshAgent>("A")->IsEnabled());
    Seconds(0.1);
    EXPECT_LT(Flat(TransformOf("B")->Position(), Vec3(6 - 1.3f, 0, 0)), 0.05f);
    EXPECT_EQ(On<RowDirector>("Officer")->PrisonerCount(), 2);
    EXPECT_EQ(Follows("A"), TransformOf("Officer"));
    EXPECT_EQ(Follows("B"), TransformOf("A"));
}

TEST_F(JailTest, EachLevelAppliesItsRecordAndTheTextsTakeTheSpawnPointsInTurn) {
    BuildJailScene(Ground() + R"(
        {"name": "Texts", "components": [{"type": "PrisonerReceiveUI", "_playableId": "fade_text",
            "_uiSpawnPoints": [{"ref": "Texts/P0"}, {"ref": "Texts/P1"}, {"ref": "Texts/P2"}]}],
         "children": [{"name": "P0", "position": [0, 3, 0]}, {"name": "P1", "position": [1, 3, 0]},
                      {"name": "P2", "position": [2, 3, 0]}]})");
    Prisoner* a = SpawnPrisoner("A", Vec3(0));
    Frames(1);
    struct Level {
        int level, value;
        bool mask, chain;
    };
    for (const Level& l : {Level{1, 5, false, false}, Level{3, 20, true, true}}) {
        a->SetLevel(l.level);
        EXPECT_EQ(a->MoneyValuePerObject(), l.value) << l.level;
        EXPECT_TRUE(Object("A/Stripes").ActiveSelf()) << l.level;
        EXPECT_EQ(Object("A/Mask").ActiveSelf(), l.mask) << l.level;
        EXPECT_EQ(Object("A/Chain").ActiveSelf(), l.chain) << l.level;
    }
    LogCapture log;
    a->SetLevel(7);
    EXPECT_EQ(log.Warnings("level 7 has no record"), 1);
    EXPECT_EQ(a->MoneyValuePerObject(), 20) << "unchanged";

    auto* texts = On<PrisonerReceiveUI>("Texts");
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        texts->SpawnPlayable();
        std::vector<PlayableTextFadeAway*> shown;
        engine.FindAll<PlayableTextFadeAway>(shown, false);
        float newest = -1;
        for (PlayableTextFadeAway* t : shown)
            if (t->RemainingTime() == t->LifeTime()) {
                newest = t->GetTransform().Position().x;
                EXPECT_EQ(t->Text()->Text(), "+1");
            }
        xs.push_back(newest);
        Frames(1);
    }
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 0, 1}));
}

TEST_F(JailTest, MissingPiecesAreReportedAndSkippedNeverACrash) {
    BuildJailScene(Ground() + Officer("[0, 0, 0]") + JailObject(R"([{"ref": "Jail/CornerA"}])") + R"(
        {"name": "Nobody", "position": [100, 0, 100], "components": [{"type": "SphereCollider", "radius": 0.3}]})");
    // Data cannot leave a prisoner without his walking parts; code can.
    platform::SceneObject& bareObject = engine.NewObject("Bare", nullptr);
    bareObject.GetTransform().SetPosition(Vec3(12, 0, 0));
    bareObject.AddComponent<Prisoner>();
    SpawnPrisoner("A", Vec3(10, 0, 0));
    Frames(1);
    LogCapture log;
    auto* jail = On<Jail>("Jail");

    // Someone without a row walks into the zone.
    Object("Nobody").GetTransform().SetPosition(Vec3(20, 0, -6));
    jail->CheckInOfficer(&Object("Nobody"));
    EXPECT_EQ(jail->CurrentRowDirector(), nullptr);
    EXPECT_EQ(log.Warnings("leads no row"), 1);

    // One corner only: the cell spot is the jail's own.
    const Vec3 spot = jail->GetRandomPosition();
    EXPECT_EQ(spot, Vec3(20, 0, 0));
    EXPECT_EQ(log.Warnings("two jail points"), 1);

    // A prisoner without his walking parts, and one jumping nowhere.
    platform::Ref<Prisoner> bare(On<Prisoner>("Bare"));
    bare->JumpTo(nullptr);
    bare->SetLevel(2);
    On<RowDirector>("Officer")->AddToPrisonersList(bare.Get());
    jail->Imprison(On<RowDirector>("Officer")->GetFirstPrisonerInRow());
    Frames(2);
    EXPECT_FALSE(bare) << "taken off at once: he cannot walk";
    EXPECT_GE(log.Warnings(), 4);

    // A row whose leader the scene forgot: the officer leads it.
    On<RowDirector>("Officer")->enemyPrisoners.clear();
    On<RowDirector>("Officer")->AddToPrisonersList(PrisonerNamed("A"));
    EXPECT_EQ(Follows("A"), TransformOf("Officer"));
    On<Jail>("Jail")->Imprison(nullptr);
    EXPECT_EQ(jail->Prisoners().size(), 1u);
}

}  // namespace
}  // namespace vehicles_test
