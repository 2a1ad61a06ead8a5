/*
 * Drives an Animator through a three-layer controller written as JSON and checks its parameters,
 * layer weights, state changes, blends and clip events. The fixture loads the controller first,
 * then a scene whose officer has an Animator that refers to it and a StepCounter. Clip events call
 * operations on that object by name, and the tests read the resulting tallies. Time moves on
 * through Frames and Seconds, at 60 frames a second, or in one jump through Evaluate.
 */
#include <gtest/gtest.h>

#include "PresentFixture.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

// Stands in for a character's step observer: the operations clip events call by name.
class StepCounter : public Behaviour {
public:
    // Running tallies that nothing resets between plays; a test that measures a second stretch
    // zeroes the one it needs.
    int left = 0, grips = 0, landed = 0;
    std::vector<std::string> said;
    void LeftStep() { ++left; }
    void Grip() { ++grips; }
    void Landed() { ++landed; }
    void Say(const std::string& s) { said.push_back(s); }
    // Makes the methods callable by name. The strings must match the "function" values in the
    // controller below, or its events would not find them.
    static void Describe(TypeBuilder<StepCounter>& t) {
        t.Operation("LeftStep", &StepCounter::LeftStep)
            .Operation("Grip", &StepCounter::Grip)
            .Operation("Landed", &StepCounter::Landed)
            .Operation("Say", &StepCounter::Say);
    }
};

// Event times and exit times are fractions of the state's length, not seconds: Hop is 0.5 s long,
// so its event at 1 falls at 0.5 s and its exit time of 1.5 at 0.75 s. Kick's first event names
// "Play", which StepCounter does not register; it reaches the Animator itself and switches the
// state in the middle of the clip.
constexpr const char* kController = R"({"assets": [{"type": "RuntimeAnimatorController", "name": "Walker",
  "parameters": [{"name": "Speed", "type": "Float"}, {"name": "working", "type": "Bool"},
                 {"name": "Jump", "type": "Trigger"}, {"name": "Level", "type": "Int", "defaultInt": 3}],
  "layers": [
    {"name": "Base", "defaultState": "Idle", "states": [
      {"name": "Idle", "length": 1, "loop": true, "transitions": [
         {"to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]},
         {"to": "Hop", "conditions": [{"parameter": "Jump", "mode": "If"}]}]},
      {"name": "Walk", "length": 1, "loop": true,
       "events": [{"time": 0.5, "function": "LeftStep"}, {"time": 0, "function": "Say", "stringParameter": "pass"}],
       "transitions": [{"to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}],
                        "duration": 0.25}]},
      {"name": "Hop", "length": 0.5, "events": [{"time": 1, "function": "Landed"}],
       "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1.5}]},
      {"name": "Kick", "length": 1, "events": [{"time": 0.2, "function": "Play", "stringParameter": "Idle"},
                                               {"time": 0.3, "function": "LeftStep"}]}]},
    {"name": "Carry", "defaultWeight": 0, "states": [
      {"name": "Hold", "length": 1, "loop": true, "events": [{"time": 0.5, "function": "Grip"}]}]},
    {"name": "Work", "defaultWeight": 0.5, "states": [{"name": "Hammer", "length": 1, "loop": true},
                                                        {"name": "Start", "length": 1}]}]}]})";

class AnimatorTest : public PresentTest {
protected:
    Animator* animator = nullptr;
    StepCounter* steps = nullptr;

    void SetUp() override {
        PresentTest::SetUp();
        // The type has to be registered before the scene is loaded, because the scene names
        // StepCounter as a component. The controller asset likewise comes before the Animator that
        // refers to it.
        TypeRegistry::Instance().Component<StepCounter>("StepCounter");
        LoadAssets(kController);
        LoadScene(R"({"objects": [{"name": "Officer", "components": [
            {"type": "Animator", "_controller": {"asset": "Walker"}}, {"type": "StepCounter"}]}]})");
        SceneObject* officer = engine.FindObject("Officer");
        ASSERT_TRUE(officer);
        animator = officer->GetComponent<Animator>();
        steps = officer->GetComponent<StepCounter>();
        ASSERT_TRUE(animator && steps);
        ASSERT_TRUE(animator->Controller());
    }
};

TEST_F(AnimatorTest, ParametersByNameAndHashWithDefaultsAndMistakesIgnored) {
    EXPECT_EQ(animator->GetInteger("Level"), 3);
    EXPECT_FALSE(animator->GetBool("working"));

    // The hash is another key to the same parameter: a value written through one can be read
    // through the other.
    const int speed = Animator::StringToHash("Speed");
    animator->SetFloat(speed, 2.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
    animator->SetBool("working", true);
    EXPECT_TRUE(animator->GetBool(Animator::StringToHash("working")));
    animator->SetInteger("Level", 7);
    EXPECT_EQ(animator->GetInteger("Level"), 7);

    animator->SetTrigger("Jump");
    EXPECT_TRUE(animator->GetTrigger("Jump"));
    animator->ResetTrigger("Jump");
    EXPECT_FALSE(animator->GetTrigger("Jump"));

    // A typo or the wrong type changes nothing (and is only logged).
    animator->SetFloat("Sped", 9);
    // Setting an unknown name must not create a parameter.
    EXPECT_FALSE(animator->HasParameter(Animator::StringToHash("Sped")));
    EXPECT_EQ(animator->GetFloat("Sped"), 0);
    // "working" was set to true above, so a write of 0 that slipped through the type check would
    // turn it false.
    animator->SetFloat("working", 0);
    EXPECT_TRUE(animator->GetBool("working"));
    EXPECT_EQ(animator->GetFloat("working"), 0) << "a bool is not read as a float";
}

TEST_F(AnimatorTest, LayersByNameWithClampedWeights) {
    ASSERT_EQ(animator->LayerCount(), 3);
    EXPECT_EQ(animator->GetLayerIndex("Carry"), 1);
    EXPECT_EQ(animator->GetLayerIndex("Nope"), -1);
    EXPECT_EQ(animator->GetLayerName(2), "Work");
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 0.5f);

    // Weights are held to the range 0 to 1: 3 becomes 1 and -1 becomes 0.
    animator->SetLayerWeight(2, 3);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 1);
    animator->SetLayerWeight(2, -1);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 0);
    animator->SetLayerWeight(7, 1);  // no such layer: ignored
    EXPECT_EQ(animator->GetLayerWeight(7), 0);

    // One layer on, the others off, the base layer included.
    for (int i = 0; i < animator->LayerCount(); ++i) animator->SetLayerWeight(i, i == 1 ? 1.f : 0.f);
    EXPECT_EQ(animator->GetLayerWeight(0), 0);
    EXPECT_EQ(animator->GetLayerWeight(1), 1);
    EXPECT_EQ(animator->GetLayerWeight(2), 0);
}

TEST_F(AnimatorTest, PlaysStatesByName) {
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(animator->CurrentStateName(1), "Hold");

    animator->Play("Start");  // any layer: found on "Work"
    EXPECT_TRUE(animator->IsInState("Start", 2));
    EXPECT_TRUE(animator->IsInState("Idle", 0));

    // The third argument is the starting point as a fraction of the state's length.
    animator->Play("Hold", 1, 0.25f);
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(1), 0.25f);
    // Hold is 1 s long, so 15 frames add 0.25 to the starting 0.25. Layer 1 has weight 0 here, yet
    // its state's time still runs.
    Frames(15);  // a quarter second more
    EXPECT_NEAR(animator->CurrentNormalizedTime(1), 0.5f, 1e-4f);
    animator->Play("Hold", 1, Animator::kKeepTime);
    EXPECT_NEAR(animator->CurrentNormalizedTime(1), 0.5f, 1e-4f) << "kKeepTime leaves a playing state alone";
    animator->Play("Hold", 1);
    EXPECT_EQ(animator->CurrentNormalizedTime(1), 0) << "the default time plays it from the start";

    animator->Play("Fly");      // unknown: ignored
    animator->Play("Hold", 0);  // not on that layer: ignored
    EXPECT_TRUE(animator->IsInState("Idle", 0));
    EXPECT_TRUE(animator->IsInState("Start", 2));
}

TEST_F(AnimatorTest, LoopingClipEventsFireOncePerPassAtTheirTime) {
    animator->SetFloat("Speed", 1);  // else Walk goes straight back to Idle
    animator->Play("Walk");
    // Walk says "pass" at 0 and steps at 0.5, so after 0.4 s only the first of the two has fired.
    Seconds(0.4);
    EXPECT_EQ(steps->left, 0);
    EXPECT_EQ(steps->said.size(), 1u) << "an event at 0 fires as the state starts";
    Seconds(0.2);
    EXPECT_EQ(steps->left, 1);
    Seconds(0.8);  // 1.4 s: into the second pass
    EXPECT_EQ(steps->left, 1);
    EXPECT_EQ(steps->said.size(), 2u);
    // By 3.6 s the step has come at 0.5, 1.5, 2.5 and 3.5, and "pass" at 0, 1, 2 and 3: four of
    // both.
    Seconds(2.2);  // 3.6 s
    EXPECT_EQ(steps->left, 4);
    EXPECT_EQ(steps->said.size(), 4u);
    EXPECT_EQ(steps->said.back(), "pass") << "the string argument reaches the operation";
    // Normalized time counts whole passes and does not wrap: 3.6 means three full loops and 0.6 of
    // the fourth.
    EXPECT_NEAR(animator->CurrentNormalizedTime(), 3.6f, 0.02f);
}

TEST_F(AnimatorTest, OneLongAdvanceFiresEveryPassInOrderButAnEventThatSwitchesStopsTheRest) {
    animator->SetFloat("Speed", 1);
    animator->Play("Walk");
    // A single call covers nearly three passes, so the events in between have to be found from the
    // stretch of time crossed and not from the final position.
    animator->Evaluate(2.75f);  // passes 0, 1, 2: events at 0, 0.5, 1, 1.5, 2, 2.5
    EXPECT_EQ(steps->left, 3);
    EXPECT_EQ(steps->said.size(), 3u);

    steps->left = 0;
    animator->Play("Kick");
    // This step of 1 s spans both of Kick's events, at 0.2 and 0.3. The state is read straight
    // afterwards because Speed is still 1, which would take Idle on to Walk in a later step.
    animator->Evaluate(1);
    EXPECT_TRUE(animator->IsInState("Idle")) << "the event at 0.2 played Idle";
    EXPECT_EQ(steps->left, 0) << "the old state's later event must not fire after the switch";
}

TEST_F(AnimatorTest, TriggerIsConsumedByItsTransitionAndANonLoopingEventFiresOnce) {
    animator->SetTrigger("Jump");
    Frames(1);
    EXPECT_TRUE(animator->IsInState("Hop"));
    EXPECT_FALSE(animator->GetTrigger("Jump")) << "taking the transition uses the trigger up";
    Seconds(0.6);  // past the end of the 0.5 s hop: "Landed" at 1.0
    EXPECT_EQ(steps->landed, 1);
    EXPECT_TRUE(animator->IsInState("Hop")) << "a state past its end holds until its exit time";
    EXPECT_GT(animator->CurrentNormalizedTime(), 1.0f);
    // About 0.9 s have now passed in a 0.5 s state, which is 1.8 lengths and beyond the exit time
    // of 1.5, reached at 0.75 s. The event at 1.0 must not fire again on the way.
    Seconds(0.3);  // exit time 1.5
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(steps->landed, 1);
}

TEST_F(AnimatorTest, TransitionWithDurationCrossFades) {
    animator->SetFloat("Speed", 1);
    // The transition from Idle to Walk has no duration, so one frame completes it; the way back
    // takes 0.25 s and is seen as a blend.
    Frames(1);
    EXPECT_TRUE(animator->IsInState("Walk"));
    animator->SetFloat("Speed", 0);
    Frames(1);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_TRUE(animator->IsInState("Walk")) << "the state blended from is current until the blend ends";
    EXPECT_TRUE(animator->GetNextStateInfo().IsName("Idle"));
    Seconds(0.3);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(animator->IsInState("Idle"));

    // Here the duration is in seconds. Hammer is the default state of layer 2, so it fades into
    // itself, and IsInTransition is what shows that a blend has begun.
    animator->CrossFadeInFixedTime("Hammer", 0.5f, 2);
    EXPECT_TRUE(animator->IsInTransition(2));
    Seconds(0.6);
    EXPECT_TRUE(animator->IsInState("Hammer", 2));
}

TEST_F(AnimatorTest, EventsOnALayerWithoutWeightDoNotFire) {
    Seconds(1.2);
    EXPECT_EQ(steps->grips, 0);
    animator->SetLayerWeight(1, 1);
    // Hold has been running all along and goes from 1.2 s to 2.2 s, passing its event once, at
    // 1.5. The one it passed at 0.5 without weight is not made up for.
    Seconds(1.0);
    EXPECT_EQ(steps->grips, 1);
}

TEST_F(AnimatorTest, FollowsGameTimeUnlessUnscaled) {
    Time::SetTimeScale(0);
    animator->Play("Hammer");
    // With the time scale at 0 no game time passes, however many frames run. In unscaled mode the
    // same 30 frames are worth 0.5 s, half of Hammer's length.
    Frames(30);
    EXPECT_EQ(animator->CurrentNormalizedTime(2), 0);
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Frames(30);
    EXPECT_NEAR(animator->CurrentNormalizedTime(2), 0.5f, 1e-4f);
    // The time scale is global and not part of the animator, so it is put back here.
    Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, ReEnablingStartsOverFromTheDefaults) {
    animator->Play("Start");
    animator->SetBool("working", true);
    // State and parameter both differ from their defaults at this point: layer 2 plays Start
    // instead of Hammer, and "working" is true.
    animator->SetEnabled(false);
    Frames(1);
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->IsInState("Hammer", 2));
    EXPECT_FALSE(animator->GetBool("working"));
}

TEST_F(AnimatorTest, CopiesPlayTheSameControllerOnTheirOwn) {
    SceneObject& copy = Instantiate(animator->GetSceneObject());
    auto* a = copy.GetComponent<Animator>();
    auto* s = copy.GetComponent<StepCounter>();
    ASSERT_TRUE(a && s);
    // The controller is a shared asset; parameters, current states and time belong to the
    // individual Animator.
    EXPECT_EQ(a->Controller(), animator->Controller());
    a->SetFloat("Speed", 1);
    a->Play("Walk");
    // Long enough to pass Walk's step at 0.5. The original stays in Idle, which has no events,
    // because its own Speed is still 0.
    Seconds(0.6);
    EXPECT_EQ(s->left, 1);
    EXPECT_EQ(steps->left, 0) << "events go to the copy's own components";
}

TEST_F(AnimatorTest, WithoutAControllerEverythingIsANoOp) {
    SceneObject& o = Make("Empty");
    auto& a = o.AddComponent<Animator>();
    a.SetFloat("Speed", 1);
    a.Play("Walk");
    Frames(2);
    EXPECT_EQ(a.LayerCount(), 0);
    EXPECT_FALSE(a.GetCurrentStateInfo().valid);
    // Assigning a controller later starts its default states at once, without waiting for a frame.
    a.SetController(animator->Controller());
    EXPECT_TRUE(a.IsInState("Idle"));
}

}  // namespace
