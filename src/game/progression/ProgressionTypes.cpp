/*
 * Registers the stat, upgrade, experience and level types under string names. Assets, records and
 * components each go through their own registry call.
 */
#include "game/progression/ProgressionTypes.h"

#include "game/progression/EnvironmentChanger.h"
#include "game/progression/ExperienceController.h"
#include "game/progression/Stat.h"
#include "game/progression/StatUpgrade.h"
#include "game/progression/StatUpgradeSystem.h"
#include "game/progression/UI_LevelUp.h"
#include "game/progression/UI_StatUpgradeItem.h"
#include "game/progression/UI_StatUpgradeMenu.h"
#include "game/progression/UI_XPDisplay.h"
#include "game/progression/XPManager.h"

void RegisterProgressionTypes(platform::TypeRegistry& r) {
    // Each of the stat types follows the ones its fields hold: StatUpgrade, then StatUpgradeData
    // with a list of those steps, then the system with a list of that data.
    r.Asset<StatSystem::Stat>("Stat");
    r.Record<StatSystem::StatUpgrade>("StatUpgrade");
    r.Record<StatSystem::StatUpgradeSystem::StatUpgradeData>("StatUpgradeData");
    // The string is what a configuration gives as its "type", so it must stay the same when the
    // class is renamed.
    r.Asset<StatSystem::StatUpgradeSystem>("StatUpgradeSystem");
    r.Component<UI_StatUpgradeItem>("UI_StatUpgradeItem");
    r.Component<UI_StatUpgradeMenu>("UI_StatUpgradeMenu");
    // Experience and levels. The record is named through its owner: the enemy-car stages have a
    // level record of their own.
    r.Record<XPManager::LevelData>("XPManager.LevelData");
    r.Component<XPManager>("XPManager");
    r.Component<UI_XPDisplay>("UI_XPDisplay");
    r.Component<UI_LevelUp>("UI_LevelUp");
    r.Component<EnvironmentChanger>("EnvironmentChanger");
    r.Component<ExperienceController>("ExperienceController");
}
