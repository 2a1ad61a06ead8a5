#pragma once
// A headless world for the station's parts: every game type registered, the project's assets
// loaded (the shield prefab, the characters' animator), real physics with one fixed step per frame.
// Carriers are solid balls moved by hand, so each zone entry is a real trigger contact.
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/persistence/InternalSaveHandler.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Project.h"
#include "platform/reflect/SceneData.h"
#include "support/TestWorld.h"

namespace station_test {

using platform::Vec3;

// A carrier of both kinds over one stack, as the officer is, standing far off until moved; its shields
// fly onto the stack in `flightSeconds`.
inline std::string CarrierObject(const std::string& name, int capacity, int priority, float flightSeconds) {
    const std::string c = std::to_string(capacity), p = std::to_string(priority),
                      d = std::to_string(flightSeconds);
    return R"(,{"name": ")" + name + R"(", "position": [100, 0, 100], "components": [
            {"type": "SphereCollider", "radius": 0.3},
            {"type": "ShieldObjectStack", "_receiveAnimationSettings": {"Duration": )" +
           d + R"(, "RotationDuration": )" + d + R"(}},
            {"type": "Worker_BrokenShieldCollector", "_capacity": )" +
           c + R"(, "_priority": )" + p + R"(,
             "_shieldStack": {"ref": ")" +
           name + R"(", "component": "ShieldObjectStack"}},
            {"type": "Worker_RestoredShieldCollector", "_capacity": )" +
           c + R"(, "_priority": )" + p + R"(,
             "_receiveStack": {"ref": ")" +
           name + R"(", "component": "ShieldObjectStack"}}]})";
}

class StationWorld : public testing_support::TestWorld {
protected:
    StationWorld() { engine.SetFixedDeltaTime(engine.HeadlessFrameTime()); }

    void SetUp() override {
        RegisterGameTypes(platform::TypeRegistry::Instance());
        platform::AssetDatabase::Instance().Clear();
        platform::SceneData::SetDataRoot(SS_ASSETS_DIR);
        std::vector<platform::DataError> errors;
        ASSERT_TRUE(project.Load(SS_ASSETS_DIR, errors)) << errors.front().ToString();
        SaveSystem::Internal::InternalSaveHandler::LoadFromText("{}");
    }
    // The objects go while the test's listeners still exist: destroying a volume reports its exits.
    void TearDown() override {
        auto roots = engine.ActiveScene().Roots();
        for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
        platform::AssetDatabase::Instance().Clear();
        SaveSystem::Internal::InternalSaveHandler::LoadFromText("{}");
    }

    // `shieldMaxSize`: the most shields the shield pool may have.
    void BuildScene(const std::string& objects, int shieldMaxSize = 1000) {
        std::vector<platform::DataError> errors;
        platform::Scene& s = engine.BeginScene("Station", 0);
        const std::string text = R"({"objects": [
            {"name": "ShieldPool", "components": [
                {"type": "ShieldObjectPool", "_pooledObject": {"prefab": "prefabs/Shield.json"}, "_startSize": 4,
                 "_maxSize": )" + std::to_string(shieldMaxSize) +
                                 R"(}]},
            {"name": "Assistants", "components": [{"type": "AssistantManager"}]},)" +
                                 objects + "]}";
        const bool ok =
            platform::SceneData::BuildSceneFromJson(platform::Json::parse(text), "station.json", errors);
        engine.FinishSceneLoad(s);
        ASSERT_TRUE(ok) << (errors.empty() ? std::string("?") : errors[0].ToString());
    }

    // By name, or by a path from a root object ("Table/In").
    platform::SceneObject* FindPath(const std::string& path) {
        const size_t slash = path.find('/');
        platform::SceneObject* root = engine.FindObject(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        platform::Transform* child = root->GetTransform().Find(path.substr(slash + 1));
        return child ? &child->GetSceneObject() : nullptr;
    }
    template <class T>
    T* On(const std::string& objectPath) {
        platform::SceneObject* o = FindPath(objectPath);
        return o ? o->GetComponent<T>() : nullptr;
    }
    platform::SceneObject& Object(const std::string& path) {
        platform::SceneObject* o = FindPath(path);
        EXPECT_TRUE(o) << path;
        return *o;
    }

    static Vec3 Away() { return Vec3(100, 0, 100); }
    void Put(const std::string& walker, Vec3 position, int frames = 1) {
        Object(walker).GetTransform().SetPosition(position);
        Frames(frames);
    }

    // Runs frames until the condition holds (true) or the time is up (false).
    template <class Condition>
    bool FramesUntil(Condition&& condition, double seconds = 10) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            Frames(1);
        }
        return condition();
    }

    platform::Project project;
};

}  // namespace station_test
