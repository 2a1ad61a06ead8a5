/*
 * Runs the stat upgrade menu in a small scene built from JSON and checks what a player would see
 * and press. The scene text holds an inactive row template and a menu; the first frame after the
 * start makes one copy of the template per stat, and the tests read the copies back through the
 * Row helper by child path. Control goes from a button click to the row's Upgrade and on to the
 * stat's agent, and the result returns as changed texts, visibility and button state. Money, gems
 * and stats come from the shared world, so a test that needs a saved state writes it before
 * starting. The last test needs no scene and checks the text formatting alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progression/ProgressionTestSupport.h"
#include "game/progression/UI_StatUpgradeItem.h"
#include "game/progression/UI_StatUpgradeMenu.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace progression_test {
namespace {

// A row's objects and its component's references to them, under `root` (the path of the row object).
std::string RowObject(const std::string& name, const std::string& root, bool images) {
    // Both icon objects share this piece of JSON. Without images they are still created, only with
    // an empty component list, so the child paths stay the same in both forms.
    const std::string image = images ? R"("components": [{"type": "Image"}])" : R"("components": [])";
    // References are written as full paths from the scene's top, which is why the caller passes
    // `root` apart from the name: the row "Row" under "Templates" needs "Templates/Row", and its
    // label is then "Templates/Row/Label". A wrong root would leave the references pointing at
    // objects that are not there.
    return R"({"name": ")" + name + R"(", "components": [{"type": "UI_StatUpgradeItem",
          "_iconImage": )" +
           (images ? R"({"ref": ")" + root + R"(/Icon"})" : std::string("null")) + R"(,
          "_upgradeLabelText": {"ref": ")" +
           root + R"(/Label"}, "_upgradeInfoText": {"ref": ")" + root + R"(/Info"},
          "_upgradeNameText": {"ref": ")" +
           root + R"(/Name"}, "_upgradeObject": {"ref": ")" + root + R"(/UpgradePart"},
          "_resourceIconImage": )" +
           (images ? R"({"ref": ")" + root + R"(/UpgradePart/PriceIcon"})" : std::string("null")) + R"(,
          "_resourceCostText": {"ref": ")" +
           root + R"(/UpgradePart/Cost"}, "_upgradeButton": {"ref": ")" + root + R"(/Button"},
          "_maxObject": {"ref": ")" +
           root + R"(/Max"}}],
       "children": [
         {"name": "Icon", )" +
           image + R"(},
         {"name": "Label", "components": [{"type": "Text"}]},
         {"name": "Info", "components": [{"type": "Text"}]},
         {"name": "Name", "components": [{"type": "Text"}]},
         {"name": "UpgradePart", "children": [
           {"name": "PriceIcon", )" +
           image + R"(},
           {"name": "Cost", "components": [{"type": "Text"}]}]},
         {"name": "Button", "components": [{"type": "Button",
           "onClick": [{"target": {"ref": ")" +
           root + R"(", "component": "UI_StatUpgradeItem"}, "operation": "Upgrade"}]}]},
         {"name": "Max", "active": false, "components": [{"type": "Text", "text": "MAX"}]}]})";
}

// The menu with its row template, kept under an inactive holder the way a scene keeps templates; the
// template's button calls the row's Upgrade. Copies of the template carry no images (their fields
// would not copy), so the icons are checked on a row of their own.
const std::string kMenu = R"({"name": "Templates", "active": false, "children": [)" +
                          RowObject("Row", "Templates/Row", false) + R"(]},
    {"name": "Menu", "components": [{"type": "UI_StatUpgradeMenu", "_upgradeSystem": {"asset": "StatUpgradeSystem"},
        "_item": {"ref": "Templates/Row", "component": "UI_StatUpgradeItem"}, "_itemsParent": {"ref": "Menu/Rows"}}],
     "children": [{"name": "Rows"}]})";

// Adds the menu scene and a reader for its rows to the shared progression world. Nothing is
// started in a set-up step, so each test can still write a save or choose another scene first.
class StatUpgradeMenuTest : public ProgressionWorld {
protected:
    // Must run before Rows(): until the frame has passed, the rows parent has no copies under it.
    void StartWithMenu() {
        Start(kMenu);
        Frames(1);  // the menu's start hook builds the rows
    }

    // One row as the player sees it.
    struct Row {
        // Not owned: the scene holds the object, so a Row is valid only as long as that scene.
        // After a restart the rows have to be fetched again.
        platform::SceneObject* object;
        // The path is relative to the row, with slashes for deeper objects, as in
        // "UpgradePart/Cost". Inactive objects must be found too, since the tests look up "Max"
        // and "Button" while they are hidden.
        platform::SceneObject& Child(const char* path) const {
            platform::Transform* t = object->GetTransform().Find(path);
            EXPECT_NE(t, nullptr) << path;
            return t->GetSceneObject();
        }
        std::string Text(const char* path) const {
            return Child(path).GetComponent<platform::TextLabel>()->Text();
        }
        std::string Sprite(const char* path) const {
            return Child(path).GetComponent<platform::Image>()->Sprite();
        }
        // Takes the parents into account: once "UpgradePart" is switched off, its "Cost" counts as
        // not shown even if its own flag is still on. Use ActiveSelf on the child to test its own
        // flag.
        bool Shown(const char* path) const { return Child(path).ActiveInHierarchy(); }
        platform::Button& Button() const { return *Child("Button").GetComponent<platform::Button>(); }
        // Tells only whether the button can be pressed. A button may be visible and still not
        // enabled, so visibility needs Shown.
        bool Enabled() const { return Button().IsInteractable(); }
    };
    // Reads the children of "Menu/Rows" anew on each call, in their order in the scene. The tests
    // rely on that order matching the stats: index 0 is the car capacity, index 1 the speed.
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        platform::Transform* parent = engine.FindObject("Menu")->GetTransform().Find("Rows");
        for (platform::Transform* child : parent->Children()) rows.push_back(Row{&child->GetSceneObject()});
        return rows;
    }
};

TEST_F(StatUpgradeMenuTest, ARowPerStatShowsItsStepTheNextChangeAndThePrice) {
    StartWithMenu();
    // Set after the rows exist, so the button state below reflects a change the row had to follow,
    // one short of the price of 100.
    Money().SetAmount(99);
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);

    const Row& capacity = rows[0];
    EXPECT_EQ(capacity.Text("Label"), "Car capacity");
    EXPECT_EQ(capacity.Text("Name"), "Level 1");
    EXPECT_EQ(capacity.Text("Info"), "Increase from 2 to 3");
    EXPECT_EQ(capacity.Text("UpgradePart/Cost"), "100");
    EXPECT_FALSE(capacity.Enabled()) << "99 money does not buy a step of 100";

    const Row& speed = rows[1];
    EXPECT_EQ(speed.Text("Label"), "Speed");
    // A whole number is shown without decimals and a fraction keeps its digits: the values 4.0 and
    // 5.5 read as "4" and "5.5".
    EXPECT_EQ(speed.Text("Info"), "Increase from 4 to 5.5");
    EXPECT_EQ(speed.Text("UpgradePart/Cost"), "10");
}

TEST_F(StatUpgradeMenuTest, ARowShowsTheStatsIconAndThePriceResourcesIconUntilTheLastStep) {
    // The row stands at the top of the scene, so its root path is just its name. There is no menu
    // here, and the test itself has to hand the row an agent through Initialize.
    Start(RowObject("Row", "Row", true));
    auto* item = engine.FindObject("Row")->GetComponent<UI_StatUpgradeItem>();
    const Row row{engine.FindObject("Row")};
    // Exactly the price of the speed step, so the row is affordable from the moment it is
    // initialized.
    Gems().SetAmount(10);
    item->Initialize(Speed().GetUpgradeAgent());
    EXPECT_EQ(row.Sprite("Icon"), "icon_speed");
    EXPECT_EQ(row.Sprite("UpgradePart/PriceIcon"), "icon_gem");
    EXPECT_TRUE(row.Enabled());

    // Goes past the button and calls the row directly. The 10 gems are spent and the speed reaches
    // 5.5, its last step, so the price has nothing left to show.
    item->Upgrade();
    EXPECT_EQ(Gems().Amount(), 0);
    EXPECT_EQ(row.Text("Info"), "Maxed 5.5");
    // ActiveSelf is used on purpose: it proves that the icon and the cost are switched off
    // themselves, where Shown would also be false merely because their parent is hidden.
    EXPECT_FALSE(row.Child("UpgradePart/PriceIcon").ActiveSelf());
    EXPECT_FALSE(row.Child("UpgradePart/Cost").ActiveSelf());
    EXPECT_EQ(row.Sprite("Icon"), "icon_speed");

    // Moved to another stat, the row follows that one only.
    item->Initialize(Capacity().GetUpgradeAgent());
    EXPECT_EQ(row.Text("Info"), "Increase from 2 to 3");
    EXPECT_TRUE(row.Child("UpgradePart/PriceIcon").ActiveSelf());
    EXPECT_EQ(row.Sprite("UpgradePart/PriceIcon"), "icon_money");
    // The row was initialized while the money was short of 100, so the button can turn on only if
    // the row now listens to the capacity agent.
    Money().SetAmount(100);
    EXPECT_TRUE(row.Enabled());
}

TEST_F(StatUpgradeMenuTest, TheButtonFollowsAffordabilityAndBuysTheNextStepUntilTheLast) {
    StartWithMenu();
    Money().SetAmount(99);
    // The same Row is kept for the whole test, which also shows that a purchase updates the row in
    // place and does not replace it.
    const Row capacity = Rows()[0];
    auto agent = Capacity().GetUpgradeAgent();
    std::vector<bool> affordability;
    // Subscribed after the money was set to 99, so the list starts empty and its first entry is
    // the crossing to 100.
    agent->OnAffordabilityChanged.Subscribe(this, this, [&](bool can) { affordability.push_back(can); });

    Money().SetAmount(100);
    EXPECT_TRUE(capacity.Enabled());
    // Already affordable at 100, so going to 180 is no change of state and must not raise a second
    // event. The amount also leaves 180 - 100 = 80 after the purchase, short of the next price.
    Money().SetAmount(180);
    EXPECT_EQ(affordability, (std::vector<bool>{true})) << "one event when the step turns affordable";

    capacity.Button().Click();
    EXPECT_EQ(Money().Amount(), 80);
    EXPECT_FLOAT_EQ(Capacity().Stat()->Value(), 3.0f);
    EXPECT_EQ(capacity.Text("Name"), "Level 2");
    EXPECT_EQ(capacity.Text("Info"), "Increase from 3 to 5");
    EXPECT_EQ(capacity.Text("UpgradePart/Cost"), "250");
    EXPECT_FALSE(capacity.Enabled()) << "80 money does not buy the step of 250";
    EXPECT_TRUE(capacity.Shown("Button")) << "shown, not pressable: the overlay greys it";
    EXPECT_FALSE(capacity.Shown("Max"));

    // A disabled button is not pressed: the tap buys nothing.
    capacity.Button().Click();
    EXPECT_EQ(Capacity().CurrentUpgradeIndex(), 1);

    Money().SetAmount(250);
    EXPECT_TRUE(capacity.Enabled());
    capacity.Button().Click();
    EXPECT_EQ(Money().Amount(), 0);
    EXPECT_EQ(capacity.Text("Name"), "Level 3");
    EXPECT_EQ(capacity.Text("Info"), "Maxed 5");
    // The whole price part goes away at the last step; the "Max" object takes the place of the
    // button.
    EXPECT_FALSE(capacity.Shown("UpgradePart"));
    EXPECT_FALSE(capacity.Shown("UpgradePart/PriceIcon"));
    EXPECT_FALSE(capacity.Shown("UpgradePart/Cost"));
    EXPECT_FALSE(capacity.Enabled());
    EXPECT_FALSE(capacity.Shown("Button")) << "nothing left to buy: no button";
    EXPECT_TRUE(capacity.Shown("Max"));

    // At the last step the agent no longer follows the money.
    const size_t events = affordability.size();
    Money().SetAmount(100000);
    EXPECT_FALSE(capacity.Enabled());
    EXPECT_EQ(affordability.size(), events);
}

TEST_F(StatUpgradeMenuTest, ARowOfAStatAlreadyMaxedShowsTheMaxedText) {
    // Written before the start, when the save is read. Index 2 is the last of the three capacity
    // steps and index 1 the last of the two speed steps, so both rows begin with nothing to buy.
    WriteSavedSteps(R"({"car_capacity": 2, "officer_speed": 1})");
    StartWithMenu();
    // Plenty of gems rules out a missing price as the reason why the speed button is disabled.
    Gems().SetAmount(1000);
    for (const Row& row : Rows()) {
        EXPECT_FALSE(row.Enabled());
        EXPECT_FALSE(row.Shown("UpgradePart"));
        EXPECT_FALSE(row.Shown("Button"));
        EXPECT_TRUE(row.Shown("Max"));
    }
    EXPECT_EQ(Rows()[0].Text("Info"), "Maxed 5");
    EXPECT_EQ(Rows()[1].Text("Info"), "Maxed 5.5");
    EXPECT_EQ(Rows()[1].Text("Name"), "Run");
}

TEST_F(StatUpgradeMenuTest, AfterARestartBeforeAnySaveTheNewMenuStillFollowsTheMoney) {
    // Nothing is saved yet, so the stats have no entry when the game starts again; the resources drop
    // their listeners on that start, and an agent kept from the first menu would stop following them.
    StartWithMenu();
    // The scene is built again from the same JSON, and the rows again need a frame. Rows from
    // before this call must not be used after it.
    Restart(kMenu);
    Frames(1);
    ASSERT_EQ(Rows().size(), 2u);
    const Row capacity = Rows()[0];
    EXPECT_FALSE(capacity.Enabled());
    // The heart of the test: the new row must hear a change made after the restart. Reading the
    // right amount once at creation would pass the check above but not this one.
    Money().SetAmount(100);
    EXPECT_TRUE(capacity.Enabled());
}

TEST(StatUpgradeItemText, FormatsFillPlaceholdersAndNumbersReadAsWritten) {
    EXPECT_EQ(UI_StatUpgradeItem::FormatText("Increase from {0} to {1}", "2", "3"), "Increase from 2 to 3");
    // Placeholders go by index, not by order: with "a" and "b", {1}/{0} gives "b/a". Doubled
    // braces give single literal ones, and an index without an argument, here {2}, stays in the
    // text unchanged.
    EXPECT_EQ(UI_StatUpgradeItem::FormatText("{1}/{0} {{0}} {2}", "a", "b"), "b/a {0} {2}");
    // Numbers use the shortest digits that read back as the same float, so 0.1f is not
    // "0.100000001". Very large and very small values switch to an exponent with a capital E, a
    // sign and at least two digits: 1e-7 becomes "1E-07", while 0.0001 and 1234567 stay plain.
    const std::pair<float, const char*> numbers[] = {
        {2.0f, "2"},         {1.5f, "1.5"},         {0.1f, "0.1"},
        {-3.25f, "-3.25"},   {100000.0f, "100000"}, {1234567.0f, "1234567"},
        {0.0001f, "0.0001"}, {1e20f, "1E+20"},      {1e-7f, "1E-07"},
    };
    for (auto [value, text] : numbers) EXPECT_EQ(UI_StatUpgradeItem::FormatNumber(value), text) << value;
}

}  // namespace
}  // namespace progression_test
