// The assistants' registry: places are listed while enabled, found at random, and a kind with no
// place gives nothing.
#include <set>

#include "StationTestSupport.h"
#include "game/station/AssistantManager.h"
#include "game/station/ExchangeTable.h"
#include "platform/math/Random.h"

namespace station_test {
namespace {

// Adds nothing to StationWorld; it only gives these tests their own suite name.
class AssistantManagerTest : public StationWorld {};

// An exchange table with the stacks and the work point it needs, and nothing to work on.
std::string Table(const std::string& name) {
    // Both stacks sit on the table's own object, so a reference needs the component type and, for
    // the second stack, "index": 1. Swapping or inserting stacks would change what the references
    // reach. The result is one JSON object without a trailing comma; callers add the separators.
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "ShieldObjectStack"}, {"type": "ShieldObjectStack"},
        {"type": "ExchangeTable", "_brokenShields": {"ref": ")" +
           name + R"(", "component": "ShieldObjectStack"},
         "_restoredShields": {"ref": ")" +
           name + R"(", "component": "ShieldObjectStack", "index": 1}, "_clothesChangePoint": {"ref": ")" +
           name + R"("}}]})";
}

TEST_F(AssistantManagerTest, EnabledPlacesAreListedAndADisabledOneReturnsAtTheEnd) {
    BuildScene(R"(
        )" + Table("TableA") +
               "," + Table("TableB") + R"(,
        {"name": "Pick", "components": [{"type": "PickTable"}]},
        {"name": "Later", "active": false, "components": [{"type": "GiveTable"}]})");
    Frames(1);
    AssistantManager* manager = AssistantManager::Instance();
    ASSERT_TRUE(manager);
    auto* a = On<ExchangeTable>("TableA");
    auto* b = On<ExchangeTable>("TableB");
    // Reads the manager's list afresh on each call, so the same lambda shows the order after every
    // change.
    auto names = [&] {
        std::vector<std::string> n;
        for (const auto& t : manager->ExchangeTables()) n.push_back(t->GetSceneObject().Name());
        return n;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"TableA", "TableB"}));
    EXPECT_EQ(manager->FindPickTable(), On<PickTable>("Pick"));
    EXPECT_EQ(manager->FindGiveTable(), nullptr) << "a place switched off is not a destination";

    // Disabling removes the entry and enabling appends it: A, B becomes B, then B, A. The old
    // position is not restored.
    a->GetSceneObject().SetActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"TableB"}));
    // The pick is random, so one draw could miss a stale TableA by luck; twenty draws in a row
    // make that very unlikely.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(manager->FindExchangeTable(), b);
    a->GetSceneObject().SetActive(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"TableB", "TableA"}));

    Object("Later").SetActive(true);
    EXPECT_EQ(manager->FindGiveTable(), On<GiveTable>("Later")) << "bought later, found from then on";
    Object("Pick").SetActive(false);
    Object("TableA").SetActive(false);
    Object("TableB").SetActive(false);
    EXPECT_EQ(manager->FindPickTable(), nullptr);
    EXPECT_EQ(manager->FindExchangeTable(), nullptr);
}

TEST_F(AssistantManagerTest, FindingAmongTwoTablesPicksEitherIndependentlyOfTheLastPick) {
    BuildScene(R"(
        )" + Table("TableA") +
               "," + Table("TableB") + R"()");
    Frames(1);
    // A fixed seed makes the draws, and so the counts checked below, repeatable.
    platform::Random::InitState(1234);
    AssistantManager* manager = AssistantManager::Instance();
    // Every pair (previous pick, next pick) shows up: the choice does not follow the last one.
    std::set<std::pair<ExchangeTable*, ExchangeTable*>> transitions;
    // The first draw only supplies the left half of the first pair and is not counted in
    // firstCount.
    ExchangeTable* previous = manager->FindExchangeTable();
    int firstCount = 0;
    const int draws = 400;
    for (int i = 0; i < draws; ++i) {
        ExchangeTable* next = manager->FindExchangeTable();
        ASSERT_TRUE(next);
        firstCount += next == On<ExchangeTable>("TableA");
        transitions.insert({previous, next});
        previous = next;
    }
    // Two tables give 2 x 2 ordered pairs: AA, AB, BA, BB. A picker that alternated would produce
    // only AB and BA, and one that never changed only one pair.
    EXPECT_EQ(transitions.size(), 4u);
    // An even choice gives about 200 of the 400 draws to TableA; the test accepts 101 to 299, wide
    // enough for chance but not for a strong bias.
    EXPECT_GT(firstCount, draws / 4);
    EXPECT_LT(firstCount, draws * 3 / 4);
}

TEST_F(AssistantManagerTest, RegisteringTwiceListsTwiceAndUnregisteringRemovesOneOccurrence) {
    BuildScene(R"({"name": "Give", "components": [{"type": "GiveTable"}]})");
    Frames(1);
    AssistantManager* manager = AssistantManager::Instance();
    auto* give = On<GiveTable>("Give");
    // The enabled table is already listed from the scene load, so this second registration makes
    // two entries for one pointer. Unregistering then takes out one of them, and the table can
    // still be found.
    manager->RegisterGiveTable(give);
    EXPECT_EQ(manager->GiveTables().size(), 2u);
    manager->UnregisterGiveTable(give);
    ASSERT_EQ(manager->GiveTables().size(), 1u);
    EXPECT_EQ(manager->FindGiveTable(), give);
}

}  // namespace
}  // namespace station_test
