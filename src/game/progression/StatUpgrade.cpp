/*
 * Applies one ladder step to a stat, paying in UpgradeStat and free of charge in
 * InitializeStatValue.
 */
#include "game/progression/StatUpgrade.h"

#include "game/economy/Amounts.h"

namespace StatSystem {

void StatUpgrade::UpgradeStat(Stat& stat) const {
    stat.SetValue(_upgradeValue);
    // A free step never reaches the resource's setter.
    if (_price.Amount() == 0) return;
    if (::Resource* resource = _price.Resource())
        resource->SetAmount(
            AddAmount(resource->Amount(), -static_cast<long long>(_price.Amount()), "the price's resource"));
}

void StatUpgrade::InitializeStatValue(Stat& stat) const {
    stat.SetValue(_upgradeValue);
}

}  // namespace StatSystem
