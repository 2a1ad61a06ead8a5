// The procedural rig poses a character of primitives from the character animator in assets/config:
// legs rest when still, swing faster as the speed grows, in step with the walk state's footstep
// events; carrying raises the arms; working hammers with them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralRig.h"
#include "platform/core/Transform.h"
#include "platform/present/PresentFixture.h"

using namespace platform;

namespace {

// Stands in for the game's step observer, on the animator's object where clip events land.
class FootstepLog : public Behaviour {
public:
    std::string steps;  // "LRLR..."
    void LeftStep() { steps += 'L'; }
    void RightStep() { steps += 'R'; }
    static void Describe(TypeBuilder<FootstepLog>& t) {
        t.Operation("LeftStep", &FootstepLog::LeftStep).Operation("RightStep", &FootstepLog::RightStep);
    }
};

// The bones the rig expects by default, each limb a pivot with its mesh hanging below it.
constexpr const char* kCharacter = R"({"objects": [{"name": "Walker", "components": [
    {"type": "Animator", "_controller": {"asset": "CharacterAnimator"}},
    {"type": "ProceduralRig"}, {"type": "FootstepLog"}],
  "children": [
    {"name": "Body", "position": [0, 0.9, 0], "children": [
      {"name": "LeftArm", "position": [-0.36, 0.6, 0], "children": [{"name": "Hand", "position": [0, -0.54, 0]}]},
      {"name": "RightArm", "position": [0.36, 0.6, 0], "children": [{"name": "Hand", "position": [0, -0.54, 0]}]}]},
    {"name": "LeftLeg", "position": [-0.14, 0.9, 0], "children": [{"name": "Foot", "position": [0, -0.9, 0]}]},
    {"name": "RightLeg", "position": [0.14, 0.9, 0], "children": [{"name": "Foot", "position": [0, -0.9, 0]}]}]}]})";

class ProceduralRigTest : public PresentTest {
protected:
    Animator* animator = nullptr;
    ProceduralRig* rig = nullptr;
    FootstepLog* steps = nullptr;
    Transform* root = nullptr;

    void SetUp() override {
        PresentTest::SetUp();
        TypeRegistry::Instance().Component<FootstepLog>("RigTest_FootstepLog");
        SceneData::SetDataRoot(SS_ASSETS_DIR);
        std::vector<DataError> errors;
        ASSERT_TRUE(AssetDatabase::Instance().LoadFiles({"config/Characters.json"}, errors))
            << (errors.empty() ? std::string("?") : errors[0].ToString());
        std::string scene = kCharacter;
        scene.replace(scene.find("\"FootstepLog\""), 13, "\"RigTest_FootstepLog\"");
        LoadScene(scene);
        SceneObject* walker = engine.FindObject("Walker");
        ASSERT_TRUE(walker);
        root = &walker->GetTransform();
        animator = walker->GetComponent<Animator>();
        rig = walker->GetComponent<ProceduralRig>();
        steps = walker->GetComponent<FootstepLog>();
        ASSERT_TRUE(animator && rig && steps && animator->Controller());
    }

    // How far forward (+Z) the end of a limb is: feet and hands hang straight down at rest.
    float Reach(const std::string& limbEnd) const { return root->Find(limbEnd)->Position().z; }
    float Height(const std::string& path) const { return root->Find(path)->Position().y; }
    void SetCarry(float weight) { animator->SetLayerWeight(animator->GetLayerIndex("Carry"), weight); }
};

TEST_F(ProceduralRigTest, StandingStillTheLimbsRestAndComeBackToRestAfterWalking) {
    Frames(30);
    EXPECT_TRUE(animator->IsInState("Idle"));
    for (const char* end : {"LeftLeg/Foot", "RightLeg/Foot", "Body/LeftArm/Hand", "Body/RightArm/Hand"})
        EXPECT_NEAR(Reach(end), 0, 1e-5) << end;
    EXPECT_NEAR(Height("Body"), 0.9f, 1e-5);

    animator->SetFloat("speed", 3);
    Seconds(1);
    EXPECT_GT(rig->WalkWeight(), 0.9f);
    animator->SetFloat("speed", 0);
    Seconds(0.5);
    EXPECT_EQ(rig->WalkWeight(), 0);
    EXPECT_NEAR(Reach("LeftLeg/Foot"), 0, 1e-5);
    EXPECT_NEAR(Reach("RightLeg/Foot"), 0, 1e-5);
    EXPECT_NEAR(Height("Body"), 0.9f, 1e-5);
}

TEST_F(ProceduralRigTest, WalkingSwingsTheLegsFasterAsTheSpeedGrowsWithTwoFootstepsPerCycle) {
    // Speed in units per second; the walk state runs at 0.4 cycles per unit of speed.
    int previousSteps = 0;
    for (float speed : {1.0f, 2.0f, 4.0f}) {
        SCOPED_TRACE(speed);
        steps->steps.clear();
        animator->SetFloat("speed", speed);
        Seconds(0.5);  // into the walk
        steps->steps.clear();
        float minReach = 0, maxReach = 0;
        bool leftLandedInFront = true, rightLandedInFront = true;
        const double seconds = 5;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            const size_t before = steps->steps.size();
            Frames(1);
            minReach = std::min(minReach, Reach("LeftLeg/Foot"));
            maxReach = std::max(maxReach, Reach("LeftLeg/Foot"));
            if (steps->steps.size() == before) continue;
            // The foot that lands is the one in front.
            const bool left = steps->steps.back() == 'L';
            const float lead = Reach("LeftLeg/Foot") - Reach("RightLeg/Foot");
            (left ? leftLandedInFront : rightLandedInFront) &= left ? lead > 0 : lead < 0;
        }
        EXPECT_TRUE(leftLandedInFront);
        EXPECT_TRUE(rightLandedInFront);
        EXPECT_GT(maxReach, 0.1f);
        EXPECT_LT(minReach, -0.1f);

        const std::string& s = steps->steps;
        ASSERT_GE(s.size(), 2u);
        for (size_t i = 1; i < s.size(); ++i) ASSERT_NE(s[i], s[i - 1]) << "steps alternate: " << s;
        const double cycles = 0.4 * speed * seconds;
        EXPECT_NEAR(static_cast<double>(s.size()), 2 * cycles, 1.01) << s;
        EXPECT_GT(static_cast<int>(s.size()), previousSteps) << "a faster walk, a shorter cycle";
        previousSteps = static_cast<int>(s.size());
    }
}

TEST_F(ProceduralRigTest, TheCarryLayerWeightBlendsTheArmsForward) {
    Frames(10);
    EXPECT_NEAR(Reach("Body/LeftArm/Hand"), 0, 1e-5);
    SetCarry(1);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(rig->CarryWeight(), 1);
    // Raised 75 degrees forward: the hand is nearly at shoulder height, in front.
    const float full = Reach("Body/LeftArm/Hand");
    EXPECT_NEAR(full, 0.54f * std::sin(75 * kDeg2Rad), 1e-4);
    EXPECT_NEAR(Reach("Body/RightArm/Hand"), full, 1e-5);

    SetCarry(0.5f);
    Seconds(0.5);
    const float half = Reach("Body/LeftArm/Hand");
    EXPECT_GT(half, 0.1f);
    EXPECT_LT(half, full - 0.1f);

    // Carrying while walking: the arms stay up and the legs still swing.
    SetCarry(1);
    animator->SetFloat("speed", 3);
    float armMin = 1, legMax = 0;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        if (i < 30) continue;
        armMin = std::min(armMin, Reach("Body/LeftArm/Hand"));
        legMax = std::max(legMax, Reach("LeftLeg/Foot"));
    }
    EXPECT_NEAR(armMin, full, 1e-4);
    EXPECT_GT(legMax, 0.1f);

    SetCarry(0);
    animator->SetFloat("speed", 0);
    Seconds(0.5);
    EXPECT_NEAR(Reach("Body/LeftArm/Hand"), 0, 1e-5);
}

TEST_F(ProceduralRigTest, TheWorkingBoolStartsTheHammeringAndClearingItEndsIt) {
    Frames(10);
    animator->SetBool("working", true);
    Seconds(0.5);
    EXPECT_TRUE(animator->IsInState("Work"));
    EXPECT_FLOAT_EQ(rig->WorkWeight(), 1);
    // Over a stroke the hands go up and down in front of the body.
    float low = 1, high = -1;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const float y = Height("Body/RightArm/Hand") - Height("Body/RightArm");
        low = std::min(low, y), high = std::max(high, y);
        EXPECT_GT(Reach("Body/RightArm/Hand"), 0.2f);
    }
    EXPECT_GT(high - low, 0.2f) << "the arms hammer";
    EXPECT_TRUE(steps->steps.empty()) << "working makes no footsteps";

    animator->SetBool("working", false);
    Seconds(0.5);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_NEAR(Reach("Body/RightArm/Hand"), 0, 1e-5);
}

}  // namespace
