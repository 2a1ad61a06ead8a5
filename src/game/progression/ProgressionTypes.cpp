#include "game/progression/ProgressionTypes.h"

#include "game/progression/Stat.h"
#include "game/progression/StatUpgrade.h"
#include "game/progression/StatUpgradeSystem.h"
#include "game/progression/UI_StatUpgradeItem.h"
#include "game/progression/UI_StatUpgradeMenu.h"

void RegisterProgressionTypes(platform::TypeRegistry& r) {
    r.Asset<StatSystem::Stat>("Stat");
    r.Record<StatSystem::StatUpgrade>("StatUpgrade");
    r.Record<StatSystem::StatUpgradeSystem::StatUpgradeData>("StatUpgradeData");
    r.Asset<StatSystem::StatUpgradeSystem>("StatUpgradeSystem");
    r.Component<UI_StatUpgradeItem>("UI_StatUpgradeItem");
    r.Component<UI_StatUpgradeMenu>("UI_StatUpgradeMenu");
}
