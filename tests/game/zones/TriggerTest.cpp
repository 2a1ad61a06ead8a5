// Trigger volumes fed by real contacts: which objects count, the order of the two channels, the
// first-enter and last-exit of a counter, layer triggers and the multi-layer holder.
#include "ZonesTestSupport.h"
#include "game/economy/Demo_MoneyPayment.h"
#include "game/zones/LayerTrigger.h"
#include "game/zones/MultiLayerTriggerHolder.h"
#include "game/zones/ObjectActivator.h"

namespace zones_test {
namespace {

// These tests put trigger volumes in the world, move walkers through them and compare the ordered
// log of reports with the expected one. The small types declared first exist to be found by the
// filters, by component or by interface, once SetUp has registered them under the names the
// filters use. Most tests follow one order: configure the volume while it is inactive, activate
// it, attach the log, run a frame, then move the walkers. The log is filled during the frames that
// Put and Leave run, so it can be checked right after them. The holder test instead looks at the
// copies made on activation and needs no contact.
class ICarrier {
public:
    virtual ~ICarrier() = default;
};
// Has the interface as a second base, so the interface filter can match it although it is
// registered as a component of its own.
class Carrier final : public platform::Behaviour, public ICarrier {};
class Badge final : public platform::Behaviour {};

class TriggerTest : public ZonesWorld {
protected:
    // The base registers the game's types first; these names are then added for the filters that
    // look a type up by its text.
    void SetUp() override {
        ZonesWorld::SetUp();
        auto& r = platform::TypeRegistry::Instance();
        r.Abstract<ICarrier>("ZonesTest_ICarrier");
        r.Component<Carrier>("ZonesTest_Carrier");
        r.Component<Badge>("ZonesTest_Badge");
    }
};

// One row of the filter table. The type decides which of the other fields matters: the text for
// component, interface and tag, the generic description for the generic kinds, the mask for
// layers.
struct FilterCase {
    const char* name;
    SimpleTrigger::TriggerType type;
    const char* stringValue;
    GenericTypeInfo generic;
    // One bit per layer: 1 is layer 0 alone, 1u << 9 is layer 9 alone.
    uint32_t layerMask;
};

TEST_F(TriggerTest, OnlyObjectsThatPassTheFilterAreReportedOnEitherChannel) {
    using Type = SimpleTrigger::TriggerType;
    const FilterCase cases[] = {
        {"component by name", Type::Component, "ZonesTest_Badge", {}, 1},
        {"interface by name", Type::Interface, "ZonesTest_ICarrier", {}, 1},
        {"generic interface", Type::GenericInterface, "", {"IValuedObjectSource", {"Demo_MoneyObject"}}, 1},
        {"generic component", Type::GenericComponent, "", {"ResourceSourceBase", {"Demo_MoneyObject"}}, 1},
        {"layer", Type::Layer, "", {}, 1u << 9},
        {"tag", Type::Tag, "Player", {}, 1},
    };
    float x = 0;
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Volumes of earlier cases stay in the world, so each new one stands 10 units further on.
        // The boxes are 2 wide and the last is at x = 60, clear of the others and of the place
        // where walkers wait.
        x += 10;
        platform::SceneObject& volume = Volume(std::string("Pad ") + c.name, Vec3(x, 0, 0));
        // The filter is fixed at creation, so it is set while the object is still inactive.
        volume.SetActive(false);
        auto& trigger = volume.AddComponent<SimpleTrigger>();
        trigger.SetTriggerType(c.type);
        trigger.SetStringValue(c.stringValue);
        trigger.SetGenericTypeInfo(c.generic);
        trigger.SetLayerMask(c.layerMask);
        volume.SetActive(true);
        TriggerLog log;
        log.Watch(trigger);

        // One walker satisfies every case at once, with both components, the money source and the
        // tag. Only the layer has to change, to 9 for the layer case, since the other cases leave
        // the mask at layer 0.
        platform::SceneObject& fits = Walker("Fits", c.type == Type::Layer ? 9 : 0);
        fits.AddComponent<Badge>();
        fits.AddComponent<Carrier>();
        fits.AddComponent<Demo_MoneySource>();
        fits.SetTag("Player");
        // Layer 3 is in neither mask used by the table, and this walker gets no tag, so no case
        // has a reason to let it in.
        platform::SceneObject& other = Walker("Other", 3);
        other.AddComponent<ObjectActivator>();  // any other component does not count

        Frames(1);
        Put(other, Vec3(x, 0, 0));
        Leave(other);
        EXPECT_TRUE(log.events.empty());
        Put(fits, Vec3(x, 0, 0));
        Leave(fits);
        // For one contact the scene event comes before the code event, on the way in and on the
        // way out.
        EXPECT_EQ(log.events, (std::vector<std::string>{"scene enter Fits", "enter Fits", "scene exit Fits",
                                                        "exit Fits"}));
        // Both are outside the volume by now, so removing them adds no exit, and the next case can
        // use the same names again.
        engine.DestroyImmediate(fits);
        engine.DestroyImmediate(other);
    }
}

TEST_F(TriggerTest, WithoutSceneEventsOnlyTheCodeEventsAreRaised) {
    platform::SceneObject& volume = Volume("Pad", Vec3(0));
    volume.SetActive(false);
    auto& trigger = volume.AddComponent<SimpleTrigger>();
    trigger.SetTriggerType(SimpleTrigger::TriggerType::Layer);
    trigger.SetUseSceneEvents(false);
    volume.SetActive(true);
    TriggerLog log;
    // The log listens on both channels, so a scene event that was still raised would appear in it.
    log.Watch(trigger);
    platform::SceneObject& officer = Walker("Officer");
    Frames(1);
    Put(officer, Vec3(0.5f, 0, 0));
    Leave(officer);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Officer", "exit Officer"}));
}

TEST_F(TriggerTest, AnUnknownFilterTypeLetsNothingThrough) {
    // Capturing begins before the trigger is set up, so the error is caught whether it is logged
    // on activation or at the contact.
    testing_support::LogCapture capture;
    platform::SceneObject& volume = Volume("Pad", Vec3(0));
    volume.SetActive(false);
    auto& trigger = volume.AddComponent<SimpleTrigger>();
    trigger.SetTriggerType(SimpleTrigger::TriggerType::Component);
    trigger.SetStringValue("NoSuchComponent");
    volume.SetActive(true);
    TriggerLog log;
    log.Watch(trigger);
    platform::SceneObject& officer = Walker("Officer");
    Frames(1);
    Put(officer, Vec3(0));
    EXPECT_TRUE(log.events.empty());
    // One error in total across activation and a contact: the unknown name is not reported again
    // when an object enters.
    EXPECT_EQ(capture.Errors("NoSuchComponent"), 1);
}

TEST_F(TriggerTest, ACounterReportsTheFirstEnterAndTheLastExitOnce) {
    platform::SceneObject& volume = Volume("Door", Vec3(0), Vec3(4, 2, 4));
    volume.SetActive(false);
    auto& counter = volume.AddComponent<TriggerCounter>();
    counter.SetTriggerType(SimpleTrigger::TriggerType::Layer);
    volume.SetActive(true);
    std::vector<std::string> seen;
    // The count is read inside the callback, which shows that listeners run before it is updated:
    // the first enter still sees 0 and the last exit still sees 1.
    counter.OnFirstEnter.AddListener(&seen, &seen, [&](platform::SceneObject* o) {
        seen.push_back("first " + o->Name() + " at count " + std::to_string(counter.Count()));
    });
    counter.OnLastExit.AddListener(&seen, &seen, [&](platform::SceneObject* o) {
        seen.push_back("last " + o->Name() + " at count " + std::to_string(counter.Count()));
    });
    platform::SceneObject& a = Walker("A");
    platform::SceneObject& b = Walker("B");
    Frames(1);
    Put(a, Vec3(-1, 0, 0));
    Put(b, Vec3(1, 0, 0));
    EXPECT_EQ(counter.Count(), 2);
    Leave(a);
    EXPECT_EQ(counter.Count(), 1);
    Leave(b);
    EXPECT_EQ(counter.Count(), 0);
    // A raises the count from 0 to 1 and is reported, B makes it 2 in silence. A leaving makes it
    // 1, again in silence, and B is reported as the last one out.
    EXPECT_EQ(seen, (std::vector<std::string>{"first A at count 0", "last B at count 1"}));
}

TEST_F(TriggerTest, ALayerTriggerReportsTheLayersOfItsMask) {
    platform::SceneObject& volume = Volume("Zone", Vec3(0));
    auto& trigger = volume.AddComponent<LayerTrigger>();
    trigger.SetLayerMask(1u << 4);
    TriggerLog log;
    trigger.OnEnter().Subscribe(&log, &log, [&](platform::SceneObject* o) { log.Add("enter", o); });
    trigger.OnExit().Subscribe(&log, &log, [&](platform::SceneObject* o) { log.Add("exit", o); });
    platform::SceneObject& onFour = Walker("OnFour", 4);
    platform::SceneObject& onZero = Walker("OnZero", 0);
    Frames(1);
    // The walker on layer 0 enters first and leaves last, so if it counted, its lines would
    // enclose the two expected ones.
    Put(onZero, Vec3(0));
    Put(onFour, Vec3(0.5f, 0, 0));
    Leave(onFour);
    Leave(onZero);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter OnFour", "exit OnFour"}));
}

TEST_F(TriggerTest, AHolderMakesOneCopyPerSelectedLayerAndFindsItselfFromACopy) {
    testing_support::LogCapture capture;
    // The template: an inactive trigger box.
    platform::SceneObject& templ = Volume("LayerTrigger", Vec3(0));
    templ.AddComponent<LayerTrigger>().SetLayerMask(platform::LayerMask::kEverything);
    templ.SetActive(false);
    platform::SceneObject& holderObject = Make("Holder");
    // The holder needs its mask and template before it becomes active, because the copies are made
    // on activation; the checks below find them without a frame having run.
    holderObject.SetActive(false);
    auto& holder = holderObject.AddComponent<MultiLayerTriggerHolder>();
    // Bits 3 and 8 ask for two copies, each stored under its layer number and placed on that
    // layer.
    holder.Configure((1u << 3) | (1u << 8), &templ);
    holderObject.SetActive(true);

    ASSERT_EQ(holder.LayerTriggerObjects().size(), 2u);
    EXPECT_EQ(holder.LayerTriggerObjects().at(3)->Layer(), 3);
    EXPECT_EQ(holder.LayerTriggerObjects().at(8)->Layer(), 8);
    EXPECT_EQ(holder.LayerTriggersParent()->Name(), "LayerTriggersHolder");
    std::vector<std::string> layersLogged;
    // Other messages may be captured too, so only lines naming the holder are kept: one per layer,
    // the lower layer first.
    for (const std::string& line : capture.Texts())
        if (line.find("Holder") != std::string::npos) layersLogged.push_back(line);
    ASSERT_EQ(layersLogged.size(), 2u);
    EXPECT_NE(layersLogged[0].find("3"), std::string::npos);
    EXPECT_NE(layersLogged[1].find("8"), std::string::npos);

    // The template is inactive, so the copy is switched on before the lookup, which starts from
    // its collider, the part a contact involves.
    platform::SceneObject& copy = *holder.LayerTriggerObjects().at(8).Get();
    copy.SetActive(true);
    EXPECT_EQ(MultiLayerTriggerHolder::GetComponentInParent<MultiLayerTriggerHolder>(
                  *copy.GetComponent<platform::Collider>()),
              &holder);
    // Off is checked on the copy for layer 8 and on again on the copy for layer 3, so both copies
    // are covered.
    holder.EnableTriggers(false);
    EXPECT_FALSE(copy.ActiveSelf());
    holder.EnableTriggers(true);
    EXPECT_TRUE(holder.LayerTriggerObjects().at(3)->ActiveSelf());
}

}  // namespace
}  // namespace zones_test
