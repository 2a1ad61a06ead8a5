#pragma once
// The upgradable stats and their ladders, kept in one configuration asset. As a database subsystem it
// takes every stat's reached step from the saved GameData after loading (the stat then holds that
// step's value) and writes the steps back before each save; every upgrade marks the save dirty.
//
//   {"type": "StatUpgradeSystem", "name": "StatUpgradeSystem", "_upgrades": [
//     {"_id": "car_capacity", "_label": "Car capacity", "_icon": "icon_car", "_stat": {"asset":
//     "CarCapacity"},
//      "_upgrades": [{"_upgradeName": "Level 1", "_upgradeValue": 2},
//                    {"_upgradeName": "Level 2", "_upgradeValue": 3,
//                     "_price": {"_resource": {"asset": "Money"}, "_amount": 100}}]}]}
//
// Saved as {"upgrades": {"car_capacity": 1, ...}} in GameData's statUpgradeData.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/economy/Price.h"
#include "game/persistence/IDatabaseSubsystem.h"
#include "game/progression/Stat.h"
#include "game/progression/StatUpgrade.h"
#include "platform/core/Asset.h"
#include "platform/core/Object.h"
#include "platform/events/Event.h"
#include "platform/reflect/TypeRegistry.h"

namespace StatSystem {

class StatUpgradeSystem : public platform::Asset, public IDatabaseSubsystem {
public:
    // One upgradable stat: its ladder and the step it has reached.
    class StatUpgradeData {
    public:
        // The view of one stat for a row of the upgrade menu: what the next step brings and costs, and
        // whether it is affordable, followed through the price resource's changes.
        //
        // The stat's data keeps it (GetUpgradeAgent) and so may a row; it is shared so that a row never
        // holds a dangling agent after the data dropped its cache. Its subscriptions check that it is
        // still alive, and it never touches its data on destruction, so it may outlive the data.
        class UpgradeAgent : public std::enable_shared_from_this<UpgradeAgent> {
        public:
            // Raised when the next step turns affordable or unaffordable.
            platform::Event<bool> OnAffordabilityChanged;
            // Raised after the stat was upgraded and this agent has refreshed.
            platform::Event<> OnUpgrade;

            // At the last step the agent subscribes to nothing; otherwise it follows the data's upgrades
            // and the next price's resource.
            static std::shared_ptr<UpgradeAgent> Create(StatUpgradeData& data);
            ~UpgradeAgent();
            UpgradeAgent(const UpgradeAgent&) = delete;
            UpgradeAgent& operator=(const UpgradeAgent&) = delete;

            const std::string& UpgradeIcon() const { return _data->Icon(); }
            const std::string& UpgradeLabel() const { return _data->Label(); }
            // The current step's value and name (0 and "" for a ladder without steps).
            float CurrentUpgradeValue() const;
            std::string CurrentUpgradeName() const;
            // Empty at the last step.
            std::optional<::Price> NextUpgradePrice() const;
            std::optional<float> NextUpgradeValue() const;
            bool CanAffordUpgrade() const { return _data->CanAffordUpgrade(); }
            bool IsMaxLevel() const { return _data->IsMaxLevel(); }

            void Upgrade() { _data->Upgrade(); }
            void HandleResourceAmountChange(int newAmount);
            void HandleUpgrade();
            void CacheValues();
            // Moves the price subscription to the next step's resource (none at the last step).
            void UpdateData();

        private:
            explicit UpgradeAgent(StatUpgradeData& data) : _data(&data) {}
            void SubscribeToPrice();
            void UnsubscribeFromPrice();

            StatUpgradeData* _data;
            bool _canAffordCached = false;
            std::optional<::Price> _priceCached;
        };

        // Raised after every successful upgrade.
        platform::Event<> OnUpgrade;

        const std::string& Icon() const { return _icon; }
        const std::string& Id() const { return _id; }
        const std::string& Label() const { return _label; }
        StatSystem::Stat* Stat() const { return _stat.Get(); }
        const std::vector<StatUpgrade>& UpgradeList() const { return _upgrades; }

        int CurrentUpgradeIndex() const { return _currentUpgradeIndex; }
        // Clamped into the ladder.
        void SetCurrentUpgradeIndex(int index);
        // The step reached; null only for a ladder without steps.
        const StatUpgrade* CurrentUpgrade() const;
        // The step after it; null at the last step.
        const StatUpgrade* NextUpgrade() const;

        int MaxUpgradeIndex() const { return static_cast<int>(_upgrades.size()) - 1; }
        // A ladder without steps counts as complete: there is nothing to buy.
        bool IsMaxLevel() const { return _currentUpgradeIndex + 1 >= static_cast<int>(_upgrades.size()); }
        // False at the last step; otherwise whether the next step's resource holds its price.
        bool CanAffordUpgrade() const;
        // Buys the next step: does nothing at the last step or when it is not affordable.
        void Upgrade();
        // Sets the reached step (clamped) and gives the stat its value without paying.
        void InitializeWithUpgradeIndex(int index);
        void InitializeStatValue();
        // Drops the cached agent and every listener of OnUpgrade (those of a scene that has gone).
        void ClearCache();
        std::shared_ptr<UpgradeAgent> GetUpgradeAgent();

        static void Describe(platform::TypeBuilder<StatUpgradeData>& t) {
            t.Field("_icon", &StatUpgradeData::_icon)
                // The id keys the saved step: two stats sharing one would overwrite each other's.
                .Field("_id", &StatUpgradeData::_id, platform::Unique)
                .Field("_label", &StatUpgradeData::_label)
                .Field("_stat", &StatUpgradeData::_stat)
                .Field("_upgrades", &StatUpgradeData::_upgrades)
                // Step 0 is the base value and is never paid for. A later step without a resource can
                // never be afforded; one that costs nothing may be a gift, so it is only remarked on.
                .Validate([](const StatUpgradeData& data, platform::Validation& v) {
                    for (size_t i = 1; i < data._upgrades.size(); ++i) {
                        const ::Price& price = data._upgrades[i].Price();
                        const std::string field = "_upgrades[" + std::to_string(i) + "]._price";
                        if (!price.Resource())
                            v.Error(field + "._resource",
                                    "a step after the first needs a resource to be paid in");
                        else if (price.Amount() == 0)
                            v.Warning(field + "._amount", "this step costs nothing");
                    }
                });
        }

    private:
        std::string _icon;
        std::string _id;
        std::string _label;
        platform::Ref<StatSystem::Stat> _stat;
        std::vector<StatUpgrade> _upgrades;
        int _currentUpgradeIndex = 0;
        std::shared_ptr<UpgradeAgent> _upgradeAgent;
    };

    platform::Event<>& Updated() override { return _updated; }
    // Every stat takes its saved step (step 0 when none is saved yet, a step beyond the ladder is
    // clamped into it) and that step's value.
    void Download() override;
    void Upload() override;

    // In configuration order. Agents and the system's own subscriptions point at these records, so
    // the list never changes after loading.
    std::vector<StatUpgradeData>& Upgrades() { return _upgrades; }
    const std::vector<StatUpgradeData>& Upgrades() const { return _upgrades; }

    void InvokeUpdatedEvent();

    static void Describe(platform::TypeBuilder<StatUpgradeSystem>& t) {
        t.Field("_upgrades", &StatUpgradeSystem::_upgrades);
    }

private:
    std::vector<StatUpgradeData> _upgrades;
    platform::Event<> _updated;
};

}  // namespace StatSystem
