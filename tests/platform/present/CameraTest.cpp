#include <gtest/gtest.h>

#include "PresentFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace {

class CameraTest : public PresentTest {
protected:
    VirtualCamera& Shot(const char* name, int priority, Vec3 position) {
        SceneObject& o = Make(name);
        o.GetTransform().SetPosition(position);
        auto& v = o.AddComponent<VirtualCamera>();
        v.SetPriority(priority);
        return v;
    }
};

TEST_F(CameraTest, HighestPriorityActiveShotIsLiveAndTheLatestWinsATie) {
    VirtualCamera& station = Shot("Station", 10, {0, 10, 0});
    VirtualCamera& car = Shot("Car", 20, {5, 0, 0});
    EXPECT_TRUE(car.IsLive());

    car.GetSceneObject().SetActive(false);
    EXPECT_TRUE(station.IsLive()) << "deactivating the live shot hands the view back";

    VirtualCamera& ceo = Shot("Ceo", 10, {9, 0, 0});
    EXPECT_TRUE(ceo.IsLive()) << "among equal priorities the one activated last";
    station.GetSceneObject().SetActive(false);
    station.GetSceneObject().SetActive(true);
    EXPECT_TRUE(station.IsLive()) << "activating again counts as the latest";

    ceo.SetPriority(11);
    EXPECT_TRUE(ceo.IsLive());
    ceo.SetEnabled(false);
    EXPECT_TRUE(station.IsLive());
}

TEST_F(CameraTest, BrainCutsToTheFirstShotThenBlendsToTheNext) {
    SceneObject& main = Make("Main");
    auto& camera = main.AddComponent<Camera>();
    camera.SetMain(true);
    auto& brain = main.AddComponent<CameraBrain>();
    brain.SetDefaultBlend(0.5f);
    EXPECT_EQ(Camera::Main(), &camera);

    VirtualCamera& station = Shot("Station", 10, {0, 10, 0});
    Frames(1);
    EXPECT_EQ(main.GetTransform().Position(), Vec3(0, 10, 0)) << "the first shot is cut to";
    EXPECT_FALSE(brain.IsBlending());

    VirtualCamera& car = Shot("Car", 20, {10, 10, 0});
    Frames(1);
    EXPECT_EQ(brain.LiveCamera(), &car);
    EXPECT_TRUE(brain.IsBlending());
    const float x = main.GetTransform().Position().x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 10);
    Seconds(0.5);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_NEAR(main.GetTransform().Position().x, 10, 1e-4f);
    (void)station;
}

TEST_F(CameraTest, ShotFollowsAndLooksAtItsTargetsAndNoiseShakesOnlyWhileGained) {
    SceneObject& main = Make("Main");
    main.AddComponent<Camera>().SetMain(true);
    main.AddComponent<CameraBrain>();
    SceneObject& officer = Make("Officer");
    officer.GetTransform().SetPosition({3, 0, 4});
    VirtualCamera& follow = Shot("Follow", 10, {0, 0, 0});
    follow.SetFollow(&officer.GetTransform());
    follow.SetLookAt(&officer.GetTransform());
    follow.SetFollowOffset({0, 10, -10});

    Frames(1);
    EXPECT_EQ(main.GetTransform().Position(), Vec3(3, 10, -6));
    EXPECT_EQ(follow.GetTransform().Position(), Vec3(3, 10, -6)) << "the shot's object travels with it";
    const Vec3 forward = main.GetTransform().Forward();
    EXPECT_NEAR(forward.y, -std::sqrt(0.5f), 1e-4f) << "looking down at the officer at 45 degrees";
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);

    const Quat still = main.GetTransform().Rotation();
    follow.SetNoiseAmplitudeGain(2);
    Frames(3);
    EXPECT_GT(Angle(still, main.GetTransform().Rotation()), 0.01f);
    follow.SetNoiseAmplitudeGain(0);
    Frames(1);
    EXPECT_LT(Angle(still, main.GetTransform().Rotation()), 1e-3f);
}

TEST_F(CameraTest, ScreenPointsBecomeRaysAndBack) {
    Screen::SetSize(1000, 2000);
    SceneObject& o = Make("Main");
    o.GetTransform().SetPosition({0, 5, 0});
    auto& camera = o.AddComponent<Camera>();
    camera.SetFieldOfView(90);
    const Ray centre = camera.ScreenPointToRay({500, 1000});
    EXPECT_NEAR(centre.direction.z, 1, 1e-5f);
    const Ray top = camera.ScreenPointToRay({500, 2000});
    EXPECT_NEAR(top.direction.y, std::sqrt(0.5f), 1e-5f) << "the top edge is half the field of view up";
    const Vec3 world{1, 6, 10};
    const Vec3 screen = camera.WorldToScreenPoint(world);
    EXPECT_NEAR(screen.z, 10, 1e-4f);
    const Ray back = camera.ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::dot(Normalized(world - Vec3(0, 5, 0)), back.direction), 1, 1e-5f);
    EXPECT_EQ(Camera::Main(), nullptr) << "not marked main";
}

}  // namespace
