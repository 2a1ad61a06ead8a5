// Camera shake and the one-layer-at-a-time animator weights.
#include "PresentationTestSupport.h"
#include "game/presentation/AnimatorWeightController.h"
#include "game/presentation/CameraShaker.h"
#include "platform/animation/Animator.h"
#include "platform/animation/RuntimeAnimatorController.h"
#include "platform/render/Camera.h"

namespace presentation_test {
namespace {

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

TEST_F(CameraAndAnimatorTest, ChangeWeightLeavesExactlyOneLayerWeighted) {
    auto& controller =
        platform::AssetDatabase::Instance().Add<platform::RuntimeAnimatorController>("Officer");
    for (const char* name : {"Base", "Carry", "Aim"}) {
        platform::AnimatorLayerData layer;
        layer.name = name;
        layer.states.push_back({});
        layer.states.back().name = "Idle";
        controller.layers.push_back(layer);
    }
    controller.Changed();
    platform::SceneObject& o = Make("Officer");
    auto& animator = o.AddComponent<platform::Animator>();
    animator.SetController(&controller);
    auto& weights = o.AddComponent<TestWeights>();
    weights.Configure(animator);

    weights.ChangeWeight(1, 1);
    EXPECT_EQ((std::vector<float>{animator.GetLayerWeight(0), animator.GetLayerWeight(1),
                                  animator.GetLayerWeight(2)}),
              (std::vector<float>{0, 1, 0}));

    // Scene and clip events name the layer only.
    const platform::OperationInfo* op =
        platform::TypeRegistry::Instance().Find<AnimatorWeightController>()->FindOperation("ChangeWeight");
    ASSERT_TRUE(op);
    platform::Json layer = 2;
    op->call(static_cast<AnimatorWeightController*>(&weights), &layer);
    EXPECT_EQ((std::vector<float>{animator.GetLayerWeight(0), animator.GetLayerWeight(1),
                                  animator.GetLayerWeight(2)}),
              (std::vector<float>{0, 0, 1}));
}

}  // namespace
}  // namespace presentation_test
