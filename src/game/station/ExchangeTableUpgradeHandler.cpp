#include "game/station/ExchangeTableUpgradeHandler.h"

#include <algorithm>
#include <optional>

#include "game/foundation/KelvoLogger.h"
#include "game/persistence/SaveJson.h"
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

int ExchangeTableUpgradeHandler::HighestUnlockedLevel() const {
    for (int level = static_cast<int>(_upgrades.size()) - 1; level >= 0; --level)
        if (const UnlockableObject* unlock = _upgrades[static_cast<size_t>(level)].unlockableObject.Get();
            unlock && unlock->IsUnlocked())
            return level;
    return -1;
}

void ExchangeTableUpgradeHandler::Load() {
    if (_upgrades.empty()) {
        KelvoLogger::Error("The table has no levels to load one of.", &GetSceneObject());
        return;
    }
    const int top = static_cast<int>(_upgrades.size()) - 1;
    const std::string what = "The table level saved under '" + _saveKey + "'";
    // Buying a level unlocks that level's unlockable, saved under its own key and already loaded; so
    // a level the save cannot tell is taken from the unlocks rather than lost, and failing those the
    // table keeps the level it has.
    const int unlocked = HighestUnlockedLevel();
    const int known = unlocked >= 0 ? unlocked : std::clamp(_currentLevel, 0, top);
    const SaveJson::Json stored = SaveManager::Download<SaveJson::Json>(_saveKey);
    const std::optional<__int128> whole = SaveJson::WholeNumber(stored);
    bool mended = true;
    if (stored.is_null()) {
        // Nothing saved: a new game's table is at its first level. With levels bought (and the key
        // lost, or null written over it) their unlocks tell how far it got.
        mended = unlocked > 0;
        if (mended)
            SaveJson::ReportDropped(what + " is missing (null); it keeps level " + std::to_string(unlocked) +
                                    ", the highest it knows");
        _currentLevel = std::max(unlocked, 0);
    } else if (!whole) {
        SaveJson::ReportDropped(what + " is not a whole number (" + stored.dump() + "); it keeps level " +
                                std::to_string(known) + ", the highest it knows");
        _currentLevel = known;
    } else if (*whole < 0) {
        SaveJson::ReportOutOfRange(what, stored, SaveJson::Json(known));
        _currentLevel = known;
    } else if (*whole > top) {
        SaveJson::ReportOutOfRange(what, stored, SaveJson::Json(top));
        _currentLevel = top;
    } else {
        _currentLevel = static_cast<int>(*whole);
        mended = false;
    }
    // Written back at once, so the save agrees with the table from now on.
    if (mended) SaveManager::Upload(_saveKey, _currentLevel);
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
