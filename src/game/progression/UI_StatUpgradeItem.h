#pragma once
// One row of the stat upgrade menu: the stat's icon and label, the name of the step it has reached,
// what the next step changes ("Increase from 2 to 3") and its price, and the upgrade button, pressable
// only while the next step is affordable (the overlay greys it otherwise). At the last step the price,
// the upgrade part of the row and the button are hidden, the text says the stat is maxed and the row's
// max badge ("MAX") shows instead.
//
// The row template's button calls Upgrade through its onClick event; the menu copies the template
// once per stat and hands each copy its stat's agent.
#include <memory>
#include <string>

#include "game/progression/StatUpgradeSystem.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

class UI_StatUpgradeItem : public platform::Behaviour {
public:
    using UpgradeAgent = StatSystem::StatUpgradeSystem::StatUpgradeData::UpgradeAgent;

    // Shows the agent's stat and follows its upgrades and affordability (a second call moves the row
    // to another agent).
    void Initialize(std::shared_ptr<UpgradeAgent> agent);
    void DisplayStatUpgradeData();
    void OnUpgradeAffordabilityChange(bool canAfford);
    // Buys the next step of the row's stat.
    void Upgrade();
    void OnDestroy() override;

    const std::shared_ptr<UpgradeAgent>& Agent() const { return _upgradeAgent; }
    platform::Button* UpgradeButton() const { return _upgradeButton.Get(); }

    // "{0}" and "{1}" in `format` replaced by the arguments ("{{" and "}}" are literal braces).
    static std::string FormatText(const std::string& format, const std::string& arg0,
                                  const std::string& arg1 = std::string());
    // The shortest text that reads back as the same float: 1.5 as "1.5", 2 as "2", 0.1 as "0.1";
    // exponents only for very large or small values ("1E+10").
    static std::string FormatNumber(float value);

    static void Describe(platform::TypeBuilder<UI_StatUpgradeItem>& t);

private:
    void Unsubscribe();

    std::shared_ptr<UpgradeAgent> _upgradeAgent;
    platform::Ref<platform::Image> _iconImage;
    platform::Ref<platform::TextLabel> _upgradeLabelText;
    platform::Ref<platform::TextLabel> _upgradeInfoText;
    platform::Ref<platform::TextLabel> _upgradeNameText;
    platform::Ref<platform::SceneObject> _upgradeObject;
    std::string _upgradeInfoTextFormat = "Increase from {0} to {1}";
    std::string _maxUpgradeInfoTextFormat = "Maxed {0}";
    platform::Ref<platform::Image> _resourceIconImage;
    platform::Ref<platform::TextLabel> _resourceCostText;
    platform::Ref<platform::Button> _upgradeButton;
    platform::Ref<platform::SceneObject> _maxObject;
};
