// The real gameplay scene, reached from the start scene as a player reaches it: the officer walks
// where the stick points (relative to the camera), the station's walls and furniture stop him, his
// steps are heard and the HUD shows the money.
#include <gtest/gtest.h>

#include "app/App.h"
#include "game/economy/Resource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/JoystickState.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/render/Camera.h"
#include "platform/storage/DataDirectory.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

namespace {

using platform::Vec3;

class GameplaySceneTest : public ::testing::Test {
protected:
    testsupport::TempDir dataDir;
    std::unique_ptr<app::Session> session;
    platform::SceneObject* officer = nullptr;

    void SetUp() override {
        platform::Input::Reset();
        platform::JoystickState::Reset();
        app::Options o;
        o.headless = true;
        o.dataDir = dataDir.Path();
        o.assetsDir = SS_ASSETS_DIR;
        session = std::make_unique<app::Session>(o);
        ASSERT_TRUE(session->Start());
        Engine().StepSeconds(1);  // the start scene hands over to the gameplay scene
        officer = Engine().FindObject("Officer");
        ASSERT_TRUE(officer) << "the gameplay scene is loaded";
    }
    void TearDown() override {
        platform::JoystickState::Reset();
        if (session) session->End();
        platform::ClearDataDirectoryOverride();
    }
    platform::Engine& Engine() { return session->Engine(); }
    Vec3 OfficerPosition() const { return officer->GetTransform().Position(); }

    platform::Transform* Find(const std::string& root, const std::string& path) {
        platform::SceneObject* r = Engine().FindObject(root);
        return r ? r->GetTransform().Find(path) : nullptr;
    }
    platform::SceneObject* FindObject(const std::string& root, const std::string& path) {
        platform::Transform* t = Find(root, path);
        return t ? &t->GetSceneObject() : nullptr;
    }
    // The z of the inner face of the back wall.
    float BackWallFace() {
        platform::SceneObject* wall = FindObject("Environment", "WallBack");
        EXPECT_TRUE(wall);
        if (!wall) return 0;
        return wall->GetTransform().Position().z - wall->GetTransform().LossyScale().z * 0.5f;
    }
};

TEST_F(GameplaySceneTest, TheStickWalksTheOfficerAwayFromTheCameraUntilTheBackWallStopsHim) {
    const Vec3 start = OfficerPosition();
    platform::Audio::Null().Clear();

    platform::JoystickState::SetExternal({0, 1});
    Engine().StepSeconds(0.5);
    const Vec3 early = OfficerPosition();
    EXPECT_GT(early.z - start.z, 1.0f) << "up on the stick walks away from the camera (+z)";
    EXPECT_NEAR(early.x, start.x, 0.05f);
    const platform::Camera* camera = platform::Camera::Main();
    ASSERT_TRUE(camera);
    EXPECT_GT(camera->GetTransform().Position().z, start.z - 12) << "the camera follows him";

    Engine().StepSeconds(4);
    const Vec3 atWall = OfficerPosition();
    Engine().StepSeconds(1);
    const Vec3 later = OfficerPosition();
    const float face = BackWallFace();
    EXPECT_LT(atWall.z, face) << "he never passes into the wall";
    EXPECT_GT(atWall.z, face - 0.6f) << "he walked all the way to it";
    EXPECT_NEAR(later.z, atWall.z, 0.02f) << "pushing on does not move him through it";
    EXPECT_NEAR(later.y, 0, 0.05f) << "on the floor";

    // The walk was heard, step by step, at a quiet volume.
    int steps = 0;
    for (const platform::NullMixer::Record& r : platform::Audio::Null().Plays().All()) {
        if (r.clip != "sfx_footstep") continue;
        ++steps;
        EXPECT_LT(r.volume, 0.5f);
    }
    EXPECT_GE(steps, 8) << "footsteps while walking for a few seconds";

    // Let go: he stands, and the steps stop.
    platform::JoystickState::ClearExternal();
    Engine().StepSeconds(0.5);
    const Vec3 stood = OfficerPosition();
    const uint64_t playsWhileStanding = platform::Audio::Null().Plays().Total();
    Engine().StepSeconds(1);
    EXPECT_NEAR(glm::distance(OfficerPosition(), stood), 0, 1e-3f);
    EXPECT_EQ(platform::Audio::Null().Plays().Total(), playsWhileStanding) << "no steps standing still";
}

TEST_F(GameplaySceneTest, TheFurnitureBlocksHimLikeTheWalls) {
    // Each piece in turn: walk at it from the floor's middle lane and stop short of its mesh.
    struct Case {
        const char* name;
        platform::Vec2 stick;
    };
    for (const Case c : {Case{"TableLeft", {-1, 0}}, Case{"TableRight", {1, 0}}}) {
        SCOPED_TRACE(c.name);
        platform::SceneObject* piece = FindObject("Environment", c.name);
        ASSERT_TRUE(piece);
        const Vec3 centre = piece->GetTransform().Position();
        const Vec3 half = piece->GetTransform().LossyScale() * 0.5f;
        // Line up with the piece along z first, then walk at it along x.
        platform::JoystickState::SetExternal({0, OfficerPosition().z < centre.z ? 1.f : -1.f});
        for (int i = 0; i < 300 && std::abs(OfficerPosition().z - centre.z) > 0.1f; ++i) Engine().Step();
        platform::JoystickState::SetExternal(c.stick);
        Engine().StepSeconds(3);
        const Vec3 p = OfficerPosition();
        EXPECT_GT(std::abs(p.x - centre.x), half.x) << "outside the table's box";
        EXPECT_LT(std::abs(p.x - centre.x), half.x + 0.6f) << "walked up to it";
    }
}

TEST_F(GameplaySceneTest, TheHudShowsTheMoneyAbbreviated) {
    platform::SceneObject* amount = FindObject("HUD", "Money/Amount");
    ASSERT_TRUE(amount);
    const platform::TextLabel* text = amount->GetComponent<platform::Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "0");
    auto* money = platform::AssetDatabase::Instance().Find<Resource>("Money");
    ASSERT_TRUE(money);
    money->SetAmount(1500);
    Engine().Step();
    EXPECT_EQ(text->Text(), "1.5K");
}

}  // namespace
