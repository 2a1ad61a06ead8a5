#pragma once
// The jail's world: the station tests' headless engine with the project's assets (the prisoner and
// money note prefabs, the floating texts), a floor with a navigation surface, scene snippets for the
// officer with his row and the jail with its zone, and prisoners copied from the prisoner prefab.
#include <string>

#include "game/station/StationScene.h"
#include "game/station/StationTestSupport.h"
#include "game/vehicles/Jail.h"
#include "game/vehicles/Prisoner.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "game/vehicles/RowDirector.h"
#include "support/LogCapture.h"

namespace vehicles_test {

using platform::Vec3;

// The money pool, the floating texts and the floor.
inline std::string Ground() {
    return station_test::Floor() + R"(
        {"name": "MoneyPool", "components": [
            {"type": "Demo_MoneyObjectPool", "_pooledObject": {"prefab": "prefabs/MoneyNote.json"}, "_startSize": 10}]},
        {"name": "Playables", "components": [{"type": "PlayableManager", "_objectPoolDatabase": {"asset": "PlayableDatabase"}}]},)";
}

// The officer, a solid ball at `position` that leads his row (element 0 is his own transform).
inline std::string Officer(const std::string& position) {
    return R"({"name": "Officer", "position": )" + position + R"(, "components": [
            {"type": "SphereCollider", "radius": 0.3},
            {"type": "RowDirector", "enemyPrisoners": [{"ref": "Officer"}]}]},)";
}

// The jail around (20, 0, 0): its zone at (20, 0, -6) calls CheckInOfficer with whoever enters and
// CheckOutOfficer when he leaves; pay point (16, 0, 0), cell floor from (22, 0, 2) to (26, 0, 6), exit
// (20, 0, 12), the pile at (16, 0, -2).
inline std::string JailObject(
    const std::string& jailPoints = R"([{"ref": "Jail/CornerA"}, {"ref": "Jail/CornerB"}])") {
    return R"({"name": "Jail", "position": [20, 0, 0], "components": [
            {"type": "Jail", "_door": {"ref": "Jail/Door"}, "_exitPoint": {"ref": "Jail/Exit"},
             "_payPoint": {"ref": "Jail/Pay"}, "_moneyStack": {"ref": "Jail/Pile", "component": "MoneyStack"},
             "_jailPoints": )" +
           jailPoints + R"(}],
         "children": [
            {"name": "Door", "position": [0, 0, -3], "rotation": [0, 180, 0]},
            {"name": "Exit", "position": [0, 0, 12]},
            {"name": "Pay", "position": [-4, 0, 0]},
            {"name": "Pile", "position": [-4, 0, -2], "components": [{"type": "MoneyStack"}]},
            {"name": "CornerA", "position": [2, 0, 2]},
            {"name": "CornerB", "position": [6, 0, 6]},
            {"name": "Zone", "position": [0, 0, -6], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                {"type": "SimpleTrigger", "_triggerType": "Component", "_stringValue": "RowDirector",
                 "OnSceneEnter": [{"target": {"ref": "Jail"}, "operation": "CheckInOfficer"}],
                 "OnSceneExit": [{"target": {"ref": "Jail"}, "operation": "CheckOutOfficer"}]}]}]},)";
}

class VehiclesWorld : public station_test::StationWorld {
protected:
    void BuildJailScene(const std::string& objects) {
        // The station's scene builder adds its shield pool and assistants' registry, which do no harm.
        std::string text = objects;
        if (!text.empty() && text.back() == ',') text.pop_back();
        BuildScene(text);
    }
    void ClearScene() {
        auto roots = engine.ActiveScene().Roots();
        for (platform::SceneObject* root : roots) engine.DestroyImmediate(*root);
    }
    // A prisoner copied from the prisoner prefab, as the car's release makes them.
    Prisoner* SpawnPrisoner(const std::string& name, Vec3 position) {
        std::vector<platform::DataError> errors;
        platform::SceneObject* templ = platform::SceneData::Prefab("prefabs/Prisoner.json", errors);
        EXPECT_TRUE(templ) << (errors.empty() ? std::string("?") : errors[0].ToString());
        if (!templ) return nullptr;
        platform::SceneObject& copy = platform::Instantiate(*templ, position, platform::Quat(1, 0, 0, 0));
        copy.SetName(name);
        return copy.GetComponent<Prisoner>();
    }
    Prisoner* PrisonerNamed(const std::string& name) { return On<Prisoner>(name); }
    platform::Transform* Follows(const std::string& name) {
        return PrisonerNamed(name)->TargetProvider()->FollowTransform();
    }
    platform::Transform* TransformOf(const std::string& name) { return &Object(name).GetTransform(); }
    int PileTotal(const std::string& pile = "Jail/Pile") {
        int total = 0;
        for (const auto& note : On<MoneyStack>(pile)->GetObjectList()) total += note->Value();
        return total;
    }
    static float Flat(Vec3 a, Vec3 b) {
        a.y = b.y = 0;
        return glm::length(a - b);
    }
};

}  // namespace vehicles_test
