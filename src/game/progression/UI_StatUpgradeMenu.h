#pragma once
// The stat upgrade menu: at start, one copy of the row template per upgradable stat, in the upgrade
// system's order, under the rows' parent.
#include "game/progression/StatUpgradeSystem.h"
#include "game/progression/UI_StatUpgradeItem.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/reflect/TypeRegistry.h"

class UI_StatUpgradeMenu : public platform::Behaviour {
public:
    void Start() override;

    StatSystem::StatUpgradeSystem* UpgradeSystem() const { return _upgradeSystem.Get(); }

    static void Describe(platform::TypeBuilder<UI_StatUpgradeMenu>& t) {
        t.Field("_upgradeSystem", &UI_StatUpgradeMenu::_upgradeSystem, platform::Required)
            .Field("_item", &UI_StatUpgradeMenu::_item, platform::Required)
            .Field("_itemsParent", &UI_StatUpgradeMenu::_itemsParent);
    }

private:
    platform::Ref<StatSystem::StatUpgradeSystem> _upgradeSystem;
    platform::Ref<UI_StatUpgradeItem> _item;
    platform::Ref<platform::Transform> _itemsParent;
};
