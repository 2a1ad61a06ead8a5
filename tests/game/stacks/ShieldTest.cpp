// The shield as the pool hands it out: always broken, showing the look of its state.
#include "StacksTestSupport.h"

namespace stacks_test {
namespace {

// Loads the shield prefab, hands it to a pool and follows one shield through hand-out, restoring,
// return and a second hand-out. At each stage the state is compared with which of the two named
// child objects is active, so state and look cannot drift apart unnoticed.
class ShieldTest : public StacksWorld {};

TEST_F(ShieldTest, ThePoolHandsOutBrokenShieldsShowingTheLookOfTheirState) {
    std::vector<platform::DataError> errors;
    platform::SceneObject* templ = platform::SceneData::Prefab("prefabs/Shield.json", errors);
    ASSERT_TRUE(templ) << (errors.empty() ? "" : errors[0].ToString());
    auto& pool = Make("ShieldPool").AddComponent<ShieldObjectPool>();
    pool.SetTemplate(templ->GetComponent<ShieldObject>());

    ShieldObject* shield = pool.GetObject();
    ASSERT_TRUE(shield);
    platform::Transform& t = shield->Transform();
    // The child is looked up by name on each call and must exist in the prefab, since the result
    // of Find is used without a check.
    auto look = [&](const char* name) { return t.Find(name)->GetSceneObject().ActiveSelf(); };
    EXPECT_EQ(shield->State(), ShieldObject::ShieldState::Broken);
    EXPECT_TRUE(look("Broken"));
    EXPECT_FALSE(look("Restored"));

    shield->SetState(ShieldObject::ShieldState::Restored);
    EXPECT_TRUE(shield->IsRestored());
    EXPECT_FALSE(look("Broken"));
    EXPECT_TRUE(look("Restored"));

    // Returned while restored, so the broken state seen next has to come from the pool's round
    // trip and not from the template.
    shield->ReturnToPool();
    // Getting the same shield back matters, because a new copy would be broken anyway.
    ASSERT_EQ(pool.GetObject(), shield);
    EXPECT_EQ(shield->State(), ShieldObject::ShieldState::Broken) << "every hand-out starts broken";
    EXPECT_TRUE(look("Broken"));
    EXPECT_FALSE(look("Restored"));
}

}  // namespace
}  // namespace stacks_test
