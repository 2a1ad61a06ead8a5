#include "game/station/ExchangeTableUpgradeHandler.h"

#include <optional>

#include "game/foundation/KelvoLogger.h"
#include "game/persistence/SaveManager.h"
#include "platform/ui/UiTweens.h"

void ExchangeTableUpgradeHandler::Describe(platform::TypeBuilder<ExchangeTableUpgradeHandler>& t) {
    t.Field("_saveKey", &ExchangeTableUpgradeHandler::_saveKey)
        .Field("_exchangeTable", &ExchangeTableUpgradeHandler::_exchangeTable)
        .Field("_currentLevel", &ExchangeTableUpgradeHandler::_currentLevel)
        .Field("_upgrades", &ExchangeTableUpgradeHandler::_upgrades)
        .Operation("Upgrade", &ExchangeTableUpgradeHandler::Upgrade);
}

bool ExchangeTableUpgradeHandler::HasLevel(int level) const {
    return level >= 0 && level < static_cast<int>(_upgrades.size());
}

void ExchangeTableUpgradeHandler::Load() {
    _currentLevel = SaveManager::Download<std::optional<int>>(_saveKey).value_or(0);
    SetUpTable();
}

void ExchangeTableUpgradeHandler::SetUpTable() {
    // A level the list does not have (an edited save, a shortened list) would index past its end.
    if (!HasLevel(_currentLevel)) {
        KelvoLogger::Error("The table level is not among its upgrades.", &GetSceneObject());
        return;
    }
    if (ExchangeTable* table = _exchangeTable.Get())
        table->SetMaxBrokenShield(_upgrades[static_cast<size_t>(_currentLevel)].capacity);
    for (int i = 0; i <= _currentLevel; ++i)
        if (platform::SceneObject* look = _upgrades[static_cast<size_t>(i)].meshObject.Get())
            look->SetActive(i == _currentLevel);
}

void ExchangeTableUpgradeHandler::Upgrade(int upgradeToLevel) {
    if (!HasLevel(upgradeToLevel)) {
        KelvoLogger::Error("No such table level to upgrade to.", &GetSceneObject());
        return;
    }
    _currentLevel = upgradeToLevel;
    SaveManager::Upload(_saveKey, _currentLevel);
    if (UnlockableObject* unlock = _upgrades[static_cast<size_t>(upgradeToLevel)].unlockableObject.Get())
        unlock->Unlock();
    SetUpTable();
}

void ExchangeTableCapacityUI::Describe(platform::TypeBuilder<ExchangeTableCapacityUI>& t) {
    t.Field("_exchangeTable", &ExchangeTableCapacityUI::_exchangeTable)
        .Field("_text", &ExchangeTableCapacityUI::_text)
        .Operation("UpdateUI", &ExchangeTableCapacityUI::UpdateUI);
}

void ExchangeTableCapacityUI::UpdateUI() {
    const ExchangeTable* table = _exchangeTable.Get();
    platform::TextLabel* text = _text.Get();
    if (!table || !text) return;
    text->SetText(std::to_string(table->CurrentShieldAmount()) + "/" +
                  std::to_string(table->MaxBrokenShield()));
}

void ExchangeTableRepairUI::Describe(platform::TypeBuilder<ExchangeTableRepairUI>& t) {
    t.Field("fillImage", &ExchangeTableRepairUI::fillImage)
        .Operation("StartFill", &ExchangeTableRepairUI::StartFill)
        .Operation("ResetFill", &ExchangeTableRepairUI::ResetFill);
}

void ExchangeTableRepairUI::StartFill(float seconds) {
    if (platform::Image* image = fillImage.Get()) {
        _fill.Kill(false);
        _fill = platform::DOFillAmount(*image, 1.0f, seconds);
    }
}

void ExchangeTableRepairUI::ResetFill() {
    if (platform::Image* image = fillImage.Get()) {
        _fill.Kill(false);
        _fill = platform::DOFillAmount(*image, 0.0f, 0.0f);
    }
}
