// The glue between movement and what is seen: the animator's speed follows the movement controller,
// the officer model's walk calls its step observer, the player shows the full indicator from the
// fourth landed shield on, and the money pickup plays its effect where the officer is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/movement/CharacterAnimationController.h"
#include "game/movement/CharacterStepObserver.h"
#include "game/movement/player/Player.h"
#include "game/movement/player/PlayerPickMoneyAnimation.h"
#include "game/presentation/PresentationTestSupport.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralRig.h"
#include "platform/reflect/SceneData.h"
#include "support/LogCapture.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

// A movement controller whose speed the test sets.
class FakeMovement final : public platform::Behaviour, public ICharacterMovementController {
public:
    // Read anew on each CurrentMoveSpeed call, so a test can change it between frames.
    float speed = 0;
    float CurrentMoveSpeed() const override { return speed; }
};

// Shared set-up for tests that need the real game types and character assets. The log capture
// lives as long as the fixture, so warnings raised while a scene is built count too.
class CharacterAnimationTest : public testing_support::TestWorld {
protected:
    testing_support::LogCapture log;

    void SetUp() override {
        // Scene text names its components by string, so the types have to be registered before a
        // test builds a scene.
        RegisterGameTypes(platform::TypeRegistry::Instance());
        presentation_test::RegisterTestTypes();
        platform::SceneData::SetDataRoot(SS_ASSETS_DIR);
        std::vector<platform::DataError> errors;
        // A fatal failure here makes the test framework skip the test body, so no test runs on
        // half-loaded assets.
        ASSERT_TRUE(platform::AssetDatabase::Instance().LoadFiles({"config/Characters.json"}, errors));
    }
    // The database is one shared instance, so what this test loaded is dropped before the next one
    // starts.
    void TearDown() override { platform::AssetDatabase::Instance().Clear(); }

    // The officer model from its prefab, under a character root that moves it.
    SceneObject& MakeOfficer(SceneObject& root) {
        std::vector<platform::DataError> errors;
        SceneObject* model = platform::SceneData::Prefab("prefabs/Officer.json", errors);
        EXPECT_TRUE(model) << (errors.empty() ? "" : errors[0].ToString());
        // Returns the new copy, not the prefab it was made from, so changes made by a test do not
        // touch the prefab.
        return platform::Instantiate(*model, &root.GetTransform());
    }

    // Returns nothing because a fatal assertion needs a void function. A failed build ends this
    // helper but not the calling test, so callers look up their objects and assert on them again.
    void BuildScene(const std::string& text) {
        std::vector<platform::DataError> errors;
        platform::Scene& s = engine.BeginScene("MovementTest", 0);
        const bool ok =
            platform::SceneData::BuildSceneFromJson(platform::Json::parse(text), "test.json", errors);
        // The load is finished before the result is asserted, so a scene that failed to build is
        // not left half begun.
        engine.FinishSceneLoad(s);
        ASSERT_TRUE(ok) << (errors.empty() ? std::string("?") : errors[0].ToString());
    }
};

TEST_F(CharacterAnimationTest, TheSpeedParameterFollowsTheControllerDownToZero) {
    // The fake gets a type name of its own so that the scene text can create it, which means this
    // must come before BuildScene.
    platform::TypeRegistry::Instance().Component<FakeMovement>("MovementTest_FakeMovement");
    // The animator sits on the child called Model, while the speed source is given as the Officer
    // object. The controller therefore has to find the movement interface among that object's
    // components.
    BuildScene(R"({"objects": [{"name": "Officer", "components": [
        {"type": "MovementTest_FakeMovement"},
        {"type": "CharacterAnimationController", "_animator": {"ref": "Officer/Model"},
         "_characterControllerObject": {"ref": "Officer"}, "_speedParameterName": "speed"}],
      "children": [{"prefab": "prefabs/Officer.json", "name": "Model"}]}]})");
    SceneObject* officer = engine.FindObject("Officer");
    ASSERT_TRUE(officer);
    auto* movement = officer->GetComponent<FakeMovement>();
    auto* animator = officer->GetComponentInChildren<platform::Animator>();
    ASSERT_TRUE(movement && animator);

    movement->speed = 4.5f;
    // The parameter needs one frame to follow; the state change gets half a second because the
    // animator blends into the walk.
    Frames(1);
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 4.5f);
    Seconds(0.5);
    EXPECT_TRUE(animator->IsInState("Walk"));

    // Slowing down on arrival: the parameter follows the reported speed frame by frame.
    for (float s = 4.0f; s >= 0; s -= 0.5f) {
        // Runs from 4.0 to 0.0 in nine frames. Steps of 0.5 are exact in floating point, so the
        // last pass sets exactly zero and not a tiny remainder.
        movement->speed = s;
        Frames(1);
        EXPECT_FLOAT_EQ(animator->GetFloat("speed"), s);
    }
    Seconds(0.5);
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(log.Warnings(), 0);
}

TEST_F(CharacterAnimationTest, TheOfficerModelsWalkRaisesAlternatingSteps) {
    SceneObject& root = Make("Character");
    SceneObject& model = MakeOfficer(root);
    auto* observer = model.GetComponent<CharacterStepObserver>();
    auto* animator = model.GetComponent<platform::Animator>();
    ASSERT_TRUE(observer && animator && model.GetComponent<platform::ProceduralRig>());
    std::string steps;
    // Both listeners append to one string, so the order of the feet is kept: a proper walk reads
    // like LRLR.
    observer->OnLeftStep.AddListener(this, &steps, [&steps] { steps += 'L'; });
    observer->OnRightStep.AddListener(this, &steps, [&steps] { steps += 'R'; });

    Seconds(1);
    EXPECT_EQ(steps, "") << "no steps standing still";
    animator->SetFloat("speed", 5);
    Seconds(2);
    // 0.4 cycles per unit of speed: 4 cycles in 2 s, less the blend into the walk.
    EXPECT_GE(steps.size(), 6u) << steps;
    // Two steps per cycle make 4 * 2 = 8 the most that can fit. The lower bound of 6 leaves room
    // for one cycle lost to the blend.
    EXPECT_LE(steps.size(), 8u) << steps;
    // Comparing neighbours accepts either foot first. The size check above keeps this loop from
    // passing on an empty string.
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_NE(steps[i], steps[i - 1]) << steps;
    EXPECT_EQ(log.Warnings(), 0) << "the rig found every bone, the animator every parameter";
}

// Adds a player with a shield pile and an indicator object, all wired by path in the scene text.
// The pointers are looked up again for each test, since each builds its own scene.
class PlayerTest : public CharacterAnimationTest {
protected:
    Player* player = nullptr;
    ShieldObjectStack* stack = nullptr;
    SceneObject* indicator = nullptr;

    void SetUp() override {
        // The base set-up registers the types that the scene text below refers to, so it has to
        // run first.
        CharacterAnimationTest::SetUp();
        // Both animation durations are 0.2 s, so the half-second waits in the tests outlast a
        // shield's flight.
        BuildScene(R"({"objects": [{"name": "Officer", "components": [
            {"type": "Player", "_shieldStack": {"ref": "Officer/Stack"}, "_maxFeedback": {"ref": "Officer/Full"}}],
          "children": [
            {"name": "Stack", "components": [{"type": "ShieldObjectStack",
              "_receiveAnimationSettings": {"Duration": 0.2, "RotationDuration": 0.2}}]},
            {"name": "Full"}]}]})");
        player = Player::Instance();
        SceneObject* officer = engine.FindObject("Officer");
        ASSERT_TRUE(player && officer);
        // Makes sure the shared instance belongs to this scene's officer and is not left over from
        // an earlier test.
        EXPECT_EQ(&player->GetSceneObject(), officer);
        stack = officer->GetTransform().Find("Stack")->GetSceneObject().GetComponent<ShieldObjectStack>();
        indicator = &officer->GetTransform().Find("Full")->GetSceneObject();
        ASSERT_TRUE(stack);
    }

    // Makes a separate scene object per call, so the shields can be parented and moved
    // independently.
    ShieldObject& NewShield() { return Make("Shield").AddComponent<ShieldObject>(); }
};

TEST_F(PlayerTest, TheIndicatorShowsWhenTheFourthShieldLandsAndHidesAsOneIsTaken) {
    Frames(1);
    EXPECT_FALSE(indicator->ActiveSelf()) << "hidden at start with an empty pile";

    // Three landed shields are one short of the threshold, so the indicator must stay hidden even
    // after the flights end.
    for (int i = 0; i < 3; ++i) stack->ReceiveObject(&NewShield());
    Seconds(0.5);
    EXPECT_FALSE(indicator->ActiveSelf());

    stack->ReceiveObject(&NewShield());
    Frames(1);
    // The pile counts a shield as soon as it is received, while the indicator waits for the
    // landing. Here the count is already 4 and the indicator is still off.
    EXPECT_EQ(stack->ObjectCount(), 4);
    EXPECT_FALSE(indicator->ActiveSelf()) << "still flying: looked at again only when it lands";
    Seconds(0.5);
    EXPECT_TRUE(indicator->ActiveSelf());

    // Taking one hides it in the same frame, before any frame is stepped.
    ASSERT_TRUE(stack->GetObject());
    EXPECT_FALSE(indicator->ActiveSelf());
}

TEST_F(PlayerTest, AFullPileAtStartShowsTheIndicatorAtOnce) {
    // Four shields placed before the player's start hook: its first check sees them.
    std::vector<ShieldObject*> shields;
    for (int i = 0; i < 4; ++i) shields.push_back(&NewShield());
    stack->InitializeWithObjects(shields);
    // Hidden by hand after the pile is filled, so the player's own first check must be what turns
    // it on.
    indicator->SetActive(false);
    Frames(1);
    EXPECT_TRUE(indicator->ActiveSelf());
}

class PickMoneyAnimationTest : public presentation_test::PresentationWorld {
protected:
    void SetUp() override {
        // The presentation world is set up before the game types are added to the registry.
        PresentationWorld::SetUp();
        RegisterGameTypes(platform::TypeRegistry::Instance());
    }
};

TEST_F(PickMoneyAnimationTest, ThePickupEffectPlaysWhereTheOfficerIs) {
    auto& sparkle = MakeTemplate<presentation_test::CountingPlayable>("Sparkle");
    // Maps the id to the template; the pickup component knows the effect by this id alone.
    MakeManager({Entry("fx_money_pickup", sparkle)});
    SceneObject& officer = Make("Officer");
    officer.GetTransform().SetPosition(Vec3(3, 0, -2));
    auto& pickup = officer.AddComponent<PlayerPickMoneyAnimation>();
    pickup.SetPlayableId("fx_money_pickup");

    pickup.PlayAnimation();
    // Moving between two plays shows that the position is read at play time and not remembered
    // from the first call.
    officer.GetTransform().SetPosition(Vec3(-1, 0, 4));
    pickup.PlayAnimation();

    std::vector<presentation_test::CountingPlayable*> played;
    // Collects the instances in the scene; those with no plays are filtered out below, leaving one
    // per pickup.
    engine.FindAll(played);
    std::vector<Vec3> where;
    for (auto* p : played)
        if (p->plays > 0) where.push_back(p->playedAt);
    ASSERT_EQ(where.size(), 2u);
    // The search promises no order here, so each expected position may be in either slot. The
    // positions differ, so one slot cannot satisfy both checks.
    EXPECT_TRUE(presentation_test::Near(where[0], Vec3(3, 0, -2)) ||
                presentation_test::Near(where[1], Vec3(3, 0, -2)));
    EXPECT_TRUE(presentation_test::Near(where[0], Vec3(-1, 0, 4)) ||
                presentation_test::Near(where[1], Vec3(-1, 0, 4)));

    // An id without a pool is reported and skipped.
    pickup.SetPlayableId("fx_nope");
    pickup.PlayAnimation();
    // Adding errors and warnings accepts either severity but insists on exactly one message naming
    // the id.
    EXPECT_EQ(log.Errors("fx_nope") + log.Warnings("fx_nope"), 1);
}

}  // namespace
