#pragma once
// One step of a stat's upgrade ladder: its display name, the value the stat takes at this step and
// what reaching it from the step before costs. The first step of a ladder is the stat's base value;
// its price is never paid.
#include <string>

#include "game/economy/Price.h"
#include "game/progression/Stat.h"
#include "platform/reflect/TypeRegistry.h"

namespace StatSystem {

class StatUpgrade {
public:
    const std::string& UpgradeName() const { return _upgradeName; }
    float UpgradeValue() const { return _upgradeValue; }
    const ::Price& Price() const { return _price; }

    // The stat takes this step's value, then the price is taken from its resource (through the
    // resource's setter, so displays and the save follow). The caller has checked affordability.
    void UpgradeStat(Stat& stat) const;
    // The stat takes this step's value and nothing is paid (restoring a saved step).
    void InitializeStatValue(Stat& stat) const;

    static void Describe(platform::TypeBuilder<StatUpgrade>& t) {
        t.Field("_upgradeName", &StatUpgrade::_upgradeName)
            .Field("_upgradeValue", &StatUpgrade::_upgradeValue)
            .Field("_price", &StatUpgrade::_price);
    }

private:
    std::string _upgradeName;
    float _upgradeValue = 0;
    ::Price _price;
};

}  // namespace StatSystem
