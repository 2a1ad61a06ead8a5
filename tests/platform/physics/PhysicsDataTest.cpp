/*
 * Builds physics settings and a scene from JSON and checks that the values reach the live world,
 * both as properties and in how the objects behave. The settings go through a file in a temporary
 * directory and the AssetDatabase, while the scene text is parsed directly between BeginScene and
 * FinishSceneLoad. The settings are loaded first, because the scene's fall and its layer filtering
 * depend on them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/SceneData.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

class PhysicsDataTest : public PhysicsTest {
protected:
    testsupport::TempDir dir;
    // The types have to be registered before any JSON naming them is read. The database is a
    // process-wide singleton, so it is emptied here and again in TearDown to keep one test's
    // assets out of the next.
    void SetUp() override {
        RegisterEngineTypes(TypeRegistry::Instance());
        RegisterPhysicsTypes(TypeRegistry::Instance());
        AssetDatabase::Instance().Clear();
        SceneData::SetDataRoot(dir.Path());
    }
    void TearDown() override { AssetDatabase::Instance().Clear(); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir.Path() / name) << text; }
    // The scene load is finished even when building fails, so BeginScene always gets its
    // counterpart; the caller learns of the failure from the result and the error list.
    bool Build(const std::string& text, std::vector<DataError>& errors) {
        Scene& s = engine.BeginScene("Test", 0);
        bool ok = SceneData::BuildSceneFromJson(Json::parse(text), "test.json", errors);
        engine.FinishSceneLoad(s);
        return ok;
    }
};

TEST_F(PhysicsDataTest, CollidersBodiesAndSettingsComeFromData) {
    std::vector<DataError> errors;
    Write("physics.json", R"({"assets": [{"type": "PhysicsSettings", "name": "PhysicsSettings",
        "gravity": [0, -5, 0], "layerNames": ["Default", "", "Ignore Raycast", "", "", "", "", "", "Player", "Money"],
        "ignoredCollisions": [{"a": "Player", "b": "Money"}]}]})");
    // The message is evaluated only when the assertion fails, so errors[0] isn't touched after a
    // successful load, when the list may be empty.
    ASSERT_TRUE(AssetDatabase::Instance().LoadFiles({"physics.json"}, errors)) << errors[0].ToString();
    // The world was made before the asset was read: loading applies it.
    EXPECT_EQ(physics.Gravity(), (Vec3{0, -5, 0}));
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(8, 9));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 8));
    // A layer's number is its index in layerNames, and the empty strings hold places: Player is 8
    // and Money 9, which makes the mask 256 + 512 = 768.
    EXPECT_EQ(LayerMask::GetMask("Player", "Money"), (1u << 8) | (1u << 9));

    ASSERT_TRUE(Build(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Pad", "layer": 9, "components": [
            {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]}]},
        {"name": "Crate", "position": [0, 4, 0], "components": [
            {"type": "Rigidbody", "mass": 3, "drag": 0.5, "constraints": "FreezeRotation"},
            {"type": "CapsuleCollider", "radius": 0.25, "height": 1, "direction": 1}]},
        {"name": "Officer", "layer": 8, "position": [5, 0, 0.8], "components": [
            {"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0],
             "stepOffset": 0.25, "slopeLimit": 50, "skinWidth": 0.05}]},
        {"name": "Sleeper", "components": [{"type": "SphereCollider", "enabled": false, "radius": 2}]}
    ]})",
                      errors))
        << errors[0].ToString();

    auto* crate = engine.FindObject("Crate")->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(crate->Mass(), 3);
    EXPECT_EQ(crate->Constraints(), RigidbodyConstraints::FreezeRotation);
    auto* capsule = engine.FindObject("Crate")->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->AttachedRigidbody(), crate);
    auto* officer = engine.FindObject("Officer")->GetComponent<CharacterController>();
    EXPECT_FLOAT_EQ(officer->StepOffset(), 0.25f);
    EXPECT_FLOAT_EQ(officer->SlopeLimit(), 50);
    EXPECT_EQ(officer->Center(), (Vec3{0, 0.9f, 0}));
    // A disabled collider keeps its component but has no entry in the physics world.
    EXPECT_FALSE(engine.FindObject("Sleeper")->GetComponent<SphereCollider>()->Entry());

    auto& padLog = engine.FindObject("Pad")->AddComponent<ContactLog>();
    // The crate falls 3.5 at 5 per second squared with some drag, which takes about 1.3 s. Its
    // rotation is frozen, so the capsule stays upright and its centre rests at half its height. It
    // passes into the pad, whose top is at y = 1, and stays there.
    Seconds(2);
    // The capsule rests on the floor (bottom at 0) after falling under the settings' gravity.
    EXPECT_NEAR(engine.FindObject("Crate")->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(padLog.Count("enter Crate"), 1);

    // The officer's layer ignores the pad's: walking over it reports nothing.
    officer->Move({0, -0.2f, 0});
    for (int i = 0; i < 50; ++i) {
        officer->Move({-0.1f, -0.1f, 0});
        Frames(1);
    }
    // The pad ends at x = 1, so this proves that the officer did walk onto it; without that, the
    // zero count below would mean nothing. At z = 0.8 with radius 0.4 it clears the crate, which
    // reaches z = 0.25.
    EXPECT_LT(officer->GetTransform().Position().x, 0.5f);
    EXPECT_EQ(padLog.Count("enter Officer"), 0);
}

}  // namespace
