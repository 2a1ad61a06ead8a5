// The car prefab's feel under the joystick: speed, travel direction and heading smoothed per frame
// (factors clamped to [0, 1]), the stick turned by the camera's yaw or not, the body leaning into turns
// the short way round, the front wheels steering at their limited speed, the wheels rolling with the
// speed, and the reset that freezes all of it and lets it go again.
#include "VehiclesTestSupport.h"
#include "game/movement/CharacterControllerDirection.h"
#include "game/movement/JoystickInputSO.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/CarMovementInput.h"
#include "game/vehicles/CarReseter.h"
#include "game/vehicles/CarTilter.h"
#include "platform/reflect/AssetDatabase.h"

namespace vehicles_test {
namespace {

using platform::Quat;
using platform::Vec2;

// Fixture that puts the car prefab on the ground with chosen fields replaced and drives it through
// the shared joystick asset. Tests either build it driven, with the controller enabled, or build
// it parked and raise the driver's entry and exit events themselves.
class CarSteeringTest : public VehiclesWorld {
protected:
    void TearDown() override {
        // The joystick is an asset and outlives the scene, so a direction left in it would steer
        // the car of the next test.
        Stick().SetDirection({0, 0});
        VehiclesWorld::TearDown();
    }
    // The car at the origin facing +Z, with overrides of its root components' fields, and a main camera
    // pitched down and turned by `cameraYaw`.
    void BuildCar(const std::string& overrides = "", float cameraYaw = 0, bool driven = true) {
        // `overrides` is pasted inside the braces for the prefab's root, so it has to be a list of
        // JSON members such as "CarTilter": {...}, or empty.
        BuildJailScene(Ground() + R"({"name": "MainCamera", "position": [0, 20, -15], "rotation": [50, )" +
                       std::to_string(cameraYaw) +
                       R"(, 0], "components": [{"type": "Camera", "isMain": true}]},
            {"prefab": "prefabs/PoliceCar.json", "name": "Car", "overrides": {"": {)" +
                       overrides + "}}}");
        // Set before the first frame, so a car built as not driven has had no frame with its
        // controller on.
        Controller().SetEnabled(driven);
        Frames(1);
    }
    CharacterControllerDirection& Controller() { return *On<CharacterControllerDirection>("Car"); }
    CarMovementInput& Input() { return *On<CarMovementInput>("Car"); }
    JoystickInputSO& Stick() {
        return *platform::AssetDatabase::Instance().Find<JoystickInputSO>("JoystickInput");
    }
    platform::Transform& CarBody() { return Object("Car").GetTransform(); }
    platform::Transform& Lean() { return *TransformOf("Car/Body"); }
    platform::Transform& Wheel(const char* name) { return *TransformOf(std::string("Car/") + name); }
    // Angles close to zero may come out as just under 360, so tests that expect zero after
    // steering compare through DeltaAngle.
    static float Heading(const platform::Transform& t) { return platform::ToEuler(t.Rotation()).y; }
    // The roll as a signed angle, (-180, 180].
    float Roll() { return platform::DeltaAngle(0, Lean().LocalEulerAngles().z); }
    static std::string Factors(float acceleration, float deceleration, float drift, float rotation) {
        // Sets all four factors, so no result depends on the prefab's values, and switches the
        // camera's yaw off, so a stick of (x, y) means the world direction (x, 0, y).
        return R"("CarMovementInput": {"_accountForCameraRotation": false, "_acceleration": )" +
               std::to_string(acceleration) + R"(, "_deceleration": )" + std::to_string(deceleration) +
               R"(, "_driftPower": )" + std::to_string(drift) + R"(, "_rotationSpeed": )" +
               std::to_string(rotation) + "}";
    }
};

TEST_F(CarSteeringTest, HeldTheSpeedClosesInGeometricallyAndReleasedItDiesDownWithHeadingAndDirectionKept) {
    BuildCar(Factors(0.2f, 0.1f, 0.1f, 0.1f));
    Stick().SetDirection({0, 1});
    float previous = Controller().MoveIntensity();
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        const float now = Controller().MoveIntensity();
        // With a factor of 0.2 each frame closes a fifth of the gap to full speed, so the gap
        // shrinks to 0.8 of itself whatever speed the car started from. After 20 frames about 0.01
        // of it is left, still enough to divide by.
        EXPECT_NEAR((1 - now) / (1 - previous), 0.8f, 1e-4f) << frame;
        previous = now;
    }
    // Turn it a little off straight, so heading and direction have something to keep.
    Stick().SetDirection({1, 1});
    Frames(5);
    Stick().SetDirection({0, 0});
    // Read after the stick is let go but before a frame runs, so these are the values of the last
    // driven frame, which coasting has to keep.
    const Vec3 direction = Controller().MoveDirection();
    const Quat heading = CarBody().Rotation();
    previous = Controller().MoveIntensity();
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        const float now = Controller().MoveIntensity();
        // The deceleration of 0.1 leaves nine tenths of the speed each frame.
        EXPECT_NEAR(now / previous, 0.9f, 1e-4f) << frame;
        previous = now;
    }
    EXPECT_EQ(Controller().MoveDirection(), direction);
    EXPECT_LT(platform::Angle(CarBody().Rotation(), heading), 1e-3f);
}

TEST_F(CarSteeringTest, SmoothingFactorsAboveOneActAsOneAndBelowZeroAsZero) {
    struct Case {
        float acceleration, deceleration, drift, rotation;
        float heldIntensity, heldDirectionX, heldHeading;  // after one frame of the stick to the right
        float releasedIntensity;                           // one frame after letting go
    };
    // In the second row acceleration and drift act as 0, so neither speed nor direction builds up,
    // and even full rotation leaves the heading at 0. In the third the drift of 0.5 brings the
    // direction half-way to the right, the negative rotation turns nothing, and the negative
    // deceleration keeps the speed at 1 after release.
    const Case cases[] = {
        {1.5f, 2, 3, 5, 1, 1, 90, 0},
        {-0.5f, 2, -1, 5, 0, 0, 0, 0},
        {1.5f, -1, 0.5f, -2, 1, 0.5f, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.acceleration << " " << c.deceleration << " " << c.drift << " " << c.rotation);
        BuildCar(Factors(c.acceleration, c.deceleration, c.drift, c.rotation));
        Stick().SetDirection({1, 0});
        Frames(1);
        EXPECT_NEAR(Controller().MoveIntensity(), c.heldIntensity, 1e-5f);
        EXPECT_NEAR(Controller().MoveDirection().x, c.heldDirectionX, 1e-5f);
        EXPECT_NEAR(Heading(CarBody()), c.heldHeading, 1e-2f);
        Stick().SetDirection({0, 0});
        Frames(1);
        EXPECT_NEAR(Controller().MoveIntensity(), c.releasedIntensity, 1e-5f);
        // The next case builds another object named "Car", so this one has to go first.
        ClearScene();
    }
}

TEST_F(CarSteeringTest, TheStickIsTurnedByTheCameraYawOnlyWhenSoConfigured) {
    struct Case {
        bool accountForCamera;
        float cameraYaw;
        Vec2 stick;
        Vec3 direction;
    };
    // The stick turns clockwise with the yaw: at 90 degrees, up on the stick becomes +X and right
    // becomes -Z. The half-length stick must keep its 0.5, and with the option off the yaw changes
    // nothing.
    const Case cases[] = {
        {true, 0, {0, 1}, {0, 0, 1}},    {true, 90, {0, 1}, {1, 0, 0}},
        {true, 180, {1, 0}, {-1, 0, 0}}, {true, 90, {0.5f, 0}, {0, 0, -0.5f}},
        {false, 90, {0, 1}, {0, 0, 1}},  {false, 135, {-1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.accountForCamera << " yaw " << c.cameraYaw);
        // A drift of 1 brings the travel direction onto the input within one frame, so the second
        // check needs no settling time.
        BuildCar(std::string(R"("CarMovementInput": {"_driftPower": 1, "_accountForCameraRotation": )") +
                     (c.accountForCamera ? "true" : "false") + "}",
                 c.cameraYaw);
        Stick().SetDirection(c.stick);
        // Asked of the input first, without a frame, so a wrong turn can be told apart from a
        // fault in passing it on. The camera is pitched down by 50 degrees, which would shorten
        // the direction if it were not left out.
        EXPECT_LT(glm::length(Input().GetDirection3D() - c.direction), 1e-5f)
            << "pitch left out, length kept";
        Frames(1);
        EXPECT_LT(glm::length(Controller().MoveDirection() - c.direction), 1e-5f)
            << "the car drives that way";
        ClearScene();
    }
}

TEST_F(CarSteeringTest, AParkedCarIgnoresTheStick) {
    // With factors of 0.5 a single driven frame would already show clearly, so zero after 30
    // frames means the stick had no effect.
    BuildCar(Factors(0.5f, 0.5f, 0.5f, 0.5f), 0, false);
    Stick().SetDirection({1, 0});
    Frames(30);
    EXPECT_EQ(Controller().MoveIntensity(), 0);
    EXPECT_EQ(Controller().MoveDirection(), Vec3(0));
    EXPECT_NEAR(Heading(CarBody()), 0, 1e-3f);
    EXPECT_LT(glm::length(CarBody().Position()), 1e-3f);
}

TEST_F(CarSteeringTest, TheBodyLeansOnlyWhileDrivenUpToItsCurveAndFlipsSidesTheShortWay) {
    // A flat curve: no lean however hard the turn.
    BuildCar(R"("CarTilter": {"_tiltCurve": {"keys": [[0, 0, 0, 0], [1, 0, 0, 0]]}})", 0, false);
    // The lean begins with this event, so without it the zero below would say nothing about the
    // curve.
    On<Car>("Car")->OnDriverEnter.Invoke();
    Stick().SetDirection({1, 0});
    Frames(60);
    EXPECT_EQ(Roll(), 0);
    ClearScene();

    // Up to 8 degrees at full stick, a tenth of the way per frame, and only between entry and exit.
    BuildCar("", 0, false);
    CarTilter& tilter = *On<CarTilter>("Car");
    Stick().SetDirection({1, 0});
    Frames(10);
    EXPECT_EQ(Roll(), 0) << "nobody drives";
    On<Car>("Car")->OnDriverEnter.Invoke();
    for (int n = 1; n <= 30; ++n) {
        Frames(1);
        // Each frame takes a tenth of what is left to 8 degrees: 0.8 after the first frame, 1.52
        // after the second, about 7.66 after the thirtieth.
        EXPECT_NEAR(tilter.LerpedAngle(), 8 * (1 - std::pow(0.9f, n)), 1e-3f) << n;
    }
    EXPECT_NEAR(Roll(), tilter.LerpedAngle(), 1e-3f);
    On<Car>("Car")->OnDriverExit.Invoke();
    const float held = Roll();
    Frames(10);
    EXPECT_EQ(Roll(), held) << "frozen once he got out";
    ClearScene();

    // Any lean allowed: the stick swung from back-left to back-right goes round through 180, not 0.
    BuildCar(R"("CarTilter": {"_tiltCurve": {"keys": [[0, 180, 0, 0], [2, 180, 0, 0]]}})", 0, false);
    CarTilter& wide = *On<CarTilter>("Car");
    On<Car>("Car")->OnDriverEnter.Invoke();
    Stick().SetDirection({-0.2f, -1});
    Frames(200);
    // The stick points back and slightly left. The arctangent of 0.2 is about 11.3 degrees, so the
    // angle is about -168.7.
    const float backLeft = -180 + glm::degrees(std::atan(0.2f));
    EXPECT_NEAR(wide.LerpedAngle(), backLeft, 1e-2f);
    Stick().SetDirection({0.2f, -1});
    float previous = wide.LerpedAngle();
    for (int n = 0; n < 200; ++n) {
        Frames(1);
        // The angle goes on below -180 and is not wrapped, so it can fall in every frame. The roll
        // read from the transform changes sign on the way, which is why its size is checked
        // instead: going through 0 would drop it below 165.
        EXPECT_LE(wide.LerpedAngle(), previous) << n;
        EXPECT_GT(std::fabs(Roll()), 165) << n;
        previous = wide.LerpedAngle();
    }
    // Twice 11.3 further on, at about -191.3, which is the same lean as +168.7 on the other side.
    EXPECT_NEAR(wide.LerpedAngle(), backLeft - 2 * glm::degrees(std::atan(0.2f)), 1e-2f);
}

TEST_F(CarSteeringTest, FrontWheelsSteerAtTheirSpeedAndLineUpWithTheCarWhenTheStickIsLetGoOrPointsAlongZ) {
    BuildCar(Factors(0.1f, 0.1f, 0.1f, 0.1f), 0, false);
    platform::Transform& left = Wheel("WheelFL");
    platform::Transform& right = Wheel("WheelFR");
    Stick().SetDirection({1, 1});
    // A quarter of a second at 60 degrees a second gives 15, and the tolerance covers about one
    // frame's turn. The remaining 30 degrees take half a second, so the second below is ample.
    Seconds(0.25);
    EXPECT_NEAR(Heading(left), 15, 1.1f) << "60 degrees a second";
    Seconds(1);
    EXPECT_NEAR(Heading(left), 45, 1e-2f);
    EXPECT_NEAR(Heading(right), 45, 1e-2f);
    EXPECT_NEAR(Heading(Wheel("WheelRL")), 0, 1e-3f) << "rear wheels are not steered";

    Stick().SetDirection({0, 0});
    Seconds(1);
    EXPECT_NEAR(platform::DeltaAngle(0, Heading(left)), 0, 1e-2f) << "back along the car";

    // Straight along world +Z reads as no turn at all: the wheels line up with a car facing +X.
    CarBody().SetRotation(platform::Euler(0, 90, 0));
    Stick().SetDirection({0, 1});
    // Two seconds allow 120 degrees of steering, more than the 90 between +X and +Z. Wheels that
    // took the stick as a heading would have reached +Z by then.
    Seconds(2);
    EXPECT_NEAR(Heading(left), 90, 1e-2f);
    EXPECT_NEAR(Heading(right), 90, 1e-2f);
}

TEST_F(CarSteeringTest, EveryWheelRollsAboutItsAxleBySpeedTimesTheRollFactorEachFrame) {
    BuildCar(R"("WheelSpin": {"torqueRotation": 1.5})", 0, false);
    // Set directly because the car is not driven; the roll depends on the speed and needs no
    // driver.
    Controller().SetMoveIntensity(0.5f);  // 0.5 x 12 x 1.5 = 9 degrees a frame
    Frames(2);
    for (const char* tire : {"WheelFL/Tire", "WheelFR/Tire", "WheelRL/Tire", "WheelRR/Tire"}) {
        // The tire's rotation is taken relative to its wheel, so steering does not enter into it.
        // Two frames of 9 degrees make the 18.
        const Quat q = Wheel(tire).LocalRotation();
        EXPECT_NEAR(platform::Angle(q, platform::AngleAxis(18, {1, 0, 0})), 0, 1e-2f) << tire;
    }
}

TEST_F(CarSteeringTest, ResetPutsBodyAndWheelsAtRestAtOnceAndRevertResumesFromTheKeptLean) {
    BuildCar(Factors(0.1f, 0.1f, 0.1f, 0.1f), 0, false);
    CarReseter& reseter = *On<CarReseter>("Car");
    EXPECT_EQ(reseter.ResetableCount(), 3u) << "the lean, the steering and the roll";
    CarTilter& tilter = *On<CarTilter>("Car");
    On<Car>("Car")->OnDriverEnter.Invoke();
    Controller().SetMoveIntensity(0.5f);
    Stick().SetDirection({1, 0});
    // Thirty frames are enough to lean about 7.66 of 8 degrees and to steer well past 20, so the
    // reset has something clear to undo.
    Frames(30);
    const float kept = tilter.LerpedAngle();
    ASSERT_GT(kept, 5);
    ASSERT_GT(Heading(Wheel("WheelFL")), 20);

    reseter.ResetCarInput();
    EXPECT_EQ(Roll(), 0) << "upright at once";
    EXPECT_NEAR(platform::DeltaAngle(0, Heading(Wheel("WheelFL"))), 0, 1e-3f) << "straight ahead at once";
    // The roll is held at the angle it had reached and not turned back to zero, so the later
    // checks compare with this value.
    const Quat rolled = Wheel("WheelRL/Tire").LocalRotation();
    Frames(10);
    EXPECT_EQ(Roll(), 0);
    EXPECT_NEAR(platform::DeltaAngle(0, Heading(Wheel("WheelFR"))), 0, 1e-3f);
    EXPECT_EQ(Wheel("WheelRL/Tire").LocalRotation(), rolled) << "stopped rolling";
    // The reset levels the visible body but leaves the smoothed angle alone. That kept value is
    // what the revert continues from.
    EXPECT_EQ(tilter.LerpedAngle(), kept);

    reseter.RevertCarInput();
    Frames(1);
    // One more tenth of the way to 8: from about 7.66 to about 7.69. A restart from upright would
    // give 0.8 instead.
    EXPECT_NEAR(Roll(), kept + (8 - kept) * 0.1f, 1e-3f) << "leans on from where it was";
    EXPECT_GT(platform::Angle(Wheel("WheelRL/Tire").LocalRotation(), rolled), 8) << "rolling again";
    // Steering does start again from straight ahead, unlike the lean, so one frame brings 1
    // degree.
    EXPECT_NEAR(Heading(Wheel("WheelFL")), 1, 0.1f) << "steering again";
}

}  // namespace
}  // namespace vehicles_test
