/*
 * Checks which shot is live, how the brain moves the real camera to it, how screen points and rays
 * convert, and how a framed shot fits its area to the screen. VirtualCamera components describe
 * shots; a CameraBrain on the Camera's object takes over the live one's pose when a frame runs.
 * Tests therefore step a frame before reading the camera, whereas IsLive answers at once. Screen
 * size is shared state that the projection and framing tests set before they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "PresentFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace {

class CameraTest : public PresentTest {
protected:
    // Makes an active object with a shot on it. Shots are activated in the order of these calls,
    // which matters when priorities tie, and the priority is set after the component has been
    // added.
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

    // Priority comes before recency: 11 beats the station's 10 although the station was activated
    // later.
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

    // The two shots differ in x alone, so the camera's x shows how far the blend has come.
    VirtualCamera& car = Shot("Car", 20, {10, 10, 0});
    Frames(1);
    EXPECT_EQ(brain.LiveCamera(), &car);
    EXPECT_TRUE(brain.IsBlending());
    const float x = main.GetTransform().Position().x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 10);
    // Together with the frame above, this outlasts the 0.5 s blend.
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
    // The offset is added to the target's position: (3, 0, 4) + (0, 10, -10) = (3, 10, -6).
    follow.SetFollowOffset({0, 10, -10});

    Frames(1);
    EXPECT_EQ(main.GetTransform().Position(), Vec3(3, 10, -6));
    EXPECT_EQ(follow.GetTransform().Position(), Vec3(3, 10, -6)) << "the shot's object travels with it";
    // From there the officer lies in the direction (0, -10, 10), which normalized has y -0.707 and
    // z 0.707.
    const Vec3 forward = main.GetTransform().Forward();
    EXPECT_NEAR(forward.y, -std::sqrt(0.5f), 1e-4f) << "looking down at the officer at 45 degrees";
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);

    const Quat still = main.GetTransform().Rotation();
    follow.SetNoiseAmplitudeGain(2);
    Frames(3);
    EXPECT_GT(Angle(still, main.GetTransform().Rotation()), 0.01f);
    // Noise is laid over the shot's pose and does not build up in it: one frame without gain
    // brings the still rotation back.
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
    // Screen y grows upwards, so 2000 is the top edge. Half of the 90 degree field of view is 45
    // degrees, which makes y and z of the ray equal at 0.707.
    const Ray top = camera.ScreenPointToRay({500, 2000});
    EXPECT_NEAR(top.direction.y, std::sqrt(0.5f), 1e-5f) << "the top edge is half the field of view up";
    const Vec3 world{1, 6, 10};
    const Vec3 screen = camera.WorldToScreenPoint(world);
    // The z of a screen point is the depth along the view direction, 10 here, not the straight
    // distance to the point.
    EXPECT_NEAR(screen.z, 10, 1e-4f);
    const Ray back = camera.ScreenPointToRay({screen.x, screen.y});
    // Two unit vectors with a dot product of 1 point the same way, so the ray leads back through
    // the point it came from.
    EXPECT_NEAR(glm::dot(Normalized(world - Vec3(0, 5, 0)), back.direction), 1, 1e-5f);
    EXPECT_EQ(Camera::Main(), nullptr) << "not marked main";
}

// The station's shot frames its play area: at every aspect from a tall phone to a wide monitor and
// wherever the officer stands (inside, at a corner, out on the lawn), every corner of the area and
// the officer are on screen, clear of the insets kept for the HUD; the shot is never nearer than its
// own offset, it keeps the officer in the middle where the area leaves room, and on a tall phone it
// looks down more steeply.
TEST_F(CameraTest, AFramedShotKeepsThePlayAreaAndItsTargetOnScreenAtEveryAspect) {
    LoadScene(R"({"objects": [
        {"name": "Main", "components": [{"type": "Camera", "isMain": true, "fieldOfView": 50},
                                        {"type": "CameraBrain"}]},
        {"name": "Officer"},
        {"name": "Shot", "components": [{"type": "VirtualCamera", "follow": {"ref": "Officer"},
          "lookAt": {"ref": "Officer"}, "followOffset": [0, 20, -14], "lookAtOffset": [0, 0.8, 1.5],
          "fieldOfView": 50,
          "framing": {"center": [0, 1.2, 2.9], "extents": [7.4, 1.2, 10.5], "sideInset": 0.02,
                      "topInset": 0.2, "bottomInset": 0.03, "focusMargin": 3, "tallPitch": 72,
                      "settleDown": 1}}]}]})");
    Transform& officer = engine.FindObject("Officer")->GetTransform();
    const Camera& camera = *engine.FindObject("Main")->GetComponent<Camera>();
    const ShotFraming& framing = engine.FindObject("Shot")->GetComponent<VirtualCamera>()->Framing();
    ASSERT_TRUE(framing.Active());
    // The three low bits of i pick the side on x, y and z. With this framing, corner 0 is (-7.4,
    // 0, -7.6) and corner 5, with bits 1 and 4 set, is (7.4, 0, 13.4).
    const auto corner = [&](int i) {
        return framing.center + Vec3{i & 1 ? framing.extents.x : -framing.extents.x,
                                     i & 2 ? framing.extents.y : -framing.extents.y,
                                     i & 4 ? framing.extents.z : -framing.extents.z};
    };
    // Distance and pitch of the shot as its offsets alone give them. From look-at point to camera
    // is (0, 19.2, -15.5), so about 24.7 away and looking down at about 51.1 degrees.
    const float ownDistance = glm::length(Vec3{0, 20, -14} - Vec3{0, 0.8f, 1.5f});
    const float ownPitch = std::atan2(19.2f, 15.5f) * kRad2Deg;

    const struct {
        int width, height;
    } screens[] = {{480, 1040}, {540, 960},  {1080, 1920}, {1000, 1000},
                   {1024, 768}, {1280, 720}, {1920, 1080}};
    // The middle, two spots just inside opposite corners, and two outside the area, whose sides
    // are at x 7.4 and z -7.6.
    const Vec3 spots[] = {{0, 0, 3}, {-6.5f, 0, 12.5f}, {6.5f, 0, -5.5f}, {0, 0, -10.5f}, {13, 0, 2}};
    for (const auto& s : screens) {
        Screen::SetSize(s.width, s.height);
        // Insets are fractions of the shorter side, whichever way the screen is turned. On
        // 1080x1920 the top inset is 0.2 * 1080 = 216 pixels.
        const float shorter = static_cast<float>(std::min(s.width, s.height));
        const float side = framing.sideInset * shorter, top = framing.topInset * shorter,
                    bottom = framing.bottomInset * shorter;
        for (const Vec3& spot : spots) {
            officer.SetPosition(spot);
            Frames(1);
            const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height) +
                                      " officer at " + std::to_string(spot.x) + "," + std::to_string(spot.z);
            for (int i = 0; i < 8; ++i) {
                const Vec3 p = camera.WorldToScreenPoint(corner(i));
                // Depth is checked first because a point behind the camera can still project to
                // coordinates within the screen.
                EXPECT_GT(p.z, 0) << where;
                EXPECT_GE(p.x, side - 1) << where << " corner " << i;
                EXPECT_LE(p.x, s.width - side + 1) << where << " corner " << i;
                EXPECT_GE(p.y, bottom - 1) << where << " corner " << i;
                EXPECT_LE(p.y, s.height - top + 1) << where << " corner " << i;
            }
            const Vec3 seen = camera.WorldToScreenPoint(spot);
            EXPECT_TRUE(seen.x > 0 && seen.x < s.width && seen.y > 0 && seen.y < s.height) << where;
            // Distance is measured from the look-at point, the officer's position plus
            // lookAtOffset, and not from the officer's feet. The shot may move back to fit the
            // area but not closer than its own offset.
            const Vec3 focus = spot + Vec3{0, 0.8f, 1.5f};
            EXPECT_GE(glm::length(camera.GetTransform().Position() - focus), ownDistance - 1e-3f) << where;
        }
        const Vec3 forward = camera.GetTransform().Forward();
        const float pitch = std::atan2(-forward.y, std::hypot(forward.x, forward.z)) * kRad2Deg;
        // Screens at least as wide as they are tall keep the shot's own pitch.
        if (s.width >= s.height) EXPECT_NEAR(pitch, ownPitch, 0.01f) << s.width << "x" << s.height;
        // Of the sizes listed, 480x1040 alone is this tall: 480 * 19.5 and 1040 * 9 are both 9360,
        // and the 1 leaves room for rounding. The sizes between tall and square get no exact pitch
        // check.
        if (s.width * 19.5f <= s.height * 9.0f + 1)
            EXPECT_NEAR(pitch, 72, 0.01f) << s.width << "x" << s.height;
    }

    // A phone has room above and below the station: the station sits on the bottom of the screen,
    // wherever in it the officer walks, and what is left over goes behind the HUD at the top.
    Screen::SetSize(540, 960);
    for (const Vec3& spot : {Vec3{0, 0, 3}, Vec3{-5, 0, 11}, Vec3{4, 0, -4}}) {
        officer.SetPosition(spot);
        Frames(1);
        float lowest = 1e9f;
        // The lowest corner on screen is the one with the smallest y, since y counts from the
        // bottom.
        for (int i = 0; i < 8; ++i) lowest = std::min(lowest, camera.WorldToScreenPoint(corner(i)).y);
        // 0.03 * 540 puts that corner 16.2 pixels above the bottom edge, give or take one.
        EXPECT_NEAR(lowest, framing.bottomInset * 540, 1) << spot.x << "," << spot.z;
    }

    // A wide screen has room either side of the area: the officer walking about inside it stays in the
    // middle across (up and down the deep station fills the height, so there the area decides).
    Screen::SetSize(1920, 1080);
    for (const Vec3& spot : {Vec3{0, 0, 3}, Vec3{-3, 0, 5}, Vec3{3, 0, 0}}) {
        officer.SetPosition(spot);
        Frames(1);
        const Vec3 seen = camera.WorldToScreenPoint(spot + Vec3{0, 0.8f, 1.5f});
        // 960 is half of the 1920 width; the point measured is again the look-at point beside the
        // officer.
        EXPECT_NEAR(seen.x, 960, 1) << spot.x << "," << spot.z;
    }
}

// Without a framing the shot stands at its offset whatever the screen.
TEST_F(CameraTest, AnUnframedShotKeepsItsOffsetOnAnyScreen) {
    const Quat down = LookRotation({0, -1, 1});
    for (const Vec2 screen : {Vec2{480, 1040}, Vec2{1920, 1080}}) {
        // Calls the framing function directly with a default ShotFraming, so no scene or frame is
        // needed. The expected position is 10 back from (1, 2, 3) along the view direction, about
        // (1, 9.07, -4.07), on both screens.
        const FramedPose pose = FrameShot(down, 50, screen, ShotFraming{}, {1, 2, 3}, 10);
        EXPECT_NEAR(glm::length(pose.position - (Vec3{1, 2, 3} - down * Vec3{0, 0, 10})), 0, 1e-4f);
        EXPECT_LT(Angle(pose.rotation, down), 1e-4f);
    }
}

}  // namespace
