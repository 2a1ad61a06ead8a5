// The demonstration customers on their own: paying into the pile they are given, note by note, and
// leaving through the queue's exit points in turn.
#include <gtest/gtest.h>

#include <vector>

#include "game/GameTypes.h"
#include "game/demo/Demo_NavMeshCustomer.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Project.h"
#include "platform/reflect/SceneData.h"
#include "support/TestWorld.h"

namespace {

using platform::Vec3;

// Builds small scenes from JSON text written inside each test, on top of the real project assets,
// and drives customers directly instead of loading a demonstration scene. SetUp fills the asset
// database, Build adds a note pool and an empty "Till" to whatever objects the test supplies, and
// On fetches components by object name. A test then runs one frame before it acts, so that
// start-up work such as filling a customer's pile is done. TearDown takes the objects down before
// the assets.
class NavMeshCustomerTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        // Component types have to be registered before any data that names them is built. The
        // registry and the asset database are shared instances, so the database is emptied first
        // to keep assets of an earlier test out of this one.
        RegisterGameTypes(platform::TypeRegistry::Instance());
        platform::AssetDatabase::Instance().Clear();
        platform::SceneData::SetDataRoot(SS_ASSETS_DIR);
        std::vector<platform::DataError> errors;
        ASSERT_TRUE(project.Load(SS_ASSETS_DIR, errors)) << errors.front().ToString();
    }
    void TearDown() override {
        // The roots are taken by value, because destroying them while walking the scene's own list
        // would change that list under the loop. The objects go before the database is cleared, so
        // none of them outlives the assets it was built from.
        auto roots = engine.ActiveScene().Roots();
        for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
        platform::AssetDatabase::Instance().Clear();
    }
    // The text is pasted after a trailing comma, so it must hold at least one JSON object and
    // neither begin nor end with a comma. A failed ASSERT here returns from Build alone; the
    // calling test carries on.
    void Build(const std::string& objects) {
        std::vector<platform::DataError> errors;
        platform::Scene& s = engine.BeginScene("Customers", 0);
        const std::string text = R"({"objects": [
            {"name": "Pools", "components": [
                {"type": "Demo_MoneyObjectPool", "_pooledObject": {"prefab": "prefabs/MoneyNote.json"}, "_startSize": 20}]},
            {"name": "Till", "components": [{"type": "MoneyStack"}]},)" +
                                 objects + "]}";
        const bool ok =
            platform::SceneData::BuildSceneFromJson(platform::Json::parse(text), "customers.json", errors);
        // The load is closed before the result is asserted, so a failed build does not leave the
        // scene half opened.
        engine.FinishSceneLoad(s);
        ASSERT_TRUE(ok) << (errors.empty() ? std::string("?") : errors[0].ToString());
    }
    template <class T>
    T* On(const char* name) {
        platform::SceneObject* o = engine.FindObject(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    platform::Project project;
};

TEST_F(NavMeshCustomerTest, PaysItsNotesOneByOneAndFinishesAtOnceWhenItHasNone) {
    // "Rich" gets three notes from its initializer, while "Broke" has a stack and no initializer
    // and therefore starts with nothing to pay.
    Build(R"(
        {"name": "Rich", "components": [
            {"type": "MoneyStack"}, {"type": "MoneyObjectStackInitializer", "_startingAmount": 3},
            {"type": "Demo_NavMeshCustomer", "_customerMoneyStack": {"ref": "Rich"}, "_moneyDropInterval": 0.5}]},
        {"name": "Broke", "components": [
            {"type": "MoneyStack"},
            {"type": "Demo_NavMeshCustomer", "_customerMoneyStack": {"ref": "Broke"}}]})");
    Frames(1);
    auto* till = On<MoneyStack>("Till");
    struct Count {
        int started = 0, finished = 0;
    };
    Count rich, broke;
    const std::pair<const char*, Count*> watched[] = {{"Rich", &rich}, {"Broke", &broke}};
    for (const auto& w : watched) {
        Count* count = w.second;
        auto* c = On<Demo_NavMeshCustomer>(w.first);
        c->SetMoneyReceiver(till);
        c->ActionStarted.Subscribe(this, count, [count] { ++count->started; });
        c->ActionFinished.Subscribe(this, count, [count] { ++count->finished; });
    }

    On<Demo_NavMeshCustomer>("Broke")->Act();
    EXPECT_EQ(broke.started, 1);
    // No frame runs between Act and this check, so both events must have been raised inside the
    // call itself.
    EXPECT_EQ(broke.finished, 1) << "nothing to pay: done in the same step";

    On<Demo_NavMeshCustomer>("Rich")->Act();
    EXPECT_EQ(rich.started, 1);
    EXPECT_EQ(On<MoneyStack>("Rich")->ObjectCount(), 2) << "the first note goes at once";
    // With three notes and an interval of 0.5 s, notes leave at 0, 0.5 and 1.0 s and the finish
    // comes at 1.5 s. The checks fall at 0.55 s (one note left, not finished) and at 1.55 s
    // (finished once).
    Seconds(0.55);
    EXPECT_EQ(On<MoneyStack>("Rich")->ObjectCount(), 1);
    EXPECT_EQ(rich.finished, 0);
    Seconds(1.0);
    EXPECT_EQ(rich.finished, 1) << "one interval after the last note";
    // Finishing does not wait for the last note to land, so the till is counted half a second
    // later.
    Seconds(0.5);
    EXPECT_EQ(till->ObjectCount(), 3) << "every note landed on the pile";
}

TEST_F(NavMeshCustomerTest, SuccessiveCustomersLeaveThroughTheExitPointsInTurnStartingWithTheSecond) {
    // The floor is 1 thick and centred at -0.5, which puts its top at height 0, level with the
    // line, the door and the exits. It reaches 20 each way, so all of those points lie over it.
    Build(R"(
        {"name": "Floor", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [40, 1, 40]}, {"type": "NavMeshModifier", "size": [40, 1, 40]}]},
        {"name": "Surface", "components": [{"type": "NavMeshSurface"}]},
        {"name": "Line", "components": [{"type": "BezierPath", "anchors": [[0, 0, -8], [0, 0, 0]]}]},
        {"name": "Exit0", "position": [-12, 0, 12]}, {"name": "Exit1", "position": [0, 0, 14]},
        {"name": "Exit2", "position": [12, 0, 12]},
        {"name": "Queue", "components": [
            {"type": "Demo_NavMeshCustomerQueue", "_queuePath": {"ref": "Line"}, "_distanceBetweenActors": 1.5,
             "_moneyStack": {"ref": "Till"}, "_suicidePositions": [{"ref": "Exit0"}, {"ref": "Exit1"}, {"ref": "Exit2"}]}]},
        {"name": "Door", "position": [0, 0, -14]},
        {"name": "Spawner", "components": [
            {"type": "Demo_NavMeshCustomerSpawner", "_customerTemplate": {"prefab": "prefabs/PlazaCustomer.json"},
             "_spawnPosition": {"ref": "Door"}, "_customerQueue": {"ref": "Queue"}}]})");
    Frames(1);
    auto* spawner = On<Demo_NavMeshCustomerSpawner>("Spawner");
    platform::Transform& door = engine.FindObject("Door")->GetTransform();
    std::vector<Demo_NavMeshCustomer*> customers;
    for (int i = 0; i < 4; ++i) {
        // The door moves before each spawn, to x = -6, -2, 2 and 6, so that four customers made in
        // the same frame do not start inside one another.
        door.SetPosition(Vec3(-6.0f + 4.0f * static_cast<float>(i), 0, -14));
        customers.push_back(spawner->SpawnCustomer());
        ASSERT_NE(customers.back(), nullptr);
    }
    // At most 3600 frames are played, ending early once everyone is switched off. If the limit is
    // reached, the assertion below names the first customer still active.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        Frames(1);
        bool allGone = true;
        for (auto* c : customers) allGone &= !c->GetSceneObject().ActiveSelf();
        if (allGone) break;
    }
    // Exits follow (i + 1) % 3, and the fourth customer shows the wrap: after 1, 2 and 0 comes 1
    // again.
    const int expectedExit[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("customer " + std::to_string(i));
        ASSERT_FALSE(customers[i]->GetSceneObject().ActiveSelf()) << "switched off at its exit";
        EXPECT_TRUE(customers[i]->HasLeft());
        const std::string exit = "Exit" + std::to_string(expectedExit[i]);
        const Vec3 at = engine.FindObject(exit)->GetTransform().Position();
        const Vec3 end = customers[i]->GetTransform().Position();
        // Height is left out, so only the distance over the floor counts.
        EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), glm::vec2(at.x, at.z)), 0.5f) << exit;
    }
    EXPECT_EQ(On<MoneyStack>("Till")->ObjectCount(), 12) << "each paid its three notes";
}

}  // namespace
