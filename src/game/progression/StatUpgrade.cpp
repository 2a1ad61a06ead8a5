#include "game/progression/StatUpgrade.h"

namespace StatSystem {

void StatUpgrade::UpgradeStat(Stat& stat) const {
    stat.SetValue(_upgradeValue);
    if (_price.Amount() == 0) return;
    if (::Resource* resource = _price.Resource()) resource->SetAmount(resource->Amount() - _price.Amount());
}

void StatUpgrade::InitializeStatValue(Stat& stat) const {
    stat.SetValue(_upgradeValue);
}

}  // namespace StatSystem
