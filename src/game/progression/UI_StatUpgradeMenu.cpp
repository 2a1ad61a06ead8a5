/*
 * Builds the rows once, at start, and binds each copy to its upgrade's agent, after which the rows
 * update themselves.
 */
#include "game/progression/UI_StatUpgradeMenu.h"

#include "game/foundation/KelvoLogger.h"
#include "platform/reflect/SceneData.h"

void UI_StatUpgradeMenu::Start() {
    StatSystem::StatUpgradeSystem* system = _upgradeSystem.Get();
    const UI_StatUpgradeItem* item = _item.Get();
    if (!system || !item) {
        KelvoLogger::Warning("The stat upgrade menu needs an upgrade system and a row template",
                             &GetSceneObject());
        return;
    }
    for (auto& upgrade : system->Upgrades()) {
        platform::SceneObject& copy = platform::Instantiate(item->GetSceneObject(), _itemsParent.Get());
        // The agent is handed over right after copying, because a row without one shows nothing of
        // its stat.
        if (auto* row = copy.GetComponent<UI_StatUpgradeItem>()) row->Initialize(upgrade.GetUpgradeAgent());
    }
}
