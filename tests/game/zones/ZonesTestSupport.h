#pragma once
// A headless world with real physics (one fixed step per frame) and every game type registered:
// volumes are trigger boxes, the characters that walk into them solid balls moved by hand, so each
// enter and exit is a real contact found by the physics step.
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/zones/SimpleTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/SceneData.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace zones_test {

using platform::Vec3;

class ZonesWorld : public testing_support::TestWorld {
protected:
    platform::PhysicsWorld& physics = platform::PhysicsWorld::Get();

    ZonesWorld() { engine.SetFixedDeltaTime(engine.HeadlessFrameTime()); }

    void SetUp() override {
        RegisterGameTypes(platform::TypeRegistry::Instance());
        platform::SceneData::SetDataRoot(SS_ASSETS_DIR);
    }

    // The objects go while the test's own listeners still exist: destroying a volume reports the
    // exits of whoever is inside.
    void TearDown() override {
        auto roots = engine.ActiveScene().Roots();
        for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
    }

    // A trigger box of the given size; the caller adds the trigger component it wants.
    platform::SceneObject& Volume(std::string name, Vec3 position, Vec3 size = Vec3(2, 2, 2)) {
        platform::SceneObject& o = Make(std::move(name));
        o.GetTransform().SetPosition(position);
        auto& box = o.AddComponent<platform::BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(true);
        return o;
    }
    // A solid ball far from everything, to be walked into volumes with Put.
    platform::SceneObject& Walker(std::string name, int layer = 0) {
        platform::SceneObject& o = Make(std::move(name));
        o.SetLayer(layer);
        o.GetTransform().SetPosition(Away());
        o.AddComponent<platform::SphereCollider>().SetRadius(0.3f);
        return o;
    }
    static Vec3 Away() { return Vec3(100, 0, 100); }
    // Moves the walker and lets the physics step find what changed.
    void Put(platform::SceneObject& walker, Vec3 position, int frames = 1) {
        walker.GetTransform().SetPosition(position);
        Frames(frames);
    }
    void Leave(platform::SceneObject& walker, int frames = 1) { Put(walker, Away(), frames); }

    // Builds a scene from JSON text, as a scene file is loaded.
    void BuildScene(const std::string& text) {
        std::vector<platform::DataError> errors;
        platform::Scene& s = engine.BeginScene("ZonesTest", 0);
        const bool ok =
            platform::SceneData::BuildSceneFromJson(platform::Json::parse(text), "zones.json", errors);
        engine.FinishSceneLoad(s);
        ASSERT_TRUE(ok) << (errors.empty() ? std::string("?") : errors[0].ToString());
    }
};

// Writes down what a trigger reports, on both channels, in order.
struct TriggerLog {
    std::vector<std::string> events;
    void Watch(SimpleTrigger& trigger) {
        trigger.OnSceneEnter.AddListener(this, this,
                                         [this](platform::SceneObject* o) { Add("scene enter", o); });
        trigger.OnSceneExit.AddListener(this, this,
                                        [this](platform::SceneObject* o) { Add("scene exit", o); });
        trigger.OnEnter().Subscribe(this, this, [this](platform::SceneObject* o) { Add("enter", o); });
        trigger.OnExit().Subscribe(this, this, [this](platform::SceneObject* o) { Add("exit", o); });
    }
    void Add(const std::string& what, platform::SceneObject* o) {
        events.push_back(what + " " + (o ? o->Name() : "-"));
    }
};

}  // namespace zones_test
