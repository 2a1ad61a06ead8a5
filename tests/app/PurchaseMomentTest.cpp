// A purchase in the real gameplay scene is a moment: what it switches on pops in (a punch of its scale
// that settles back on the object's own scale) in a burst of confetti, and a hired helper walks in from
// the station's entrance instead of appearing at his post. What a save switches on at start is no
// moment: it is simply there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/geometric.hpp>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "game/persistence/UnlockableObject.h"
#include "game/presentation/PlayableManager.h"
#include "game/station/ShieldQueues.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/JoystickState.h"
#include "platform/storage/DataDirectory.h"
#include "support/TempDir.h"

namespace {

using platform::Vec3;

class PurchaseMomentTest : public ::testing::Test {
protected:
    testsupport::TempDir dataDir;
    std::unique_ptr<app::Session> session;

    void TearDown() override {
        if (session) session->End();
        session.reset();
        platform::ClearDataDirectoryOverride();
    }
    // A launch on the test's data directory, played until the gameplay scene has started.
    void Launch() {
        platform::Input::Reset();
        platform::JoystickState::Reset();
        app::Options o;
        o.headless = true;
        o.dataDir = dataDir.Path();
        o.assetsDir = SS_ASSETS_DIR;
        session = std::make_unique<app::Session>(o);
        ASSERT_TRUE(session->Start());
        for (int i = 0; i < 120 && !Engine().FindObject("Station"); ++i) session->Step();
        ASSERT_TRUE(Engine().FindObject("Station")) << "the gameplay scene is loaded";
        session->Step();
    }
    platform::Engine& Engine() { return session->Engine(); }
    platform::SceneObject& At(const std::string& path) {
        const size_t slash = path.find('/');
        platform::Transform* t =
            Engine().FindObject(path.substr(0, slash))->GetTransform().Find(path.substr(slash + 1));
        EXPECT_TRUE(t) << path;
        return t->GetSceneObject();
    }
    static int BurstsPlaying() {
        auto pool = PlayableManager::Instance()->InnerPool("fx_purchase");
        return pool ? pool->CountActive() : -1;
    }
    static float Flat(Vec3 a, Vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }
};

TEST_F(PurchaseMomentTest, ABoughtTablePopsInWithABurstAndAHiredHelperWalksInFromTheEntrance) {
    Launch();
    platform::Transform& table = At("Station/Tables/Table_2/Table").GetTransform();
    const Vec3 own = table.LocalScale();
    ASSERT_EQ(BurstsPlaying(), 0);

    At("Station/Tables/Table_2").GetComponent<UnlockableObject>()->Unlock();
    ASSERT_TRUE(table.GetSceneObject().ActiveInHierarchy());
    EXPECT_EQ(BurstsPlaying(), 1) << "the burst plays as it is bought";
    float furthest = 0;
    for (int frame = 0; frame < 12; ++frame) {
        session->Step();
        furthest = std::max(furthest, glm::distance(table.LocalScale(), own));
    }
    EXPECT_GT(furthest, 0.1f * glm::length(own)) << "the table's scale is punched";
    Engine().StepSeconds(0.6);
    EXPECT_LT(glm::distance(table.LocalScale(), own), 1e-4f) << "and ends at its own scale";

    // The helper: no pop, he comes in through the entrance and walks to his work.
    platform::Transform& helper = At("Station/Hires/Taker/Taker").GetTransform();
    const Vec3 post = helper.Position();
    const Vec3 entrance = At("Station/Entrance/SpawnPoint").GetTransform().Position();
    const Vec3 helperScale = helper.LocalScale();
    At("Station/Hires/Taker").GetComponent<UnlockableObject>()->Unlock();
    EXPECT_LT(Flat(helper.Position(), entrance), 0.5f)
        << "he starts at the entrance, not at " << post.x << ", " << post.z;
    EXPECT_EQ(BurstsPlaying(), 2) << "his arrival bursts too";
    Engine().StepSeconds(0.2);
    EXPECT_EQ(helper.LocalScale(), helperScale);
    Engine().StepSeconds(3);
    EXPECT_GT(Flat(helper.Position(), entrance), 3.0f) << "and walks in";
}

// The cashier works where he was placed: he walks there from the entrance, turns to face the way he
// was placed, and serves the counter from there.
TEST_F(PurchaseMomentTest, AHiredCashierWalksInToHisPlaceAndFacesTheWayHeWasPlaced) {
    Launch();
    platform::Transform& cashier = At("Station/Hires/Cashier/Cashier").GetTransform();
    const Vec3 post = cashier.Position();
    const platform::Quat facing = cashier.Rotation();
    const Vec3 entrance = At("Station/Entrance/SpawnPoint").GetTransform().Position();
    At("Station/Hires/Cashier").GetComponent<UnlockableObject>()->Unlock();
    EXPECT_LT(Flat(cashier.Position(), entrance), 0.5f) << "he comes in at the entrance";
    Engine().StepSeconds(1);
    EXPECT_GT(Flat(cashier.Position(), entrance), 1.0f) << "and walks";
    Engine().StepSeconds(12);
    EXPECT_LT(Flat(cashier.Position(), post), 0.3f) << "to his place";
    EXPECT_GT(std::abs(glm::dot(cashier.Rotation(), facing)), 0.999f) << "facing the way he was placed";
    auto* queue = At("Station/ReceivingCounter/Queue").GetComponent<Queue_ShieldReceiver>();
    const auto& cashiers = queue->Cashiers();
    EXPECT_TRUE(std::any_of(cashiers.begin(), cashiers.end(), [&](const auto& c) {
        return c.Get() == At("Station/Hires/Cashier/Cashier").GetComponent<Worker_Cashier>();
    })) << "standing in the cashier's zone";
}

TEST_F(PurchaseMomentTest, WhatTheSaveUnlocksAtStartIsNoMoment) {
    {
        nlohmann::ordered_json doc;
        for (const char* unlock : {"unlock_table_2", "unlock_taker", "unlock_cashier"})
            doc[unlock] = {{"unlocked", true}};
        std::ofstream(dataDir.Path() / "SaveData", std::ios::binary) << doc.dump(2);
    }
    Launch();
    platform::Transform& table = At("Station/Tables/Table_2/Table").GetTransform();
    ASSERT_TRUE(table.GetSceneObject().ActiveInHierarchy()) << "restored";
    const Vec3 own = table.LocalScale();
    const Vec3 entrance = At("Station/Entrance/SpawnPoint").GetTransform().Position();
    for (const char* hire : {"Station/Hires/Taker/Taker", "Station/Hires/Cashier/Cashier"})
        EXPECT_GT(Flat(At(hire).GetTransform().Position(), entrance), 3.0f)
            << hire << " is at work, not at the door";
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_EQ(table.LocalScale(), own) << "frame " << frame;
        EXPECT_EQ(BurstsPlaying(), 0) << "frame " << frame;
        session->Step();
    }
}

}  // namespace
