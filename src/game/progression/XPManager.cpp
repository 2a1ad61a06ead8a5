/*
 * Derives the player's level index from the XP resource. Awake restores the saved index and then
 * climbs whatever levels the present amount already allows. While enabled, each change of the
 * amount runs the same climb and then raises OnXpChange.
 */
#include "game/progression/XPManager.h"
#include "game/foundation/GameplayEvents.h"

#include "game/foundation/KelvoLogger.h"
#include "game/persistence/SaveManager.h"

void XPManager::Awake() {
    Base::Awake();
    if (!IsRegisteredInstance()) return;  // a duplicate is on its way out
    if (_levels.empty()) {
        KelvoLogger::Warning("XPManager has no levels: the player stays at the first level",
                             &GetSceneObject());
    }
    LoadXpData();
}

bool XPManager::IsLastLevel() const {
    // The size is made signed before subtracting: an empty table gives -1, so index 0 already
    // counts as last, where unsigned arithmetic would wrap round to a huge number.
    return _currentLevelIndex >= static_cast<int>(_levels.size()) - 1;
}

const XPManager::LevelData* XPManager::GetCurrentLevelData() const {
    if (_currentLevelIndex < 0 || _currentLevelIndex >= static_cast<int>(_levels.size())) return nullptr;
    return &_levels[static_cast<size_t>(_currentLevelIndex)];
}

const XPManager::LevelData* XPManager::GetNextLevelData() const {
    // An index of -1 is allowed because its next level is the first entry; anything lower would
    // index before the table.
    if (_currentLevelIndex < -1 || IsLastLevel()) return nullptr;
    return &_levels[static_cast<size_t>(_currentLevelIndex + 1)];
}

void XPManager::SetCurrentLevelIndex(int index) {
    _currentLevelIndex = index;
    if (const LevelData* level = GetCurrentLevelData()) level->OnLevelUp.Invoke();
    OnLevelChange.Invoke();
    GameplayEvents::Get().OnLevelUp.Invoke(_currentLevelIndex);
    // The member is saved rather than the parameter, because a listener above may have climbed
    // further, and the older index must not overwrite the newer one.
    SaveManager::Upload(_lastSavedLevelIndexDatabaseKey, _currentLevelIndex);
}

void XPManager::InitializeCurrentLevelIndex(int index) {
    const int last = static_cast<int>(_levels.size()) - 1;
    int taken = index;
    if (taken > last) taken = last;
    // The lower bound comes second, so an empty table, whose last index is -1, still ends at 0.
    if (taken < 0) taken = 0;
    if (taken != index) {
        KelvoLogger::Warning("The saved XP level index " + std::to_string(index) + " under '" +
                                 _lastSavedLevelIndexDatabaseKey + "' is outside the " +
                                 std::to_string(_levels.size()) + " levels; the level index " +
                                 std::to_string(taken) + " is used",
                             &GetSceneObject());
    }
    _currentLevelIndex = taken;
}

void XPManager::OnEnable() {
    if (!IsRegisteredInstance()) return;
    if (Resource* xp = _xpResource.Get()) xp->AmountChanged.Subscribe(this, &XPManager::HandleXpChanged);
}

void XPManager::OnDisable() {
    if (Resource* xp = _xpResource.Get()) xp->AmountChanged.Unsubscribe(this, &XPManager::HandleXpChanged);
}

void XPManager::HandleXpChanged(int) {
    CheckLevelUp();
    OnXpChange.Invoke();
}

void XPManager::CheckLevelUp() {
    if (!_xpResource) return;
    // A loop rather than the call repeating itself: a level's reactions may award XP and so come back
    // in here, and the next pass reads the index they left.
    while (!IsLastLevel()) {
        const LevelData* next = GetNextLevelData();
        // With thresholds 0, 100 and 250 and 300 XP at index 0, the loop climbs to 1, then to 2,
        // and stops at the last level.
        if (!next || XpAmount() < next->XpThreshold) return;
        SetCurrentLevelIndex(_currentLevelIndex + 1);
    }
}

void XPManager::LoadXpData() {
    InitializeCurrentLevelIndex(SaveManager::Download<int>(_lastSavedLevelIndexDatabaseKey));
    // Unlike the silent restore above, levels climbed here raise their events and are saved.
    CheckLevelUp();
}

int XPManager::XpAmount() const {
    const Resource* xp = _xpResource.Get();
    return xp ? xp->Amount() : 0;
}
