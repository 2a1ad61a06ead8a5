// One shared pulse asset keeps a tween per registered holder; the delayed animator plays it after its
// delay; the one-shot punch reuses its tween.
#include "PresentationTestSupport.h"
#include "game/presentation/DelayedSharedAnimator.h"
#include "game/presentation/SharedPunchscaleAnimation.h"
#include "game/presentation/TransformPunchScaleAnimation.h"

namespace presentation_test {
namespace {

using spdlog::level::err;

// Opens the inherited restart flag to the tests; duration and strength stay at the asset's
// defaults, which the timings below rely on.
class TestPunch final : public SharedPunchscaleAnimation {
public:
    void SetAnimateIfTweening(bool on) { _animateIfTweening = on; }
};

// A node that can be pulsed, like a pile.
class Holder final : public platform::Behaviour, public ITransformHolder {
public:
    // The pulse acts on this transform, and it is also the one the tests ask IsTweening about, so
    // both sides must use the same node.
    platform::Transform& Transform() override { return GetTransform(); }
};

class TestDelayedAnimator final : public DelayedSharedAnimator {
public:
    // Has to run while the object is inactive: the animator registers itself with the animation
    // when it is enabled, so the reference must be set by then.
    void Configure(SharedAnimationBase& animation, float delay) {
        _animation.Reset(&animation);
        _delay = delay;
    }
};

class TestPunchComponent final : public TransformPunchScaleAnimation {
public:
    void Configure(platform::Transform& target, Vec3 scale, float duration) {
        _targetTransform.Reset(&target);
        _scale = scale;
        _duration = duration;
    }
};

class SharedAnimationTest : public PresentationWorld {
protected:
    TestPunch punch;  // 0.2 s, punch 0.2 on every axis

    Holder& MakeHolder(const std::string& name) { return Make(name).AddComponent<Holder>(); }
    // The true argument counts only tweens that are playing. A registered holder owns a paused
    // tween, so this is false until Animate; the checks that call IsTweening without the flag
    // would notice a paused one too.
    static bool Pulsing(Holder& h) { return platform::IsTweening(&h.Transform(), true); }
};

TEST_F(SharedAnimationTest, AnimatingAnUnregisteredHolderLogsAndDoesNothingElse) {
    Holder& h = MakeHolder("Pile");
    punch.Animate(h);
    EXPECT_EQ(log.Count(err, "Animated object is not registered for animation!"), 1);
    EXPECT_EQ(log.Count(err, "[Pile]"), 1) << "the holder's node is the context";
    // A few frames pass so that a tween started by mistake would have time to change the scale.
    Frames(3);
    EXPECT_FALSE(platform::IsTweening(&h.Transform()));
    EXPECT_TRUE(Near(h.Transform().LocalScale(), Vec3(1.0f)));
}

// Both settings run through the same timeline, counted from the first Animate: a second Animate at
// 0.1 s, then checks at 0.25 s and 0.45 s. Only the check at 0.25 s may differ between them.
TEST_F(SharedAnimationTest, APulseRestartsWhileTweeningOnlyWhenAnimateIfTweeningIsOn) {
    for (bool animateIfTweening : {false, true}) {
        SCOPED_TRACE(animateIfTweening ? "animate if tweening" : "let it finish");
        punch.SetAnimateIfTweening(animateIfTweening);
        Holder& h = MakeHolder("Pile");
        punch.RegisterAnimatedObject(h);
        EXPECT_FALSE(Pulsing(h)) << "a registered tween waits, paused";

        punch.Animate(h);
        Seconds(0.1);
        EXPECT_TRUE(Pulsing(h));
        EXPECT_GT(h.Transform().LocalScale().x, 1.0f);
        punch.Animate(h);
        // An undisturbed pulse ends at 0.2 s, so at 0.25 s it is over. One restarted at 0.1 s runs
        // until 0.3 s and still has 0.05 s to go.
        Seconds(0.15);  // past the end of the first pulse, within a restarted one
        EXPECT_EQ(Pulsing(h), animateIfTweening);
        Seconds(0.2);
        EXPECT_FALSE(Pulsing(h));
        EXPECT_TRUE(Near(h.Transform().LocalScale(), Vec3(1.0f))) << "a punch ends where it started";

        punch.Animate(h);  // a finished pulse plays again either way
        Frames(2);
        EXPECT_TRUE(Pulsing(h));
        // The asset outlives the loop pass, so the holder is taken off it before the next pass
        // registers another one.
        punch.UnregisterAnimatedObject(h);
    }
}

TEST_F(SharedAnimationTest, OneAssetPulsesHoldersIndependently) {
    Holder& a = MakeHolder("A");
    Holder& b = MakeHolder("B");
    punch.RegisterAnimatedObject(a);
    punch.RegisterAnimatedObject(b);
    punch.Animate(a);
    Seconds(0.1);
    EXPECT_TRUE(Pulsing(a));
    EXPECT_FALSE(Pulsing(b));
    // The scale is checked as well as the tween state, because a tween shared by both holders
    // would show up as a change on b.
    EXPECT_TRUE(Near(b.Transform().LocalScale(), Vec3(1.0f)));
}

TEST_F(SharedAnimationTest, UnregisteringForgetsTheHolderAndReRegisteringMakesAFreshTween) {
    Holder& h = MakeHolder("Pile");
    punch.RegisterAnimatedObject(h);
    punch.RegisterAnimatedObject(h);  // a second registration keeps the tween
    punch.Animate(h);
    // Stops halfway through the 0.2 s pulse, while the scale is away from 1, so the scale check
    // below shows that unregistering puts it back.
    Seconds(0.1);
    punch.UnregisterAnimatedObject(h);
    EXPECT_FALSE(punch.IsRegistered(h));
    EXPECT_FALSE(platform::IsTweening(&h.Transform())) << "its kept tween is disposed of";
    EXPECT_TRUE(Near(h.Transform().LocalScale(), Vec3(1.0f))) << "not left half-pulsed";

    punch.Animate(h);
    // Exactly one error also shows that the Animate call made while the holder was registered
    // logged none.
    EXPECT_EQ(log.Count(err, "not registered"), 1);

    punch.RegisterAnimatedObject(h);
    EXPECT_TRUE(punch.IsRegistered(h));
    punch.Animate(h);
    Frames(2);
    EXPECT_TRUE(Pulsing(h));
}

TEST_F(SharedAnimationTest, AHolderDestroyedWithoutUnregisteringIsNotMistakenForANewOne) {
    platform::Ref<Holder> gone(&MakeHolder("Old"));
    punch.RegisterAnimatedObject(*gone);
    // The holder goes away without UnregisterAnimatedObject, leaving the asset with an entry for a
    // dead object. If entries were matched by address alone, a new holder placed at that address
    // would count as registered and be given the dead one's tween.
    engine.DestroyImmediate(gone->GetSceneObject());
    Holder& fresh = MakeHolder("New");  // may well reuse the address
    EXPECT_FALSE(punch.IsRegistered(fresh));
    punch.RegisterAnimatedObject(fresh);
    punch.Animate(fresh);
    Frames(2);
    EXPECT_TRUE(Pulsing(fresh));
}

TEST_F(SharedAnimationTest, DelayedAnimatorRegistersWhileEnabledAndPulsesAfterItsDelay) {
    platform::SceneObject& o = Make("Counter");
    o.SetActive(false);
    auto& animator = o.AddComponent<TestDelayedAnimator>();
    animator.Configure(punch, 0.3f);
    o.SetActive(true);
    EXPECT_TRUE(punch.IsRegistered(animator));
    Frames(1);

    animator.Animate();
    // With a delay of 0.3 s, nothing plays at 0.25 s. At 0.35 s the 0.2 s pulse has begun and
    // would run until about 0.5 s, so the second check falls well inside it.
    Seconds(0.25);
    EXPECT_FALSE(platform::IsTweening(&o.GetTransform(), true));
    Seconds(0.1);
    EXPECT_TRUE(platform::IsTweening(&o.GetTransform(), true));

    // Deactivating the object is enough to unregister it; the test makes no call to the asset
    // itself.
    o.SetActive(false);
    EXPECT_FALSE(punch.IsRegistered(animator));
}

// The handle taken after the first Play is compared after the second, which shows that the
// component rewinds its tween instead of building another. Of the 0.4 s punch, 0.3 s has passed at
// the second Play; 0.3 s later the restarted one has 0.1 s left, and the last 0.2 s carries it
// past its end.
TEST_F(SharedAnimationTest, PunchScaleComponentReplaysOneKeptTweenFromTheStart) {
    platform::SceneObject& o = Make("Button");
    auto& punchComponent = o.AddComponent<TestPunchComponent>();
    punchComponent.Configure(o.GetTransform(), Vec3(0.5f), 0.4f);
    punchComponent.Play();
    platform::Tween first = punchComponent.GetTween();
    Seconds(0.3);
    punchComponent.Play();
    EXPECT_EQ(punchComponent.GetTween(), first);
    Seconds(0.3);
    EXPECT_TRUE(platform::IsTweening(&o.GetTransform(), true)) << "restarted, so still going 0.6 s in";
    Seconds(0.2);
    EXPECT_FALSE(platform::IsTweening(&o.GetTransform(), true));
    EXPECT_TRUE(first.IsActive()) << "kept after completion";
    EXPECT_TRUE(Near(o.GetTransform().LocalScale(), Vec3(1.0f)));
}

}  // namespace
}  // namespace presentation_test
