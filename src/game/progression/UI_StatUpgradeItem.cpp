/*
 * Draws one stat's upgrade row from its agent and keeps it current through two agent events: an
 * upgrade redraws the whole row, a change of affordability touches only the button. Initialize
 * binds the agent and draws at once, and until then the drawing and event methods do nothing. A
 * press goes to the agent alone, and the redraw comes back through the upgrade event. The two
 * static formatters turn values and templates into the text shown.
 */
#include "game/progression/UI_StatUpgradeItem.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "game/foundation/KelvoLogger.h"

void UI_StatUpgradeItem::Describe(platform::TypeBuilder<UI_StatUpgradeItem>& t) {
    t.Field("_iconImage", &UI_StatUpgradeItem::_iconImage)
        .Field("_upgradeLabelText", &UI_StatUpgradeItem::_upgradeLabelText, platform::Required)
        .Field("_upgradeInfoText", &UI_StatUpgradeItem::_upgradeInfoText, platform::Required)
        .Field("_upgradeNameText", &UI_StatUpgradeItem::_upgradeNameText, platform::Required)
        .Field("_upgradeObject", &UI_StatUpgradeItem::_upgradeObject)
        .Field("_upgradeInfoTextFormat", &UI_StatUpgradeItem::_upgradeInfoTextFormat)
        .Field("_maxUpgradeInfoTextFormat", &UI_StatUpgradeItem::_maxUpgradeInfoTextFormat)
        .Field("_resourceIconImage", &UI_StatUpgradeItem::_resourceIconImage)
        .Field("_resourceCostText", &UI_StatUpgradeItem::_resourceCostText, platform::Required)
        .Field("_upgradeButton", &UI_StatUpgradeItem::_upgradeButton, platform::Required)
        .Field("_maxObject", &UI_StatUpgradeItem::_maxObject)
        .Operation("Upgrade", &UI_StatUpgradeItem::Upgrade)
        .Operation("DisplayStatUpgradeData", &UI_StatUpgradeItem::DisplayStatUpgradeData);
}

void UI_StatUpgradeItem::Initialize(std::shared_ptr<UpgradeAgent> agent) {
    // This has to come before the agent is replaced, since Unsubscribe works on the stored one.
    // Otherwise the former agent would keep its subscriptions and go on redrawing a row that shows
    // another stat.
    Unsubscribe();
    _upgradeAgent = std::move(agent);
    if (!_upgradeAgent) return;
    _upgradeAgent->OnUpgrade.Subscribe(this, &UI_StatUpgradeItem::DisplayStatUpgradeData);
    _upgradeAgent->OnAffordabilityChanged.Subscribe(this, &UI_StatUpgradeItem::OnUpgradeAffordabilityChange);
    DisplayStatUpgradeData();
}

void UI_StatUpgradeItem::OnDestroy() {
    Unsubscribe();
    _upgradeAgent.reset();
}

void UI_StatUpgradeItem::Unsubscribe() {
    if (!_upgradeAgent) return;
    _upgradeAgent->OnUpgrade.Unsubscribe(this, &UI_StatUpgradeItem::DisplayStatUpgradeData);
    _upgradeAgent->OnAffordabilityChanged.Unsubscribe(this,
                                                      &UI_StatUpgradeItem::OnUpgradeAffordabilityChange);
}

void UI_StatUpgradeItem::DisplayStatUpgradeData() {
    const UpgradeAgent* agent = _upgradeAgent.get();
    if (!agent) return;
    if (platform::Image* icon = _iconImage.Get()) icon->SetSprite(agent->UpgradeIcon());
    if (platform::TextLabel* label = _upgradeLabelText.Get()) label->SetText(agent->UpgradeLabel());
    if (platform::TextLabel* name = _upgradeNameText.Get()) name->SetText(agent->CurrentUpgradeName());

    const bool maxed = agent->IsMaxLevel();
    if (platform::Button* button = _upgradeButton.Get()) {
        button->SetInteractable(agent->CanAffordUpgrade() && !maxed);
        // Nothing is left to buy: no button to press, pressable or not.
        button->GetSceneObject().SetActive(!maxed);
    }
    if (platform::SceneObject* upgradeObject = _upgradeObject.Get()) upgradeObject->SetActive(!maxed);
    if (platform::SceneObject* maxObject = _maxObject.Get()) maxObject->SetActive(maxed);
    platform::Image* priceIcon = _resourceIconImage.Get();
    platform::TextLabel* priceText = _resourceCostText.Get();
    if (priceIcon) priceIcon->GetSceneObject().SetActive(!maxed);
    if (priceText) priceText->GetSceneObject().SetActive(!maxed);

    platform::TextLabel* info = _upgradeInfoText.Get();
    const std::string current = FormatNumber(agent->CurrentUpgradeValue());
    // The dereferences of the next value and price further down rely on the agent supplying both
    // whenever it is not at its max level, so the maxed row has to leave here.
    if (maxed) {
        if (info) info->SetText(FormatText(_maxUpgradeInfoTextFormat, current));
        return;
    }
    if (info)
        info->SetText(FormatText(_upgradeInfoTextFormat, current, FormatNumber(*agent->NextUpgradeValue())));
    const std::optional<Price> price = agent->NextUpgradePrice();
    if (priceIcon) {
        const Resource* resource = price->Resource();
        priceIcon->SetSprite(resource ? resource->Icon() : std::string());
    }
    if (priceText) priceText->SetText(std::to_string(price->Amount()));
}

// The flag from the event is used as it comes, but a maxed stat keeps the button unpressable
// whatever the player can afford.
void UI_StatUpgradeItem::OnUpgradeAffordabilityChange(bool canAfford) {
    if (!_upgradeAgent) return;
    if (platform::Button* button = _upgradeButton.Get())
        button->SetInteractable(canAfford && !_upgradeAgent->IsMaxLevel());
}

void UI_StatUpgradeItem::Upgrade() {
    if (!_upgradeAgent) {
        KelvoLogger::Warning("The upgrade row has no stat to upgrade", &GetSceneObject());
        return;
    }
    // Nothing here checks the price or redraws the row: the agent decides on the purchase, and the
    // OnUpgrade subscription brings the new values in.
    _upgradeAgent->Upgrade();
}

// Works in a single pass over the format, so braces inside the arguments are copied and never
// expanded. Doubled braces are tested before placeholders: "{{{0}}}" with "2" gives "{", then the
// argument, then "}", which makes "{2}".
std::string UI_StatUpgradeItem::FormatText(const std::string& format, const std::string& arg0,
                                           const std::string& arg1) {
    std::string out;
    out.reserve(format.size() + arg0.size() + arg1.size());
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
        } else if (c == '{' && i + 2 < format.size() && format[i + 2] == '}' &&
                   (format[i + 1] == '0' || format[i + 1] == '1')) {
            out += format[i + 1] == '0' ? arg0 : arg1;
            i += 2;
        } else {
            // Other characters pass unchanged, including a lone brace and a placeholder with
            // another number, such as "{2}".
            out += c;
        }
    }
    return out;
}

std::string UI_StatUpgradeItem::FormatNumber(float value) {
    // These values have no exponent in their text, so the search for 'e' below would find nothing
    // to split at.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The shortest digits that read back as the same float, in scientific form: "d.dddde+XX".
    char sci[64];
    const auto sciEnd = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const std::string_view digits(sci, static_cast<size_t>(sciEnd - sci));
    const size_t e = digits.find('e');
    // The copy gives atoi the terminated string it needs. It reads the sign too: "+20" becomes 20
    // and "-07" becomes -7.
    const int exponent = std::atoi(std::string(digits.substr(e + 1)).c_str());
    // Exponents from -5 to 14 are written out in plain digits, so 0.00002 stays "0.00002" while
    // 1e15 becomes "1E+15". Within this range the plain text fits easily into 64 characters.
    if (exponent >= -5 && exponent < 15) {
        char fixed[64];
        const auto end = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed).ptr;
        return std::string(fixed, end);
    }
    // "1.5e+20" as "1.5E+20", "1e-07" as "1E-07".
    std::string mantissa(digits.substr(0, e));
    const char sign = exponent < 0 ? '-' : '+';
    std::string power = std::to_string(std::abs(exponent));
    // Reading the exponent as a number dropped its leading zero, so 7 is padded back to "07".
    if (power.size() < 2) power.insert(0, "0");
    return mantissa + 'E' + sign + power;
}
