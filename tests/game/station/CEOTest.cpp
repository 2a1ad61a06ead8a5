// The station's CEO on a real navigation surface, built from his own prefab: he follows the officer,
// talks, walks round a wall to the task's spot, talks there with the view on him, and walks back. His
// tasks play in order, the next one's index is saved, and a task cut short by quitting plays again.
// Last, the gameplay scene itself: the first task a new player gets, played out on the station's floor.
#include <glm/geometric.hpp>
#include <vector>

#include "StationScene.h"
#include "StationTestSupport.h"
#include "game/movement/player/Player.h"
#include "game/station/CEO.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/storage/DataDirectory.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace station_test {
namespace {

using SaveSystem::Internal::InternalSaveHandler;

// Tests fill this by position, so the field order matters: `{"Spot1", true, 2.0f}` sets the spot,
// the transition and the first wait, and leaves the finish wait at 1.
struct TaskData {
    std::string spot;  // empty: a task without a destination
    bool transition = true;
    float firstWait = 1;
    float finishWait = 1;
};

// Build puts the listeners on the CEO's events and the three tallies below collect them, so a test
// can tell how often he arrived and which tasks were set, in order.
class CEOTest : public StationWorld {
protected:
    // Writes one task as JSON. The index goes into both texts and into the names of two marker
    // objects: the start event switches on "Started0" for task 0 and the finish event "Finished0",
    // so a test sees an event fire by asking whether an object is active. An empty spot becomes
    // null, not a reference to an empty name.
    static std::string Task(int i, const TaskData& t) {
        const std::string n = std::to_string(i);
        return R"({"playerReachText": "Hello )" + n + R"(", "taskDestinationText": "Over here )" + n +
               R"(", "waitForFirstText": )" + std::to_string(t.firstWait) + R"(, "waitTaskFinish": )" +
               std::to_string(t.finishWait) + R"(, "taskDestination": )" +
               (t.spot.empty() ? std::string("null") : R"({"ref": ")" + t.spot + R"("})") +
               R"(, "makeTransitionOnCEO": )" + (t.transition ? "true" : "false") +
               R"(, "OnTaskStart": [{"target": {"ref": "Started)" + n +
               R"("}, "operation": "SetActive", "argument": true}],
                  "OnTaskFinish": [{"target": {"ref": "Finished)" +
               n + R"("}, "operation": "SetActive", "argument": true}]})";
    }

    // The CEO stands at the origin, the officer 8 to the south; Spot0 lies behind a wall to the east.
    void Build(const std::vector<TaskData>& tasks) {
        // The two strings place their commas differently. Each marker ends with one because the
        // wall always follows, while a task brings one in front unless it is the first, as nothing
        // follows the last task in its array.
        std::string list, markers;
        for (size_t i = 0; i < tasks.size(); ++i) {
            const std::string n = std::to_string(i);
            list += (i ? "," : "") + Task(static_cast<int>(i), tasks[i]);
            markers += R"({"name": "Started)" + n + R"(", "active": false}, {"name": "Finished)" + n +
                       R"(", "active": false},)";
        }
        // The wall is 12 long along z and centred on 0, so it covers z -6 to 6 at x 5. Spot0 at x
        // 10 is then out of reach in a straight line from the origin. The modifier has the
        // collider's size, which keeps the navigation surface in step with the solid box.
        BuildScene(Floor() + markers + R"(
            {"name": "Wall", "position": [5, 1, 0], "components": [{"type": "BoxCollider", "size": [1, 2, 12]},
                {"type": "NavMeshModifier", "size": [1, 2, 12], "area": "NotWalkable"}]},
            {"name": "Spot0", "position": [10, 0, 0]}, {"name": "Spot1", "position": [-10, 0, 4]},
            {"name": "Spot2", "position": [0, 0, 12]},
            {"name": "Officer", "position": [0, 0, -8], "components": [{"type": "ShieldObjectStack"},
                {"type": "Player", "_shieldStack": {"ref": "Officer", "component": "ShieldObjectStack"}}]},
            {"prefab": "prefabs/CEO.json", "name": "Boss"},
            {"name": "MainCamera", "components": [{"type": "Camera", "isMain": true}, {"type": "CameraBrain"}]},
            {"name": "CM_Player", "components": [{"type": "VirtualCamera", "priority": 10,
                "follow": {"ref": "Officer"}, "lookAt": {"ref": "Officer"}}]},
            {"name": "Manager", "components": [{"type": "CEO_Manager", "ceo": {"ref": "Boss", "component": "CEO"},
                "_saveKey": "ceo_task", "_tasks": [)" +
                   list + "]}]}");
        // The components get their first frame before the listeners go on. The tests call SetUpCEO
        // after Build, so the tallies see a task from its beginning.
        Frames(1);
        OnReach(&CEOTest::reachedPlayer, [this] { return &Ceo()->OnPlayerReach; });
        OnReach(&CEOTest::reachedSpot, [this] { return &Ceo()->OnTaskReach; });
        Ceo()->OnTaskSet.Subscribe(this, &tasksSet,
                                   [this] { tasksSet.push_back(Ceo()->CurrentTask().playerReachText); });
    }
    // Takes a getter for the event instead of the event itself, and calls it once, while
    // registering. The counter's address is handed over as well, so the two listeners of this one
    // fixture can be told apart.
    template <class F>
    void OnReach(int CEOTest::*counter, F event) {
        event()->AddListener(this, &(this->*counter), [this, counter] { ++(this->*counter); });
    }

    // Looked up by name at each call, so after ClearScene and a new Build this gives the new CEO.
    // A pointer kept from before would point at a destroyed object.
    CEO* Ceo() { return On<CEO>("Boss"); }
    CEO_Manager* Manager() { return On<CEO_Manager>("Manager"); }
    // Reads the save document, not the manager, so a check on it proves that the index was really
    // written. With no index in the document the tests count on 0.
    static int Stored() { return InternalSaveHandler::Download<int>("ceo_task"); }
    bool Active(const std::string& name) { return Object(name).ActiveSelf(); }
    float DistanceTo(const std::string& name) {
        return glm::distance(Object("Boss").GetTransform().Position(),
                             Object(name).GetTransform().Position());
    }
    // This is the switch on his camera's object, while Live() is the camera the brain has chosen.
    // The brain may follow a frame later, so tests run two frames between checking one and the
    // other.
    bool CameraOn() { return Ceo()->Camera()->GetSceneObject().ActiveSelf(); }
    platform::VirtualCamera* Live() { return On<platform::CameraBrain>("MainCamera")->LiveCamera(); }
    void ClearScene() {
        // The roots are copied into a local list first, because the loop destroys the objects it
        // walks over.
        auto roots = engine.ActiveScene().Roots();
        for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
        // Without this reset a second Build in the same test would go on counting from the first
        // one's arrivals and tasks.
        tasksSet.clear();
        reachedPlayer = reachedSpot = 0;
    }
    // The objects go, the save document stays, as when the game is quit and started again.
    void Relaunch(const std::vector<TaskData>& tasks) {
        // The text is taken while the objects still live and loaded again once they are gone, so
        // nothing they might write on their way out counts. It has to be in place before Build
        // makes the new manager.
        const std::string saved = InternalSaveHandler::SerializeSaveData();
        ClearScene();
        InternalSaveHandler::LoadFromText(saved);
        Build(tasks);
    }

    int reachedPlayer = 0;
    int reachedSpot = 0;
    std::vector<std::string> tasksSet;
};

TEST_F(CEOTest, TasksPlayInOrderEachRoundTheWallAndBackAndTheSavedIndexAdvancesWhenOneFinishes) {
    Build({{"Spot0"}, {"Spot1"}, {"Spot2"}});
    // Taken before any task runs; each round must end within 0.3 of this same point, so small
    // errors on the way back cannot add up unseen.
    const Vec3 start = Ceo()->StartPosition();
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        // One call plays one task. The two checks after it run without a frame in between, so the
        // task must be set and its start event fired within the call itself.
        Manager()->SetUpCEO();
        EXPECT_EQ(Ceo()->CurrentTask().playerReachText, "Hello " + n);
        EXPECT_TRUE(Active("Started" + n));
        // The tally runs over all tasks and is never reset here, hence i + 1: the third task is at
        // its spot when the count is 3.
        ASSERT_TRUE(FramesUntil([&] { return reachedSpot == i + 1; }, 30)) << "task " << n;
        EXPECT_LE(DistanceTo("Spot" + n), CEO::kReachDistance);
        // He has arrived but still has his finish wait of 1 second to talk. An index already moved
        // on here would lose the task if the game were quit now.
        EXPECT_EQ(Stored(), i) << "not finished yet";
        ASSERT_TRUE(FramesUntil([&] { return Active("Finished" + n); }, 5));
        // Read in the very frame in which the finish marker turns active, so the index must be
        // saved by then and not after the walk home.
        EXPECT_EQ(Stored(), i + 1);
        ASSERT_TRUE(FramesUntil(
            [&] { return glm::distance(Object("Boss").GetTransform().Position(), start) < 0.3f; }, 30))
            << "he walks back to where he stood";
        EXPECT_FALSE(Ceo()->IsOnTask());
    }
    EXPECT_EQ(reachedPlayer, 3);

    // The saved index is now 3, one past the last task. A further request must leave the tally,
    // the CEO and the index as they are.
    Manager()->SetUpCEO();
    Frames(60);
    EXPECT_EQ(tasksSet.size(), 3u) << "all tasks done: nothing more";
    EXPECT_FALSE(Ceo()->IsOnTask());
    EXPECT_EQ(Stored(), 3);
}

TEST_F(CEOTest, HeStopsOnlyWithinReachOfTheOfficerAndSetsOffExactlyTheFirstWaitLater) {
    Build({{"Spot1", true, 2.0f}});
    Manager()->SetUpCEO();
    CharacterControllerDestination* walker = Ceo()->DestinationController();
    // He looks once a frame, before he takes that frame's step: he stops at the first look that finds
    // him within reach, and at no look before.
    for (;;) {
        // Measured before the frame runs. The officer stands still and the CEO looks before he
        // steps, so this is the very distance he judges by in the coming frame.
        const float seen = DistanceTo("Officer");
        // Ends the loop with a failure if he never comes within reach.
        ASSERT_LT(platform::Time::GameTime(), 10.0f);
        Frames(1);
        // Together with the assertion below, this pins the limit from both sides: a frame that
        // stops him must have begun within reach, and one that does not must have begun beyond it.
        if (reachedPlayer > 0) {
            EXPECT_LE(seen, CEO::kReachDistance);
            break;
        }
        ASSERT_GT(seen, CEO::kReachDistance) << "he would have stopped already";
        EXPECT_GT(walker->MoveIntensity(), 0.0f) << "walking after the officer";
    }
    EXPECT_EQ(walker->MoveIntensity(), 0.0f);
    const float reachedAt = platform::Time::GameTime();

    // He stands still through the first wait, so the first frame with a walking intensity above 0
    // marks its end.
    ASSERT_TRUE(FramesUntil([&] { return walker->MoveIntensity() > 0; }, 5));
    const float frame = engine.HeadlessFrameTime();
    // The wait can end only on a frame, so one frame of error is allowed, and 1e-4 more for
    // rounding in the float clock.
    EXPECT_NEAR(platform::Time::GameTime() - reachedAt, 2.0f, frame + 1e-4f);
}

TEST_F(CEOTest, HisCameraHoldsTheViewWhileHeTalksAtTheSpotOnlyWhenTheTaskSaysSo) {
    Build({{"Spot0", true}, {"Spot1", false}});
    platform::VirtualCamera* player = On<platform::VirtualCamera>("CM_Player");
    ASSERT_EQ(Live(), player);

    Manager()->SetUpCEO();
    // Waits for whichever comes first. If the camera went on early, the wait would end with
    // reachedSpot still 0 and the next check would fail.
    ASSERT_TRUE(FramesUntil([&] { return reachedSpot == 1 || CameraOn(); }, 30));
    EXPECT_EQ(reachedSpot, 1) << "the camera switches on his arrival, not before";
    EXPECT_TRUE(CameraOn());
    Frames(2);
    EXPECT_EQ(Live(), Ceo()->Camera());
    ASSERT_TRUE(FramesUntil([&] { return Active("Finished0"); }, 5));
    EXPECT_FALSE(CameraOn()) << "off as the task finishes";
    Frames(2);
    EXPECT_EQ(Live(), player);

    // Without the transition his camera is never switched on, neither at the spot nor afterwards.
    Manager()->SetUpCEO();
    // Looks at every frame, since a camera switched on for a moment and off again would escape a
    // check made at the end. The limit of 60 seconds is on the game clock, which also holds the
    // time of the first task.
    while (!Active("Finished1")) {
        ASSERT_FALSE(CameraOn());
        ASSERT_LT(platform::Time::GameTime(), 60.0f);
        Frames(1);
    }
    Frames(60);
    EXPECT_FALSE(CameraOn());
    EXPECT_EQ(Live(), player);
}

TEST_F(CEOTest, ABubbleGrowsStaysForTheFirstWaitAndShrinks) {
    // Times count from the call that shows the text. With a wait of 3.0 the bubble is up at 0.7,
    // starts to shrink at 3.0 and is gone at 3.3. With 0.5 the wait is over before it is up, so it
    // shrinks straight from 0.7 and is gone at 1.0.
    struct Case {
        float firstWait, poppedUp, closed;
    };
    // The defaults: up in 0.7, down in 0.3. A first wait shorter than the way up leaves no pause.
    for (const Case& c : {Case{3.0f, 0.7f, 3.3f}, Case{0.5f, 0.7f, 1.0f}}) {
        SCOPED_TRACE(c.firstWait);
        Build({{}});
        CEO_UI* ui = On<CEO_UI>("Boss");
        platform::Transform& bubble = *ui->Bubble();
        EXPECT_EQ(bubble.LocalScale(), Vec3(0));
        // -1 stands for "not yet", as the clock is never negative; the wait below ends when closed
        // leaves it.
        float poppedUp = -1, closed = -1;
        ui->OnTextPopUp.AddListener(this, &poppedUp, [&] { poppedUp = platform::Time::GameTime(); });
        ui->OnTextClose.AddListener(this, &closed, [&] { closed = platform::Time::GameTime(); });

        CEO_Manager::CEO_Task task;
        task.playerReachText = "Welcome!";
        task.taskDestinationText = "Right here!";
        task.waitForFirstText = c.firstWait;
        Ceo()->SetCurrentTask(task);  // no destination: he stays, the bubble is tried on its own
        const float t0 = platform::Time::GameTime();
        ui->ShowFirstText();
        EXPECT_EQ(ui->Label()->Text(), "Welcome!");
        // Caught part of the way up. Even growth would stand near 0.2 / 0.7 = 0.29 here, just
        // under the lower bound, so the bubble has to grow faster at first.
        Seconds(0.2);
        EXPECT_GT(bubble.LocalScale().x, 0.3f);
        EXPECT_LT(bubble.LocalScale().x, 0.9f);
        ASSERT_TRUE(FramesUntil([&] { return closed >= 0; }, 5));
        const float frame = engine.HeadlessFrameTime() + 1e-4f;
        EXPECT_NEAR(poppedUp - t0, c.poppedUp, frame);
        EXPECT_NEAR(closed - t0, c.closed, frame);
        EXPECT_EQ(bubble.LocalScale(), Vec3(0));

        ui->ShowSeconText();
        EXPECT_EQ(ui->Label()->Text(), "Right here!");
        if (c.firstWait > 1) {
            // Well past the 0.7 of the way up. The comparison is exact, so the growth must end on
            // a scale of 1 and not merely close to it.
            Seconds(1.5);
            EXPECT_EQ(bubble.LocalScale(), Vec3(1)) << "up and staying";
        }
        // The listeners hold references to this pass's locals, so the CEO has to go before they
        // run out of scope. It also clears the way for the next Build.
        ClearScene();
    }
}

TEST_F(CEOTest, ATaskCutShortByQuittingPlaysAgainOnTheNextLaunch) {
    const std::vector<TaskData> tasks = {{"Spot0"}, {"Spot1"}, {"Spot2"}};
    InternalSaveHandler::LoadFromText(R"({"ceo_task": 1})");
    Build(tasks);
    Manager()->SetUpCEO();
    ASSERT_TRUE(FramesUntil([&] { return reachedPlayer == 1; }, 20));
    // The first wait is 1 second, so after 1.2 he has been walking for about 0.2 and the task is
    // far from finished.
    Seconds(1.2);  // on his way to the spot

    Relaunch(tasks);
    EXPECT_EQ(Stored(), 1);
    Manager()->SetUpCEO();
    // ClearScene emptied the list, so this one entry comes from the second launch: the same task
    // again, not the one after it.
    EXPECT_EQ(tasksSet, std::vector<std::string>{"Hello 1"});
    ASSERT_TRUE(FramesUntil([&] { return Active("Finished1"); }, 30));
    EXPECT_EQ(Stored(), 2);
}

TEST_F(CEOTest, ASetUpAskedWhileATaskRunsWaitsForItsEndInsteadOfPlayingTheSameTaskTwice) {
    Build({{"Spot0"}, {"Spot1"}, {"Spot2"}});
    Manager()->SetUpCEO();
    // Enough for him to be under way but not to finish, so the second request meets a running
    // task.
    Frames(20);
    Manager()->SetUpCEO();
    EXPECT_EQ(tasksSet, std::vector<std::string>{"Hello 0"});
    ASSERT_TRUE(FramesUntil([&] { return Active("Finished0"); }, 30));
    EXPECT_EQ(Stored(), 1);
    // No further call is made here; the request from the middle of task 0 has to start task 1 by
    // itself.
    ASSERT_TRUE(FramesUntil([&] { return Active("Started1"); }, 2)) << "the waiting request plays next";
    ASSERT_TRUE(FramesUntil([&] { return Active("Finished1"); }, 30));
    EXPECT_EQ(tasksSet, (std::vector<std::string>{"Hello 0", "Hello 1"}));
    EXPECT_EQ(Stored(), 2) << "no task skipped";
    // Gives a request that was wrongly kept or counted twice time to start the third task.
    Frames(120);
    EXPECT_FALSE(Active("Started2")) << "one request, one task";
}

TEST_F(CEOTest, ANegativeSavedIndexMeansTheFirstTaskAndATaskWithoutASpotIsNotPlayed) {
    {
        testing_support::LogCapture log;
        InternalSaveHandler::LoadFromText(R"({"ceo_task": -4})");
        Build({{"Spot0"}});
        Manager()->SetUpCEO();
        EXPECT_EQ(tasksSet, std::vector<std::string>{"Hello 0"});
        EXPECT_EQ(log.Warnings("negative"), 1);
        ASSERT_TRUE(FramesUntil([&] { return Active("Finished0"); }, 30));
        // Counting went on from task 0. Had the stored -4 been raised by one, this would read -3.
        EXPECT_EQ(Stored(), 1);
    }
    // The first part left an index of 1 in the save, which would point at the second task. Both
    // the scene and the document start afresh.
    ClearScene();
    InternalSaveHandler::LoadFromText("{}");

    testing_support::LogCapture log;
    Build({{}, {"Spot1"}});
    EXPECT_EQ(log.Warnings("no destination"), 1) << "the data is named at start";
    const Vec3 start = Ceo()->StartPosition();
    Manager()->SetUpCEO();
    Seconds(3);
    EXPECT_FALSE(Ceo()->IsOnTask());
    EXPECT_FALSE(Active("Started0"));
    EXPECT_EQ(Object("Boss").GetTransform().Position(), start);
    // The task without a spot is not passed over in favour of Spot1 either: the index stays on it
    // and the request has no effect.
    EXPECT_EQ(Stored(), 0);
}

// The gameplay scene reached from the start scene as a new player reaches it: the CEO comes out of his
// corner to the officer, then shows him the giving counter, and goes back; the view is his meanwhile.
TEST_F(CEOTest, InTheGameplaySceneANewPlayerIsShownTheGivingCounterFirst) {
    // A new, empty directory stands in for the data directory, so the scene finds no earlier save,
    // as on a new player's machine.
    testsupport::TempDir dataDir;
    platform::SetDataDirectoryOverride(dataDir.Path());
    std::vector<platform::DataError> errors;
    project.Install(engine);
    ASSERT_TRUE(project.LoadFirstScene(engine, 0, errors));
    Seconds(1);
    platform::SceneObject* boss = FindPath("CEO/Boss");
    ASSERT_TRUE(boss);
    CEO* ceo = boss->GetComponent<CEO>();
    const Vec3 officer = Player::Instance()->GetTransform().Position();
    const Vec3 counter = FindPath("Station/GivingCounter/ServingZone")->GetTransform().Position();
    ASSERT_TRUE(ceo->IsOnTask()) << "the first task starts with the scene";
    // Compares addresses: the task must refer to this very transform, not to another one at the
    // same place.
    EXPECT_EQ(ceo->CurrentTask().taskDestination.Get(),
              &FindPath("Station/GivingCounter/ServingZone")->GetTransform());

    ASSERT_TRUE(
        FramesUntil([&] { return glm::distance(boss->GetTransform().Position(), officer) <= 1.5f; }, 15));
    ASSERT_TRUE(
        FramesUntil([&] { return glm::distance(boss->GetTransform().Position(), counter) <= 1.5f; }, 20));
    Frames(2);
    EXPECT_EQ(On<platform::CameraBrain>("MainCamera")->LiveCamera(), ceo->Camera());
    ASSERT_TRUE(FramesUntil([&] { return !ceo->IsOnTask(); }, 10));
    // The shipped scene saves under its own key, so Stored(), which reads the key of the fixture's
    // scene, is of no use here.
    EXPECT_EQ(InternalSaveHandler::Download<int>("ceo_task_index"), 1);
    ASSERT_TRUE(FramesUntil(
        [&] { return glm::distance(boss->GetTransform().Position(), ceo->StartPosition()) < 0.3f; }, 20));
    EXPECT_EQ(On<platform::CameraBrain>("MainCamera")->LiveCamera(),
              On<platform::VirtualCamera>("CM_Player"));
    platform::ClearDataDirectoryOverride();
}

}  // namespace
}  // namespace station_test
