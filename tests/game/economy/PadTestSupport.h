#pragma once
// A purchase pad world: the money resource (100 to start) as the database's subsystem, the note pool,
// and an officer far off with his money source; the tests add the pad they need and walk him onto it.
#include <string>

#include "game/GameTypes.h"
#include "game/economy/ResourceCollectorSaveHandler.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/persistence/PersistenceTestSupport.h"
#include "platform/physics/PhysicsWorld.h"

namespace persistence_test {

class PadWorld : public SaveWorld {
protected:
    static constexpr const char* kSubsystems = R"([{"asset": "ResourceSystem"}])";

    void SetUp() override {
        SaveWorld::SetUp();
        RegisterGameTypes(platform::TypeRegistry::Instance());
        engine.SetFixedDeltaTime(engine.HeadlessFrameTime());
        LoadAssets(R"({"assets": [
            {"type": "Resource", "name": "Money", "_id": "money", "_startingAmount": 100},
            {"type": "ResourceSystem", "name": "ResourceSystem", "resources": [{"asset": "Money"}]}
        ]})");
    }
    void TearDown() override {
        auto roots = engine.ActiveScene().Roots();
        for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
        SaveWorld::TearDown();
    }

    // The scene-records loader, the note pool and the officer, as scene objects to list first.
    static std::string PayingObjects() {
        return R"(
            {"name": "Loader", "components": [{"type": "SceneObjectsDataLoader"}]},
            {"name": "Note", "active": false, "components": [{"type": "Demo_MoneyObject"}]},
            {"name": "MoneyPool", "components": [{"type": "Demo_MoneyObjectPool", "_pooledObject": {"ref": "Note"}}]},
            {"name": "Officer", "position": [100, 0, 100], "components": [
                {"type": "SphereCollider", "radius": 0.3},
                {"type": "Demo_MoneySource", "_resource": {"asset": "Money"}}]},)";
    }

    platform::SceneObject& Officer() { return *engine.FindObject("Officer"); }
    Demo_MoneyCollector& Pad() { return *engine.FindObject("Pad")->GetComponent<Demo_MoneyCollector>(); }
};

}  // namespace persistence_test
