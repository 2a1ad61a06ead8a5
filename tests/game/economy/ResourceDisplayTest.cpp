/*
 * Checks how a resource amount becomes text and how a counter keeps that text current. The
 * formatter tests call NumberFormatter::Format directly; its decimal separator depends on the
 * process environment, so they pin LC_ALL through ScopedEnv. The display tests build a scene whose
 * counter refers to an image and a text, change the Money resource and read the outcome back from
 * those two components. The last test also steps simulated time, to tell a restarted punch from
 * one that merely runs on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "game/economy/NumberFormatter.h"
#include "game/economy/Resource.h"
#include "game/economy/UI_ResourceDisplay.h"
#include "game/persistence/PersistenceTestSupport.h"
#include "platform/render/PresentationTypes.h"
#include "platform/services/DeviceCulture.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

namespace persistence_test {
namespace {

// Sets an environment variable for the test's lifetime and reads the device's culture afresh.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value.c_str(), 1);
        platform::ReloadDeviceCulture();
    }
    // Nested instances unwind in reverse order, so an inner LC_ALL is put back while the outer
    // LOCPATH still holds. The culture is read again last, once the variable has its old state.
    ~ScopedEnv() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
        platform::ReloadDeviceCulture();
    }

private:
    // Kept as a bare pointer, so the name must outlive the object; the tests pass string literals.
    const char* _name;
    // Empty means the variable was not set at all, which is restored by unsetting it; a variable
    // set to an empty string is restored as such.
    std::optional<std::string> _old;
};

TEST(NumberFormatter, AbbreviatesWithKMAndBAndExactDecimals) {
    ScopedEnv plain("LC_ALL", "C");
    // The unit is picked before rounding: 999999 is 999.999 thousand, which rounds to "1000K" and
    // does not move up to "1M". 1005 needs exact decimals, since 1.005 as a double lies slightly
    // below the half and would round down to 1. A negative amount such as -5000 is not
    // abbreviated.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},          {999, "999"},       {-5000, "-5000"},      {1000, "1K"},      {1500, "1.5K"},
        {1234, "1.23K"},   {1235, "1.24K"},    {1005, "1.01K"},       {999999, "1000K"}, {1000000, "1M"},
        {2500000, "2.5M"}, {1000000000, "1B"}, {2147483647, "2.15B"},
    };
    for (auto [number, text] : cases) EXPECT_EQ(NumberFormatter::Format(number, "#.##"), text) << number;
    // A "0" in the pattern forces a digit where "#" drops a trailing zero: "1.50K" here against
    // "1.5K" above.
    EXPECT_EQ(NumberFormatter::Format(1500, "0.00"), "1.50K");
    EXPECT_EQ(NumberFormatter::Format(1500, "#"), "2K");
    EXPECT_EQ(NumberFormatter::Format(1400, "0"), "1K");
}

// The decimals follow the device: a German phone shows "1,5K". The locale is compiled into a
// temporary folder, so the test needs no locale installed system-wide.
TEST(NumberFormatter, WritesTheDecimalSeparatorOfTheDevicesLocale) {
    testsupport::TempDir dir;
    const std::string compile =
        "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(compile.c_str()) != 0)
        GTEST_SKIP() << "localedef cannot build de_DE here (package locales)";
    // LOCPATH has to be in place before LC_ALL names the locale, because the culture is reread as
    // soon as LC_ALL is set.
    ScopedEnv path("LOCPATH", dir.Path().string());
    {
        ScopedEnv german("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(platform::DecimalSeparator(), ",");
        EXPECT_EQ(NumberFormatter::Format(1500, "#.##"), "1,5K");
        EXPECT_EQ(NumberFormatter::Format(2147483647, "#.##"), "2,15B");
        EXPECT_EQ(NumberFormatter::Format(999, "#.##"), "999");
    }
    // A locale that is named but not installed, and none at all, keep the point.
    for (const char* name : {"xx_XX.UTF-8", "C"}) {
        ScopedEnv other("LC_ALL", name);
        EXPECT_EQ(NumberFormatter::Format(1500, "#.##"), "1.5K") << name;
    }
}

class ResourceDisplayTest : public SaveWorld {
protected:
    void SetUp() override {
        SaveWorld::SetUp();
        platform::RegisterPresentationTypes(platform::TypeRegistry::Instance());
        LoadAssets(
            R"({"assets": [{"type": "Resource", "name": "Money", "_id": "money", "_icon": "icon_money"}]})");
        BuildScene(R"({"objects": [
            {"name": "Icon", "components": [{"type": "Image"}]},
            {"name": "Amount", "components": [{"type": "Text"}]},
            {"name": "Counter", "components": [{"type": "UI_ResourceDisplay", "_resource": {"asset": "Money"},
              "_iconImage": {"ref": "Icon"}, "_amountText": {"ref": "Amount"}}]}]})");
        Frames(1);
    }
    Resource& Money() { return Asset<Resource>("Money"); }
    platform::TextLabel& AmountText() {
        return *engine.FindObject("Amount")->GetComponent<platform::TextLabel>();
    }
};

TEST_F(ResourceDisplayTest, ShowsTheIconAndTheAbbreviatedAmountAndFollowsChanges) {
    EXPECT_EQ(engine.FindObject("Icon")->GetComponent<platform::Image>()->Sprite(), "icon_money");
    EXPECT_EQ(AmountText().Text(), "0");
    Money().SetAmount(1500);
    EXPECT_EQ(AmountText().Text(), "1.5K");

    // Switched off it stops listening; switched on again it reads the amount afresh.
    engine.FindObject("Counter")->SetActive(false);
    // The counter misses this change, so the label keeps its old text until the counter is active
    // again.
    Money().SetAmount(2500000);
    EXPECT_EQ(AmountText().Text(), "1.5K");
    engine.FindObject("Counter")->SetActive(true);
    EXPECT_EQ(AmountText().Text(), "2.5M");
}

TEST_F(ResourceDisplayTest, ASecondChangeWithinThePunchStartsItOver) {
    platform::Transform& text = AmountText().GetTransform();
    Money().SetAmount(10);
    Seconds(0.06);
    EXPECT_TRUE(platform::IsTweening(&text, true));
    Money().SetAmount(20);
    // The first punch would be 0.12 s old by now and the second is 0.06 s old, so a tween still
    // running must be the second.
    Seconds(0.06);  // past the end of the first punch
    EXPECT_TRUE(platform::IsTweening(&text, true)) << "the punch started over";
    EXPECT_EQ(AmountText().Text(), "20");
    Seconds(0.1);
    EXPECT_FALSE(platform::IsTweening(&text, true));
    // The second punch began while the text was still scaled by the first; the scale must not
    // build up from one punch to the next.
    EXPECT_NEAR(text.LocalScale().x, 1.0f, 1e-4f) << "a punch ends where it began";
}

}  // namespace
}  // namespace persistence_test
