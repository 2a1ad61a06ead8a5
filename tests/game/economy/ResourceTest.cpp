/*
 * Covers a resource's amount through its life: set from the starting value, changed, announced,
 * saved and loaded again, then compared with a price. Assets are loaded in SetUp, but amounts are
 * initialised when the save system starts with ResourceSystem as its subsystem, or by a direct
 * InitializeValue call. Both ways drop existing listeners, so a test that wants to see changes
 * must subscribe afterwards. The price tests need no save system and set the amount directly.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/economy/Price.h"
#include "game/economy/Resource.h"
#include "game/economy/ResourceSystem.h"
#include "game/persistence/GameDatabase.h"
#include "game/persistence/PersistenceTestSupport.h"

namespace persistence_test {
namespace {

constexpr const char* kSubsystems = R"([{"asset": "ResourceSystem"}])";

class ResourceTest : public SaveWorld {
protected:
    void SetUp() override {
        SaveWorld::SetUp();
        LoadAssets(R"({"assets": [
            {"type": "Resource", "name": "Money", "_id": "money", "_displayName": "Money", "_icon": "icon_money",
             "_startingAmount": 10},
            {"type": "Resource", "name": "Experience", "_id": "xp", "_startingAmount": 3},
            {"type": "ResourceSystem", "name": "ResourceSystem", "resources": [{"asset": "Money"}, {"asset": "Experience"}]}
        ]})");
    }
    Resource& Money() { return Asset<Resource>("Money"); }

    // Records every change a resource announces.
    struct Changes {
        std::vector<int> amounts;
        // The callback holds a raw pointer to this record, so the record must stay alive and in
        // place for as long as the resource may announce changes to it.
        void Watch(Resource& r) {
            r.AmountChanged.Subscribe(this, this, [this](int a) { amounts.push_back(a); });
        }
    };
};

TEST_F(ResourceTest, ANewGameStartsAtTheStartingAmountsWithoutEventsAndDropsEarlierListeners) {
    Changes early;
    // Subscribed before the save system starts, to show that starting it both stays silent and
    // removes the listener.
    early.Watch(Money());
    StartSaveSystem(false, 1.0f, kSubsystems);

    EXPECT_EQ(Money().Amount(), 10);
    EXPECT_EQ(Asset<Resource>("Experience").Amount(), 3);
    EXPECT_EQ(Money().Id(), "money");
    EXPECT_EQ(Money().Icon(), "icon_money");
    EXPECT_EQ(Money().DisplayName(), "Money");
    EXPECT_TRUE(early.amounts.empty());
    EXPECT_FALSE(Manager().IsDirty());

    // 12 differs from the starting 10, so a listener still attached would have recorded it.
    Money().SetAmount(12);
    EXPECT_TRUE(early.amounts.empty()) << "listeners from before the download are dropped";
    EXPECT_EQ(Asset<ResourceSystem>("ResourceSystem").Resources().size(), 2u);
}

TEST_F(ResourceTest, OnlyARealChangeIsAnnouncedAndMarksTheSaveDirty) {
    StartSaveSystem(false, 1.0f, kSubsystems);
    Changes changes;
    // Must follow StartSaveSystem, which would otherwise drop this listener.
    changes.Watch(Money());

    // The amount is already 10, so setting it again is no change: no event and nothing to save.
    Money().SetAmount(10);
    EXPECT_TRUE(changes.amounts.empty());
    EXPECT_FALSE(Manager().IsDirty());

    Money().SetAmount(15);
    EXPECT_EQ(changes.amounts, (std::vector<int>{15}));
    EXPECT_TRUE(Manager().IsDirty());
}

// The amount itself takes any int; but no play leaves one below 0 (spending checks first, earning
// saturates), so a saved one is an edited save, and loads as 0.
TEST_F(ResourceTest, NegativeAmountsAreStoredAndSavedAsTheyAreButLoadAsZero) {
    StartSaveSystem(false, 1.0f, kSubsystems);
    // 10 - 25 gives -15, which SetAmount stores without clamping.
    Money().SetAmount(Money().Amount() - 25);
    EXPECT_EQ(Money().Amount(), -15);
    SaveManager::ForceSave();
    EXPECT_EQ(ReadSave()["gameData"]["resourceData"]["resources"]["money"], -15);

    // The clamp belongs to loading: the file holds -15, and the relaunched game reads it as 0 and
    // reports it once.
    Relaunch(false, 1.0f, kSubsystems);
    EXPECT_EQ(Money().Amount(), 0);
    EXPECT_EQ(log.Errors("The saved amount of resource 'money' is out of range (-15); it is clamped to 0"),
              1);
}

TEST_F(ResourceTest, TwoResourcesWithOneIdAreADataErrorNamingBoth) {
    // They would share one saved amount, each overwriting the other's.
    std::filesystem::path file = assetsDir / "twin.json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadFiles reads it.
    std::ofstream(file) << R"({"assets": [{"type": "Resource", "name": "OldMoney", "_id": "money"}]})";
    std::vector<platform::DataError> errors;
    EXPECT_FALSE(platform::AssetDatabase::Instance().LoadFiles({file}, errors));
    ASSERT_EQ(errors.size(), 1u);
    // The error is filed under the asset being loaded, while its message names the one that
    // already holds the id.
    EXPECT_EQ(errors[0].object, "OldMoney");
    EXPECT_EQ(errors[0].field, "_id");
    EXPECT_NE(errors[0].message.find("'money' is also the _id of asset 'Money'"), std::string::npos)
        << errors[0].ToString();
}

TEST_F(ResourceTest, InitializeValueIsSilentAndDropsEveryListener) {
    Changes changes;
    changes.Watch(Money());
    Money().InitializeValue(50);
    EXPECT_EQ(Money().Amount(), 50);
    // Without an argument the amount returns to the asset's starting value, 10, not to the 50 set
    // before.
    Money().InitializeValue();
    EXPECT_EQ(Money().Amount(), 10);
    // A real change from 10 to 11, so the empty record below proves the listener is gone and not
    // just that nothing happened.
    Money().SetAmount(11);
    EXPECT_TRUE(changes.amounts.empty());
    EXPECT_FALSE(Money().AmountChanged.HasSubscribers());
}

struct AffordCase {
    int amount;
    bool withResource;
    int price;
    bool affordable;
};

class PriceTest : public ResourceTest, public ::testing::WithParamInterface<AffordCase> {};

TEST_P(PriceTest, CanAffordWhenTheResourceHoldsAtLeastThePrice) {
    const AffordCase& c = GetParam();
    Money().InitializeValue(c.amount);
    // Without a resource the price points nowhere; the amount set on Money above must then have no
    // influence.
    Price price(c.withResource ? &Money() : nullptr, c.price);
    EXPECT_EQ(price.CanAfford(), c.affordable);
    EXPECT_EQ(price.Amount(), c.price);
}

// The comparison is amount >= price, also at the edges: 0 affords a price of 0, but -1 does not.
// The last case has 100 in Money and a price of 1, yet is unaffordable because the price has no
// resource.
INSTANTIATE_TEST_SUITE_P(Amounts, PriceTest,
                         ::testing::Values(AffordCase{10, true, 10, true}, AffordCase{10, true, 9, true},
                                           AffordCase{10, true, 11, false}, AffordCase{-1, true, 0, false},
                                           AffordCase{0, true, 0, true}, AffordCase{100, false, 1, false}));

}  // namespace
}  // namespace persistence_test
