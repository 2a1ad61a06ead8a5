// The police car from the car prefab on a real floor: the officer completing the get-in zone (refused
// while he leads a prisoner), driving into a parking stop with the joystick, getting out there, the
// doors, the full indicator, the roof lights, the release of the carried prisoners into the officer's
// row, the warning panel and the lingering camera.
#include <algorithm>
#include <set>

#include "VehiclesTestSupport.h"
#include "game/movement/CharacterControllerDirection.h"
#include "game/movement/JoystickInputSO.h"
#include "game/presentation/PlayablePooledObject.h"
#include "game/progression/Stat.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/CarProgressTrigger.h"
#include "game/vehicles/CarStop.h"
#include "game/vehicles/CarWarning_UI.h"
#include "game/vehicles/DelayVirtualCamera.h"
#include "game/vehicles/Driver.h"
#include "game/vehicles/PrisonerReleaser.h"
#include "game/vehicles/PrisonerUI.h"
#include "platform/reflect/AssetDatabase.h"

namespace vehicles_test {
namespace {

using testing_support::LogCapture;

// Where the officer stands in the car's get-in zone (the car at the origin, facing +Z).
const Vec3 kInZone(-2.6f, 0.5f, 0.4f);
// The stop: the car drives into its zone along +X and is set down facing +X; the driver lands beside it.
const Vec3 kAlign(14, 0, 0.5f);
// The Stop object stands at (14, 0, 0) and its JumpOut child at local (0, 0, -4), which gives this
// point; kAlign comes from the Align child's (0, 0, 0.5) in the same way. Move the stop in
// BuildCarScene and both constants have to follow.
const Vec3 kJumpOut(14, 0, -4);

class CarTest : public VehiclesWorld {
protected:
    // The text in extra is put straight after the last object of the scene, so each object passed
    // in must end with a comma, as the ones here do. The officer starts at x = -10, away from the
    // get-in zone, so nothing begins until a test moves him.
    void BuildCarScene(const std::string& extra = "") {
        BuildJailScene(Ground() + R"(
            {"name": "Prisoners", "components": [{"type": "PrisonerResourceManager",
                "_capacityStat": {"asset": "CarCapacity"}, "_saveKey": "prisoners", "_maxLevel": 3}]},
            {"name": "Officer", "position": [-10, 0.5, 0], "components": [
                {"type": "SphereCollider", "radius": 0.3},
                {"type": "RowDirector", "enemyPrisoners": [{"ref": "Officer"}]},
                {"type": "Driver"}]},
            {"prefab": "prefabs/PoliceCar.json", "name": "Car"},
            {"name": "Stop", "position": [14, 0, 0], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 6], "center": [0, 1.5, 0]},
                {"type": "CarStop", "_alignPosition": {"ref": "Stop/Align"}, "_jumpOutPosition": {"ref": "Stop/JumpOut"}}],
             "children": [{"name": "Align", "position": [0, 0, 0.5], "rotation": [0, 90, 0]},
                          {"name": "JumpOut", "position": [0, 0, -4]}]},)" +
                       extra);
        // Taken once, so that tests reach the officer in the same way while he is hidden or a
        // child of the car's seat.
        officer.Reset(&Object("Officer"));
        Frames(1);
    }
    Car& TheCar() { return *On<Car>("Car"); }
    Driver& TheDriver() { return *officer->GetComponent<Driver>(); }
    CarProgressTrigger& Zone() { return *On<CarProgressTrigger>("Car/GetInZone"); }
    JoystickInputSO& Stick() {
        return *platform::AssetDatabase::Instance().Find<JoystickInputSO>("JoystickInput");
    }
    PrisonerResourceManager& Manager() { return *PrisonerResourceManager::Instance(); }
    StatSystem::Stat& Capacity() {
        return *platform::AssetDatabase::Instance().Find<StatSystem::Stat>("CarCapacity");
    }
    platform::Transform& Door(const char* name) { return *TransformOf(std::string("Car/Body/") + name); }
    // Folds the angle into 0 to 360, so -90 reads as 270. A shut door resting at -0.2 reads as
    // 359.8, which is why the checks for shut add 180 and wrap again: 539.8 becomes 179.8, close
    // to 180.
    static float Yaw(const platform::Transform& t) {
        return glm::mod(t.LocalEulerAngles().y + 360.0f, 360.0f);
    }

    // Waits for the officer to be hidden, which comes at the end of the jump, whereas IsDriven is
    // already true when the jump starts. A failed assertion here leaves only this helper; the
    // calling test runs on.
    void GetIn() {
        officer->GetTransform().SetPosition(kInZone);
        ASSERT_TRUE(FramesUntil([&] { return !officer->ActiveSelf(); }, 3)) << "jumped in and hidden";
    }
    // Into the stop's zone with the stick pushed to the right, then the stick let go and the car at rest.
    void DriveIntoStop() {
        // The stick is an asset and keeps its direction until it is set again, so it has to be put
        // back to zero below or the car would drive on through the stop.
        Stick().SetDirection({1, 0});
        ASSERT_TRUE(FramesUntil([&] { return TheCar().carStop.Get() != nullptr; }, 6)) << "reached the stop";
        Stick().SetDirection({0, 0});
        Seconds(2);
    }

    platform::Ref<platform::SceneObject> officer;
};

TEST_F(CarTest, TheOfficerIsWarnedOffWhileHeLeadsAPrisonerAndJumpsInWithAnEmptyRow) {
    BuildCarScene();
    Car& car = TheCar();
    auto* row = officer->GetComponent<RowDirector>();
    Prisoner* follower = SpawnPrisoner("P0", Vec3(-12, 0, 0));
    // One prisoner in the row is enough for the gate to refuse the officer.
    row->AddToPrisonersList(follower);
    int warnings = 0, entered = 0;
    // The owner and the address of the counter together identify the listener; RemoveListener
    // takes the same pair.
    car.OnWarning.AddListener(&car, &warnings, [&] { ++warnings; });
    car.OnDriverEnter.AddListener(&car, &entered, [&] { ++entered; });

    officer->GetTransform().SetPosition(kInZone);
    Seconds(3);
    EXPECT_EQ(warnings, 1) << "once when the zone completes, not again while he stays";
    EXPECT_EQ(entered, 0);
    EXPECT_FALSE(car.IsDriven());
    EXPECT_TRUE(officer->ActiveSelf());
    EXPECT_EQ(officer->GetTransform().Parent(), nullptr) << "still on foot";

    // The jail takes the prisoner; the officer steps out of the zone and back in.
    row->GetFirstPrisonerInRow();
    officer->GetTransform().SetPosition(Vec3(-10, 0.5f, 0));
    // Gives the zone time to notice that he has left. Without this the move back in would look
    // like one uninterrupted stay.
    Frames(2);
    EXPECT_EQ(car.CurrentDriver(), nullptr) << "walking away from the parked car";
    EXPECT_EQ(Zone().Progress(), 0);

    int getInStart = 0, getInFinish = 0;
    TheDriver().OnGetInStart.AddListener(&car, &getInStart, [&] { ++getInStart; });
    TheDriver().OnGetInFinish.AddListener(&car, &getInFinish, [&] {
        ++getInFinish;
        // Runs inside the event, so it pins the order: listeners to the finish still see the
        // officer active, and he is hidden only afterwards.
        EXPECT_TRUE(officer->ActiveSelf()) << "hidden right after the finish";
    });
    officer->GetTransform().SetPosition(kInZone);
    // The counter covers the whole test, so reaching 1 here also means that the refused visit
    // never counted as an entry.
    ASSERT_TRUE(FramesUntil([&] { return entered == 1; }, 2));
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(getInStart, 1);
    EXPECT_TRUE(car.IsDriven());
    EXPECT_EQ(car.CurrentDriver(), &TheDriver());
    EXPECT_FALSE(Object("Car/GetInZone").ActiveSelf());
    EXPECT_EQ(Zone().Progress(), 0) << "reset, so it does not complete again";
    EXPECT_FALSE(Zone().IsTriggered());
    EXPECT_TRUE(Object("Car/CarCamera").ActiveSelf());
    EXPECT_TRUE(On<CharacterControllerDirection>("Car")->IsEnabled());

    // The jump takes 0.5 s, so this lands just past its end.
    Seconds(0.55);
    EXPECT_EQ(getInFinish, 1);
    EXPECT_FALSE(officer->ActiveSelf());
    EXPECT_EQ(officer->GetTransform().Parent(), TransformOf("Car/Seat")) << "rides along in the seat";
    EXPECT_LT(glm::length(officer->GetTransform().LocalPosition()), 1e-3f);
}

TEST_F(CarTest, AtTheStopTheCarGlidesIntoItsPoseAndTheDriverLandsOnTheJumpOutPointAsARootObject) {
    BuildCarScene();
    GetIn();
    Car& car = TheCar();
    DriveIntoStop();
    EXPECT_EQ(car.carStop.Get(), On<CarStop>("Stop"));
    EXPECT_EQ(car.CurrentDriver(), &TheDriver()) << "the get-in zone switching off under him changed nothing";

    int exits = 0, getOutFinish = 0;
    car.OnDriverExit.AddListener(&car, &exits, [&] { ++exits; });
    TheDriver().OnGetOutFinish.AddListener(&car, &getOutFinish, [&] { ++getOutFinish; });
    platform::Transform& body = car.GetTransform();
    // Read before the release, because the glide starts from here and the halfway check compares
    // against this distance.
    const Vec3 from = body.Position();
    car.ReleaseDriver();
    // Everything down to the get-in zone is checked without running a frame: the release switches
    // the car's state within the call, and only the glide and the jump take time.
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(car.IsDriven());
    EXPECT_EQ(car.CurrentDriver(), nullptr);
    EXPECT_TRUE(officer->ActiveSelf()) << "visible as he jumps";
    EXPECT_FALSE(Object("Car/CarCamera").ActiveSelf());
    EXPECT_FALSE(On<CharacterControllerDirection>("Car")->IsEnabled());
    EXPECT_TRUE(Object("Car/GetInZone").ActiveSelf());

    // Half of the 0.4 s glide. The next wait brings the total to 0.42 s, just past its end, and
    // the one after that to 0.62 s, past the 0.5 s jump.
    Seconds(0.2);
    EXPECT_GT(glm::length(body.Position() - kAlign), 0.01f) << "still gliding";
    EXPECT_LT(glm::length(body.Position() - kAlign), glm::length(from - kAlign));
    Seconds(0.22);
    EXPECT_LT(glm::length(body.Position() - kAlign), 1e-3f) << "in 0.4 s";
    // The Align child is turned by 90 degrees about y, so the car takes its heading from there as
    // well as its position.
    EXPECT_NEAR(Yaw(body), 90, 0.1f);

    Seconds(0.2);
    EXPECT_EQ(getOutFinish, 1);
    EXPECT_EQ(officer->GetTransform().Parent(), nullptr) << "no longer a child of anything";
    EXPECT_LT(glm::length(officer->GetTransform().Position() - kJumpOut), 1e-3f);
    EXPECT_NEAR(officer->GetTransform().LocalScale().x, 1, 1e-3f);
    EXPECT_EQ(TheDriver().CurrentCar(), nullptr);
    EXPECT_EQ(Zone().Progress(), 0) << "starts from 0 on the next visit";

    // Leaving the stop's zone keeps the stop.
    body.SetPosition(Vec3(-20, 0, 0));
    Frames(2);
    EXPECT_EQ(car.carStop.Get(), On<CarStop>("Stop"));
}

TEST_F(CarTest, TheDriversDoorOpensOnEveryEntryAndExitAndShutsByItselfAndTheBackDoorWaits) {
    BuildCarScene();
    platform::Transform& door = Door("DriverDoor");
    // Open over the get-out jump (0.5 s), shut 0.3 s after that over the get-in jump (0.5 s).
    auto swing = [&](const char* what) {
        SCOPED_TRACE(what);
        // Times since the swing began: 0.52 s is just past the opening, 0.72 s lies in the pause
        // from 0.5 to 0.8 s, 0.98 s is about a third of the way through the closing, and 1.33 s is
        // just past its end at 1.3 s.
        Seconds(0.52);
        EXPECT_NEAR(Yaw(door), 90, 0.5f) << "open";
        Seconds(0.2);
        EXPECT_NEAR(Yaw(door), 90, 0.5f) << "still open in the pause";
        Seconds(0.26);
        const float closing = Yaw(door);
        // Wide bounds on purpose: they show that the door is moving without fixing the curve it
        // moves along.
        EXPECT_GT(closing, 1);
        EXPECT_LT(closing, 89);
        Seconds(0.35);
        EXPECT_NEAR(glm::mod(Yaw(door) + 180, 360.0f), 180, 0.5f) << "shut";
    };
    // GetIn is not used here, since it returns only once the officer is hidden. By then the door
    // would be open already, and the times in swing count from the start of the jump.
    officer->GetTransform().SetPosition(kInZone);
    ASSERT_TRUE(FramesUntil([&] { return TheCar().IsDriven(); }, 2));
    swing("entry");
    DriveIntoStop();
    TheCar().ReleaseDriver();
    swing("exit");

    platform::Transform& back = Door("BackDoor");
    // Checked at 0.28 s, just before the 0.3 s wait is over, and at 0.83 s, when the door has had
    // time to open fully.
    TheCar().OpenBackDoor();
    Seconds(0.28);
    EXPECT_NEAR(glm::mod(Yaw(back) + 180, 360.0f), 180, 0.5f) << "waits 0.3 s";
    Seconds(0.55);
    EXPECT_NEAR(Yaw(back), 90, 0.5f);
    TheCar().CloseBackDoor();
    Seconds(0.85);
    EXPECT_NEAR(glm::mod(Yaw(back) + 180, 360.0f), 180, 0.5f);
}

TEST_F(CarTest, GettingInOrOutWithoutADriverOrAStopIsReportedAndChangesNothing) {
    BuildCarScene();
    Car& car = TheCar();
    {
        // Each block has its own capture, so a message from one step cannot be counted in another.
        LogCapture log;
        car.ReceiveDriver();
        EXPECT_EQ(log.Warnings("Nobody stands at the car"), 1);
        EXPECT_FALSE(car.IsDriven());
        EXPECT_TRUE(Object("Car/GetInZone").ActiveSelf());
        EXPECT_FALSE(Object("Car/CarCamera").ActiveSelf());
    }
    {
        LogCapture log;
        car.ReleaseDriver();
        EXPECT_TRUE(log.Texts().empty()) << "no driver: nothing happens";
    }
    {
        // Parked at the stop with the officer standing beside it: nobody is in the car to let out.
        int exits = 0;
        car.OnDriverExit.AddListener(&car, &exits, [&] { ++exits; });
        // This is (14, 0, 1.5), inside the stop's zone but 1 unit off the aligned pose, so an
        // unwanted glide would show up as movement.
        car.GetTransform().SetPosition(kAlign + Vec3(0, 0, 1));
        Frames(2);
        // Makes him the car's current driver without seating him: CurrentDriver is set while
        // IsDriven stays false, and the release must go by the latter.
        car.SetDriver(officer.Get());
        car.ReleaseDriver();
        Seconds(1);
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(car.CurrentDriver(), &TheDriver());
        EXPECT_LT(glm::length(car.GetTransform().Position() - (kAlign + Vec3(0, 0, 1))), 1e-3f)
            << "not aligned";
        // The listener holds a reference to exits, which ends with this block, so it must go
        // before a later exit could call it.
        car.OnDriverExit.RemoveListener(&car, &exits);
        car.GetTransform().SetPosition(Vec3(0));
        // Leaving the zone does not clear the stop, so it is cleared by hand; otherwise the last
        // block would not start from a car that has no stop.
        car.carStop.Reset();
        car.UnsetDriver();
        Frames(2);
    }
    GetIn();
    {
        // Never parked anywhere yet: the driver stays in rather than landing nowhere.
        LogCapture log;
        // A refused release must leave the whole driving state alone, so the checks cover the
        // driver, his being hidden and the steering.
        car.ReleaseDriver();
        EXPECT_EQ(log.Warnings("no parking stop"), 1);
        EXPECT_TRUE(car.IsDriven());
        EXPECT_EQ(car.CurrentDriver(), &TheDriver());
        Seconds(1);
        EXPECT_FALSE(officer->ActiveSelf());
        EXPECT_TRUE(On<CharacterControllerDirection>("Car")->IsEnabled());
    }
}

TEST_F(CarTest, WithoutTheOfficersRowToAskTheGateWarnsAndLetsHimIn) {
    BuildCarScene();
    Car& car = TheCar();
    // Put at the car by hand, not through the zone that would also tell the releaser his row.
    car.SetDriver(officer.Get());
    LogCapture log;
    // Calls the gate directly. With no row to look at it cannot tell whether he leads a prisoner,
    // and it lets him in with a warning instead of locking the car for good.
    car.CheckCarAvailability();
    EXPECT_EQ(log.Warnings("does not know the officer's row"), 1);
    EXPECT_TRUE(car.IsDriven()) << "the car stays usable";
}

TEST_F(CarTest, GettingOutWhileStillJumpingInLandsTheDriverVisibleOnTheStop) {
    BuildCarScene();
    Car& car = TheCar();
    // Already in the aligned pose, so the test is about the two jumps and not the glide. The
    // officer is set by hand because kInZone only fits a car at the origin.
    car.GetTransform().SetPosition(kAlign);
    Frames(2);
    ASSERT_EQ(car.carStop.Get(), On<CarStop>("Stop"));
    car.SetDriver(officer.Get());
    car.ReceiveDriver();
    // A fifth of the way into the 0.5 s jump in. The full second after the release runs past the
    // moment when that jump would have ended and hidden him.
    Seconds(0.1);
    car.ReleaseDriver();
    Seconds(1);
    EXPECT_TRUE(officer->ActiveSelf()) << "the jump in was cut short and does not hide him afterwards";
    EXPECT_EQ(officer->GetTransform().Parent(), nullptr);
    EXPECT_LT(glm::length(officer->GetTransform().Position() - kJumpOut), 1e-3f);
}

TEST_F(CarTest, TheFullSignFollowsTheCarriedCountAgainstTheCapacity) {
    BuildCarScene();
    platform::SceneObject& sign = Object("Car/FullSign");
    EXPECT_FALSE(sign.ActiveSelf());
    // The argument is the prisoner's level, not a number of prisoners: each call adds one. The
    // three calls in this test make 1 of 2, 2 of 2 and, with the raised capacity, 3 of 3;
    // RemovePrisoner(1) then takes out the one of level 1.
    Manager().AddPrisoner(1);
    EXPECT_FALSE(sign.ActiveSelf());
    Manager().AddPrisoner(2);
    EXPECT_TRUE(sign.ActiveSelf()) << "2 of 2";
    Capacity().SetValue(3);
    EXPECT_FALSE(sign.ActiveSelf()) << "the capacity rose";
    Manager().AddPrisoner(3);
    EXPECT_TRUE(sign.ActiveSelf());
    Manager().RemovePrisoner(1);
    EXPECT_FALSE(sign.ActiveSelf()) << "one released";
    // The capacity lives in an asset and not in the scene, so it is put back to the 2 it started
    // with.
    Capacity().SetValue(2);
}

TEST_F(CarTest, TheRoofLightsComeOnTwoMinutesAfterStartForFiveSecondsAndEveryTwoMinutesFiveAfter) {
    BuildCarScene();
    platform::SceneObject& lights = Object("Car/Body/AlertLights");
    // Switch times in frames, sampled over three cycles.
    std::vector<int> switches;
    bool on = lights.ActiveSelf();
    // At 60 frames a second this covers 380 s, just enough for the last expected switch at 375 s.
    for (int frame = 1; frame <= 60 * 380; ++frame) {
        Frames(1);
        if (lights.ActiveSelf() != on) {
            on = lights.ActiveSelf();
            switches.push_back(frame);
        }
    }
    // Each cycle is 120 s dark and 5 s lit, 125 s in all, so the lights come on at 120, 245 and
    // 370 s. The tolerance of 0.05 s is three frames.
    const std::vector<double> expected{120, 125, 245, 250, 370, 375};
    ASSERT_EQ(switches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(switches[i] / 60.0, expected[i], 0.05) << i;
}

TEST_F(CarTest, ReleasingTwoFirstLevelAndOneThirdLevelPrisonersPutsThemIntoTheRowInThatOrder) {
    BuildCarScene(R"(
        {"name": "View", "components": [
            {"type": "TextLabel"}, {"type": "UI_PrisonerResourceView", "text": {"ref": "View"}}]},)");
    // The default capacity of 2 would not hold the three prisoners added below.
    Capacity().SetValue(10);
    Manager().AddPrisoner(1);
    // Added between the two of level 1 so that the order of arrival, 1, 3, 1, differs from the
    // expected order of release, 1, 1, 3.
    Manager().AddPrisoner(3);
    Manager().AddPrisoner(1);
    Frames(1);
    auto* view = On<platform::TextLabel>("View");
    EXPECT_EQ(view->Text(), "3/10");
    GetIn();
    DriveIntoStop();
    TheCar().ReleaseDriver();
    // Lets the officer land first, so that the prisoners join the row of a man standing on the
    // ground.
    Seconds(1);

    PrisonerReleaser& releaser = *TheCar().Releaser();
    EXPECT_EQ(releaser.RowDirector(), officer->GetComponent<RowDirector>()) << "set as he entered the zone";
    int starts = 0, finishes = 0;
    releaser.OnReleaseStart.AddListener(&releaser, &starts, [&] { ++starts; });
    releaser.OnReleaseFinish.AddListener(&releaser, &finishes, [&] { ++finishes; });
    // Starts with the current text, so the list is never empty when back() is read and only
    // changes are added.
    std::vector<std::string> texts{view->Text()};
    std::vector<int> levels, frames;
    std::set<Prisoner*> seen;
    releaser.ReleasePrisoners();
    releaser.ReleasePrisoners();  // a second call while the first runs lets nobody out twice
    for (int frame = 0; frame < 120; ++frame) {
        std::vector<Prisoner*> all;
        engine.FindAll<Prisoner>(all, false);
        for (Prisoner* p : all) {
            // Insert reports false for a prisoner already seen, so each is recorded once, in the
            // frame in which he first appears.
            if (!seen.insert(p).second) continue;
            levels.push_back(p->Level());
            frames.push_back(frame);
        }
        if (texts.back() != view->Text()) texts.push_back(view->Text());
        Frames(1);
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(texts, (std::vector<std::string>{"3/10", "2/10", "1/10", "0/10"}));
    ASSERT_EQ(frames.size(), 3u);
    // 0.3 s is 18 frames; one frame either way allows for where the timer falls between frames.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(frames[i] - frames[i - 1], 18, 1) << "0.3 s apart";
    EXPECT_EQ(Manager().GetPrisonerCount(), 0);

    // Each one joins the end of the row when he lands.
    auto* row = officer->GetComponent<RowDirector>();
    ASSERT_EQ(row->PrisonerCount(), 3);
    // Entry 0 is the officer himself, put there by the scene, so the three prisoners are entries 1
    // to 3 although the count is 3.
    EXPECT_EQ(row->enemyPrisoners[1]->GetSceneObject().GetComponent<Prisoner>()->Level(), 1);
    EXPECT_EQ(row->enemyPrisoners[3]->GetSceneObject().GetComponent<Prisoner>()->Level(), 3);
    EXPECT_EQ(row->enemyPrisoners[3]->Parent(), nullptr);
}

TEST_F(CarTest, TheWarningShowsOnceForABurstOfRefusalsAndShrinksAwayWithAPuff) {
    BuildCarScene(R"(
        {"name": "Warning", "components": [{"type": "CarWarning_UI", "_UI": {"ref": "Warning/Panel"}}],
         "children": [{"name": "Panel", "position": [0, 3, 0]}]},)");
    auto* warning = On<CarWarning_UI>("Warning");
    platform::Transform& panel = *TransformOf("Warning/Panel");
    EXPECT_EQ(panel.LocalScale(), Vec3(0));
    int popUps = 0, closes = 0;
    warning->OnTextPopUp.AddListener(warning, &popUps, [&] {
        ++popUps;
        EXPECT_NEAR(panel.LocalScale().x, 1, 1e-4f) << "fully shown";
    });
    warning->OnTextClose.AddListener(warning, &closes, [&] { ++closes; });
    warning->TextPopUp();
    Frames(3);
    // Comes while the panel is still growing and must not start a second showing.
    warning->TextPopUp();
    Seconds(0.75);
    EXPECT_EQ(popUps, 1);
    warning->TextPopUp();  // ignored while it shows
    // About 1.8 s after the first call. The next wait takes it to 2.3 s, by when the panel has
    // shrunk away and reported its closing once.
    Seconds(1.0);
    EXPECT_NEAR(panel.LocalScale().x, 1, 1e-4f) << "still up until 1.2 s after";
    EXPECT_EQ(closes, 0);
    Seconds(0.5);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(popUps, 1);
    EXPECT_EQ(panel.LocalScale(), Vec3(0));
    std::vector<PlayablePooledObject*> puffs;
    engine.FindAll<PlayablePooledObject>(puffs, false);
    // Looks for an effect by place: the Warning object stands at the origin, so its panel was at
    // (0, 3, 0).
    const bool puffed = std::any_of(puffs.begin(), puffs.end(), [](PlayablePooledObject* p) {
        return glm::length(p->GetTransform().Position() - Vec3(0, 3, 0)) < 1e-3f;
    });
    EXPECT_TRUE(puffed) << "the puff played where the panel was";
}

TEST_F(CarTest, TheLingeringCameraSwitchesOffAfterItsDelay) {
    BuildCarScene(R"(
        {"name": "Lingering", "components": [{"type": "VirtualCamera"}, {"type": "DelayVirtualCamera"}]},)");
    On<DelayVirtualCamera>("Lingering")->DisableCamera();
    // This and the next wait check at 2.95 s and 3.05 s, on either side of the 3 s delay, which
    // the scene leaves at the component's own value.
    Seconds(2.95);
    EXPECT_TRUE(Object("Lingering").ActiveSelf());
    Seconds(0.1);
    EXPECT_FALSE(Object("Lingering").ActiveSelf());
}

}  // namespace
}  // namespace vehicles_test
