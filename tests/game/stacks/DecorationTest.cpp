// The optional decorations of animated stacks: a pulse of the whole pile and an effect played where an
// object lands or leaves. A missing id or pulse simply leaves that decoration off.
#include "StacksTestSupport.h"
#include "game/presentation/PlayableManager.h"
#include "game/presentation/SharedPunchscaleAnimation.h"
#include "platform/reflect/AssetDatabase.h"

namespace stacks_test {
namespace {

// Records where it was played.
class FlashProbe final : public PlayablePooledObject {
public:
    // Shared by every probe, so a test need not know which instance the manager plays. It outlives
    // a single test, which is why SetUp clears it.
    static inline std::vector<Vec3> played;
    static void Describe(platform::TypeBuilder<FlashProbe>& t) { t.Base<PlayablePooledObject>(); }
    void Play() override { played.push_back(Transform().Position()); }
};

class DecorationTest : public StacksWorld {
protected:
    Column* pile = nullptr;

    void SetUp() override {
        StacksWorld::SetUp();
        auto& r = platform::TypeRegistry::Instance();
        r.Abstract<PlayablePooledObject>("PlayablePooledObject");
        r.Component<FlashProbe>("StacksTest_FlashProbe");
        FlashProbe::played.clear();
        auto& assets = platform::AssetDatabase::Instance();
        // The database is one instance for the whole process, so it is emptied before the test's
        // assets go in and again in TearDown.
        assets.Clear();
        assets.Add<SharedPunchscaleAnimation>("StacksTestPulse");
        auto& database = assets.Add<PlayablePooledObjectDatabase>("StacksTestPlayables");

        platform::SceneObject& flash = engine.NewObject("Flash", nullptr, &engine.TemplateScene());
        PlayablePooledObjectEntry entry;
        entry.Key = "fx_land";
        entry.Value.Reset(&flash.AddComponent<FlashProbe>());
        database.SetEntries({entry});
        platform::SceneObject& managerObject = Make("Playables");
        // The manager is added while its object is inactive, so it already has its database when
        // activation lets it start.
        managerObject.SetActive(false);
        managerObject.AddComponent<PlayableManager>().SetDatabase(&database);
        managerObject.SetActive(true);

        // Built last, because the pile names the pulse asset and the effect ids set up above. The
        // id for giving is deliberately absent from the database, while both pulses use the same
        // asset.
        BuildScene(
            R"({"objects": [{"name": "Pile", "position": [2, 0, 0], "components": [{"type": "StacksTest_Column",
            "_receivePulseAnimation": {"asset": "StacksTestPulse"}, "_givePulseAnimation": {"asset": "StacksTestPulse"},
            "_receiveEffectPlayableId": "fx_land", "_giveEffectPlayableId": "fx_not_in_the_database",
            "_receiveAnimationSettings": {"Duration": 0.3, "RotationDuration": 0.3}}]}]})");
        pile = Find<Column>("Pile");
        ASSERT_TRUE(pile);
    }
    void TearDown() override { platform::AssetDatabase::Instance().Clear(); }

    // Whether the pile's scale leaves 1 during the next frames, and comes back to it.
    bool Pulses() {
        // The change is collected over the frames, since the scale is expected to be back at 1 by
        // the last one.
        bool moved = false;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            moved = moved || !Near(pile->GetTransform().LocalScale(), Vec3(1.0f));
        }
        return moved && Near(pile->GetTransform().LocalScale(), Vec3(1.0f));
    }
};

TEST_F(DecorationTest, ALandingPlaysTheEffectAtTheObjectAndPulsesThePile) {
    pile->ReceiveObject(&MakeBox("Under", Vec3(0, 4, 0)));
    Box& box = MakeBox("Box", Vec3(0, 4, 0));
    pile->ReceiveObject(&box);
    EXPECT_TRUE(FlashProbe::played.empty()) << "played on landing, not on departure";
    // Just longer than the pile's 0.3 s flights, so both objects have landed.
    Seconds(0.35);
    ASSERT_EQ(FlashProbe::played.size(), 2u);
    // Entry 1 belongs to the second box. The pile stands at x = 2 and slot 1 is 0.25 up, which
    // gives (2, 0.25, 0) in world space.
    EXPECT_TRUE(Near(FlashProbe::played[1], Vec3(2, 0.25f, 0)));
    EXPECT_TRUE(Pulses());
}

TEST_F(DecorationTest, GivingPulsesThePileAndAnUnknownEffectIdIsSimplyOff) {
    // Placing objects this way involves no landing, so the pulse seen below comes from giving.
    pile->InitializeWithObjects({&MakeBox("Box")});
    EXPECT_TRUE(pile->GetObject());
    EXPECT_TRUE(FlashProbe::played.empty());
    EXPECT_TRUE(Pulses());
}

}  // namespace
}  // namespace stacks_test
