// The purchase pad's display, on a real pad paid by an officer who walks onto it: the ring grows while
// he pays, shrinks back when he leaves an unfinished pad and vanishes on completion; the missing
// amount and the fill follow the notes as they land.
#include "PadTestSupport.h"
#include "game/economy/ResourceCollectorUI.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Image.h"

namespace persistence_test {
namespace {

class ResourceCollectorUITest : public PadWorld {
protected:
    // A pad of the given price (notes fly 0.3 s) with its display: a ring, a fill and a label.
    void Launch(int price, const std::string& display = "", const std::string& saved = "") {
        if (!saved.empty()) WriteFile(SavePath(), saved);
        StartSaveSystem(false, 1.0f, kSubsystems, PayingObjects() + R"(
            {"name": "Pad", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                {"type": "SimpleTrigger", "_triggerType": "GenericInterface",
                 "_genericTypeInfo": {"TypeName": "IValuedObjectSource", "GenericParameterTypeNames": ["Demo_MoneyObject"]}},
                {"type": "Demo_MoneyCollector", "_trigger": {"ref": "Pad", "component": "SimpleTrigger"},
                 "_resource": {"asset": "Money"}, "_neededValue": {"useValue": true, "_value": )" +
                            std::to_string(price) + R"(},
                 "_duration": 0.3, "_rotationDuration": 0.3},
                {"type": "ResourceCollectorSaveHandler", "_databaseKey": "pad_1"},
                {"type": "ResourceCollectorUI", "_fillImage": {"ref": "Pad/Fill"},
                 "_remainingAmountText": {"ref": "Pad/Missing"}, "_collectingScaledObject": {"ref": "Pad/Ring"},
                 "_scaleUpDuration": 0.2, "_scaleDownDuration": 0.2, "_disappearDuration": 0.2)" +
                            display + R"(}],
              "children": [
                {"name": "Ring"},
                {"name": "Fill", "components": [{"type": "Image", "fillAmount": 1}]},
                {"name": "Missing", "components": [{"type": "TextLabel", "text": "?"}]}]}
        )");
        Frames(1);
    }

    float Ring() { return engine.FindObject("Pad")->GetTransform().Find("Ring")->LocalScale().x; }
    float Fill() {
        return engine.FindObject("Pad")
            ->GetTransform()
            .Find("Fill")
            ->GetSceneObject()
            .GetComponent<platform::Image>()
            ->FillAmount();
    }
    std::string Missing() {
        return engine.FindObject("Pad")
            ->GetTransform()
            .Find("Missing")
            ->GetSceneObject()
            .GetComponent<platform::TextLabel>()
            ->Text();
    }
    void StepOn() {
        Officer().GetTransform().SetPosition(platform::Vec3(0, 0, 0));
        Frames(1);
    }
    void StepOff() {
        Officer().GetTransform().SetPosition(platform::Vec3(100, 0, 100));
        Frames(1);
    }
};

TEST_F(ResourceCollectorUITest, TheRingGrowsWhilePayingShrinksBackOnLeavingAndVanishesOnCompletion) {
    Launch(50);
    EXPECT_EQ(Missing(), "50");
    EXPECT_FLOAT_EQ(Fill(), 0);
    EXPECT_FLOAT_EQ(Ring(), 1);

    StepOn();
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Ring(), 1.1f);
    StepOff();
    Seconds(0.3);
    EXPECT_FALSE(Pad().IsCollected());
    EXPECT_FLOAT_EQ(Ring(), 1) << "an unfinished pad shrinks back";
    StepOn();
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Ring(), 1.1f) << "and grows again";

    // Paid in full while standing on it: the completion also ends the collection, whose shrink to 1
    // is skipped, so the ring goes all the way to 0.
    Seconds(3);
    ASSERT_TRUE(Pad().IsCollected());
    EXPECT_FLOAT_EQ(Ring(), 0);
    EXPECT_EQ(Missing(), "0");
    EXPECT_FLOAT_EQ(Fill(), 1);
    StepOff();
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Ring(), 0) << "leaving a completed pad leaves the ring gone";
}

TEST_F(ResourceCollectorUITest, MissingAmountAndFillFollowTheNotesThatLanded) {
    Launch(50);
    std::vector<int> landed;
    Pad().OnValueReceived().Subscribe(&landed, &landed, [&landed](int v) { landed.push_back(v); });
    StepOn();
    int shownAtLanding = -1;
    for (int frame = 0; frame < 240 && !Pad().IsCollected(); ++frame) {
        const size_t before = landed.size();
        Frames(1);
        // Whatever is still flying is not counted yet.
        EXPECT_EQ(Missing(), std::to_string(50 - Pad().CurrentValue()));
        EXPECT_FLOAT_EQ(Fill(), Pad().CurrentValue() / 50.0f);
        if (Pad().PendingValue() > 0 && landed.size() == before) {
            EXPECT_GT(std::stoi(Missing()), 50 - Pad().CurrentValueIncludingPending());
        }
        if (landed.size() > before) shownAtLanding = std::stoi(Missing());
    }
    EXPECT_GE(landed.size(), 3u) << "paid note by note";
    EXPECT_EQ(shownAtLanding, 0);
    EXPECT_EQ(Missing(), "0");
}

TEST_F(ResourceCollectorUITest, AnAnimatedFillTakesItsDuration) {
    Launch(50, R"(, "_fillDuration": 0.5)");
    StepOn();
    while (Pad().CurrentValue() == 0) Frames(1);
    EXPECT_LT(Fill(), Pad().CurrentValue() / 50.0f) << "on its way";
    StepOff();
    Seconds(0.4);  // the notes still flying land
    EXPECT_EQ(Pad().PendingValue(), 0);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(Fill(), Pad().CurrentValue() / 50.0f);
}

TEST_F(ResourceCollectorUITest, APadRestoredAsCompleteShowsNothingMissingAndAFullFill) {
    // The ring keeps its configured scale: no collection starts on a complete pad.
    Launch(50, "", R"({"pad_1": {"collectedAmount": 50, "collectEventInvoked": true}})");
    EXPECT_TRUE(Pad().IsCollected());
    EXPECT_EQ(Missing(), "0");
    EXPECT_FLOAT_EQ(Fill(), 1);
    EXPECT_FLOAT_EQ(Ring(), 1);
}

}  // namespace
}  // namespace persistence_test
