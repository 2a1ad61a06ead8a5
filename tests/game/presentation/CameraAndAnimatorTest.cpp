// Camera shake and the one-layer-at-a-time animator weights.
#include "PresentationTestSupport.h"
#include "game/presentation/AnimatorWeightController.h"
#include "game/presentation/CameraShaker.h"
#include "platform/animation/Animator.h"
#include "platform/animation/RuntimeAnimatorController.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/SceneData.h"
#include "platform/render/Camera.h"

namespace presentation_test {
namespace {

// Runs the camera shaker and the animator weight controller on the test engine's clock and reads
// the results back from the camera and the animator. The derived test classes fill in protected
// fields that the tests have no other way to set. The weight tests share one three-layer
// controller asset, rebuilt in SetUp, and reach the controller by direct call, registered
// operation, scene event and clip event. In each case the outcome is read as the weights of layers
// 0 to 2.
class TestShaker final : public CameraShaker {
public:
    void Configure(platform::VirtualCamera& camera, float amplitude, float duration) {
        _cameraToShake.Reset(&camera);
        _shakeAmplitude = amplitude;
        _shakeDuration = duration;
    }
};

class TestWeights final : public AnimatorWeightController {
public:
    void Configure(platform::Animator& animator) { _animator.Reset(&animator); }
};

class CameraAndAnimatorTest : public PresentationWorld {};

TEST_F(CameraAndAnimatorTest, AShakeSetsTheNoiseGainAndTheFirstShakesEndResetsIt) {
    auto& camera = Make("ChaseCam").AddComponent<platform::VirtualCamera>();
    auto& shaker = Make("Shaker").AddComponent<TestShaker>();
    shaker.Configure(camera, 2.5f, 0.5f);
    Frames(1);

    // Each shake runs its own wait, and a later shake does not cancel an earlier one. With a
    // duration of 0.5, the first starts at 0 and the second at 0.3. At 0.55 the first has ended
    // and set the gain to 0, although the second is still running. The gain is then set to 1 by
    // hand, so that the 0 seen at 0.85 can only come from the second wait, which ends at 0.8.
    shaker.ShakeCamera();
    EXPECT_FLOAT_EQ(camera.NoiseAmplitudeGain(), 2.5f);
    Seconds(0.3);
    shaker.ShakeCamera();
    Seconds(0.25);
    EXPECT_FLOAT_EQ(camera.NoiseAmplitudeGain(), 0) << "the first wait ended";
    camera.SetNoiseAmplitudeGain(1);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(camera.NoiseAmplitudeGain(), 0) << "and the second one sets 0 again at its end";
}

class AnimatorWeightTest : public CameraAndAnimatorTest {
protected:
    void SetUp() override {
        CameraAndAnimatorTest::SetUp();
        // Clip events find their receivers by the registered type of each component.
        platform::TypeRegistry::Instance()
            .Component<TestWeights>("PresentationTest_Weights")
            .Base<AnimatorWeightController>();
        // The asset database is one shared instance, so it is emptied before and after each test.
        // Otherwise an "Officer" controller edited by one test, such as the one that adds a clip
        // event, could reach the next.
        platform::AssetDatabase::Instance().Clear();
        auto& controller =
            platform::AssetDatabase::Instance().Add<platform::RuntimeAnimatorController>("Officer");
        // The position in this list is the layer index the tests use: Base is 0, Carry is 1 and
        // Aim is 2.
        for (const char* name : {"Base", "Carry", "Aim"}) {
            platform::AnimatorLayerData layer;
            layer.name = name;
            layer.states.push_back({});
            layer.states.back().name = "Idle";
            controller.layers.push_back(layer);
        }
        // The layers were edited in place, so the controller has to be told. The clip event test
        // does the same after its own edits.
        controller.Changed();
    }
    void TearDown() override { platform::AssetDatabase::Instance().Clear(); }

    std::vector<float> Weights(platform::Animator& animator) {
        return {animator.GetLayerWeight(0), animator.GetLayerWeight(1), animator.GetLayerWeight(2)};
    }

    // An officer whose weight controller a start event calls with the given call argument.
    bool BuildCaller(const std::string& argument, std::vector<platform::DataError>& errors) {
        // The argument is pasted into the scene as raw JSON, so the caller passes JSON text: "[1,
        // 0.5]" becomes an array and "null" a JSON null. A string needs its own quotes, as in "[1,
        // \"heavy\"]".
        const std::string text = R"({"objects": [
            {"name": "Officer", "components": [
                {"type": "Animator", "_controller": {"asset": "Officer"}},
                {"type": "AnimatorWeightController", "_animator": {"ref": "Officer", "component": "Animator"}}]},
            {"name": "Caller", "components": [{"type": "OnStartSceneEvent", "Event": [
                {"target": {"ref": "Officer", "component": "AnimatorWeightController"},
                 "operation": "ChangeWeight", "argument": )" +
                                 argument + "}]}]}]}";
        platform::Scene& scene = engine.BeginScene("Weights", 0);
        const bool ok =
            platform::SceneData::BuildSceneFromJson(platform::Json::parse(text), "weights.json", errors);
        // Loading is finished even when the build failed, so a test that expects errors can go on
        // to build the next scene.
        engine.FinishSceneLoad(scene);
        return ok;
    }
};

TEST_F(AnimatorWeightTest, ChangeWeightLeavesExactlyOneLayerWeighted) {
    platform::SceneObject& o = Make("Officer");
    auto& animator = o.AddComponent<platform::Animator>();
    animator.SetController(
        platform::AssetDatabase::Instance().Find<platform::RuntimeAnimatorController>("Officer"));
    auto& weights = o.AddComponent<TestWeights>();
    weights.Configure(animator);

    weights.ChangeWeight(1, 1);
    // Layer 0 drops to 0 as well: giving weight to one layer takes it from the base layer too.
    EXPECT_EQ(Weights(animator), (std::vector<float>{0, 1, 0}));

    // Events that name the layer only put it at full weight.
    const platform::OperationInfo* layerOnly =
        platform::TypeRegistry::Instance().Find<AnimatorWeightController>()->FindOperation("ChangeWeightOf");
    ASSERT_TRUE(layerOnly);
    platform::Json layer = 2;
    // The operation was looked up on AnimatorWeightController, so the object is handed over as a
    // pointer to that class and not to the derived TestWeights.
    layerOnly->call(static_cast<AnimatorWeightController*>(&weights), &layer);
    EXPECT_EQ(Weights(animator), (std::vector<float>{0, 0, 1}));
}

TEST_F(AnimatorWeightTest, ASceneEventGivesBothTheLayerAndTheWeight) {
    std::vector<platform::DataError> errors;
    ASSERT_TRUE(BuildCaller("[1, 0.5]", errors)) << errors.front().ToString();
    Frames(1);  // the start event
    auto* animator = engine.FindObject("Officer")->GetComponent<platform::Animator>();
    // The array is spread over the parameters in order: 1 is the layer and 0.5 its weight.
    EXPECT_EQ(Weights(*animator), (std::vector<float>{0, 0.5f, 0}));
}

TEST_F(AnimatorWeightTest, ATwoArgumentCallWithoutBothArgumentsIsALoadError) {
    // The cases are no argument, a bare number, an array that is too short, a weight that is not a
    // number, and a layer that is not a whole number. Each has to fail while the scene is built,
    // before an event could run.
    for (const char* argument : {"null", "1", "[1]", "[1, \"heavy\"]", "[0.5, 1]"}) {
        std::vector<platform::DataError> errors;
        EXPECT_FALSE(BuildCaller(argument, errors)) << argument;
        ASSERT_FALSE(errors.empty()) << argument;
        EXPECT_NE(errors.front().ToString().find("two arguments"), std::string::npos)
            << errors.front().ToString();
        // Every round builds objects with the same names, so the previous ones are removed before
        // the next build.
        for (platform::SceneObject* root : engine.ActiveScene().Roots()) engine.DestroyImmediate(*root);
    }
}

TEST_F(AnimatorWeightTest, AClipEventGivesItsIntAndFloatParameters) {
    auto* controller =
        platform::AssetDatabase::Instance().Find<platform::RuntimeAnimatorController>("Officer");
    platform::AnimationEventData clipEvent;
    clipEvent.time = 0.1f;
    clipEvent.function = "ChangeWeight";
    clipEvent.intParameter = 2;
    clipEvent.floatParameter = 0.25f;
    // The event sits on the state of layer 0 at 0.1 seconds. The run of 0.3 seconds passes it but
    // stays short of the clip's length of 1. The int parameter 2 arrives as the layer and the
    // float parameter 0.25 as the weight.
    controller->layers[0].states[0].events.push_back(clipEvent);
    controller->layers[0].states[0].length = 1;
    controller->Changed();
    platform::SceneObject& o = Make("Officer");
    auto& animator = o.AddComponent<platform::Animator>();
    animator.SetController(controller);
    o.AddComponent<TestWeights>().Configure(animator);
    Seconds(0.3);
    EXPECT_EQ(Weights(animator), (std::vector<float>{0, 0, 0.25f}));
}

}  // namespace
}  // namespace presentation_test
