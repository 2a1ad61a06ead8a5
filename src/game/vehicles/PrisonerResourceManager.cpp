/*
 * Counts the carried prisoners by level and, separately, tracks the dropped criminals not yet
 * caught. Level n is kept at index n - 1 of _prisonerLevels, which the registered instance loads
 * in Awake and which is saved whenever SaveManager raises OnUpload. AddPrisoner and RemovePrisoner
 * change one count and then raise OnPrisonersChange. The uncaught criminals are held as references
 * that can go empty; they are not saved, and empty ones are cleared out when they are counted.
 */
#include "game/vehicles/PrisonerResourceManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "game/foundation/KelvoLogger.h"
#include "game/persistence/SaveJson.h"
#include "game/persistence/SaveManager.h"

void PrisonerResourceManager::Describe(platform::TypeBuilder<PrisonerResourceManager>& t) {
    t.Field("_capacityStat", &PrisonerResourceManager::_capacityStat, platform::Required)
        .Field("_saveKey", &PrisonerResourceManager::_saveKey, platform::Required)
        // One count per level is kept and saved.
        .Field("_maxLevel", &PrisonerResourceManager::_maxLevel, platform::FieldRange{0, 1000})
        .Operation("AddPrisoner", &PrisonerResourceManager::AddPrisoner)
        .Operation("RemovePrisoner", &PrisonerResourceManager::RemovePrisoner)
        .Operation("Save", &PrisonerResourceManager::Save)
        .Operation("Load", &PrisonerResourceManager::Load);
}

void PrisonerResourceManager::Awake() {
    Base::Awake();
    // The base Awake has to run first, as it settles which instance is registered; another
    // instance leaves here without loading.
    if (!IsRegisteredInstance()) return;
    Load();
    _uncaughtPrisoners.clear();
}

void PrisonerResourceManager::Start() {
    SaveManager::OnUpload.Subscribe(this, &PrisonerResourceManager::Save);
    if (StatSystem::Stat* stat = _capacityStat.Get()) {
        stat->ValueChanged.Subscribe(this, &PrisonerResourceManager::CapacityChanged);
        // Remembered so that OnDestroy unsubscribes from this very stat, even if _capacityStat
        // points to another by then.
        _listenedStat.Reset(stat);
    }
}

void PrisonerResourceManager::OnDestroy() {
    SaveManager::OnUpload.Unsubscribe(this, &PrisonerResourceManager::Save);
    if (StatSystem::Stat* stat = _listenedStat.Get())
        stat->ValueChanged.Unsubscribe(this, &PrisonerResourceManager::CapacityChanged);
    _listenedStat.Reset();
}

void PrisonerResourceManager::Load() {
    // A negative value would turn into an enormous size in the cast below.
    const int levels = std::max(_maxLevel, 0);
    // Zeros go in first, so the early returns below and a save with fewer entries than levels
    // leave the remaining levels at 0.
    _prisonerLevels.assign(static_cast<size_t>(levels), 0);
    const SaveJson::Json saved = SaveManager::Download<SaveJson::Json>(_saveKey);
    // Null is taken as nothing saved yet, so it is not reported as a loss.
    if (saved.is_null()) return;
    const std::string where = "Saved prisoner counts (key " + _saveKey + ")";
    if (!saved.is_array()) {
        SaveJson::ReportDropped(where + " are not an array (" + saved.type_name() +
                                "); every level starts at 0");
        return;
    }
    // Entries are repaired one by one, so a bad one does not cost the others. With two levels, a
    // saved [4, -2, 7] loads as 4 and 0: the -2 is clamped and the 7 is cut, both with a report. A
    // 0 beyond the last level is passed over silently, as nothing is lost.
    for (size_t i = 0; i < saved.size(); ++i) {
        const std::string entry = where + " entry " + std::to_string(i);
        int count = 0;
        if (!SaveJson::ReadInteger(saved[i], count, entry)) {
            SaveJson::ReportDropped(entry + " is not a whole number (" + saved[i].type_name() +
                                    "); it reads as 0");
            continue;
        }
        if (count < 0) {
            SaveJson::ReportDropped(entry + " is out of range (" + saved[i].dump() + "); it is clamped to 0");
            count = 0;
        }
        if (i < _prisonerLevels.size()) {
            _prisonerLevels[i] = count;
        } else if (count > 0) {
            // The game has fewer levels than the save: the counts beyond them are cut, and the
            // original file is kept aside before the next save writes the shorter array.
            SaveJson::ReportDropped(entry + " (" + std::to_string(count) + ") is beyond the last level " +
                                    std::to_string(levels) + "; it is cut");
        }
    }
}

void PrisonerResourceManager::Save() {
    SaveManager::Upload(_saveKey, _prisonerLevels);
}

// Guards the index level - 1 for the callers; what completes the warning's sentence, as in "cannot
// be added".
bool PrisonerResourceManager::IsLevel(int level, const char* what) const {
    if (level >= 1 && level <= static_cast<int>(_prisonerLevels.size())) return true;
    KelvoLogger::Warning(std::string("A prisoner of level ") + std::to_string(level) + " cannot be " + what +
                             ": the levels go from 1 to " + std::to_string(_prisonerLevels.size()),
                         &GetSceneObject());
    return false;
}

void PrisonerResourceManager::AddPrisoner(int level) {
    if (!IsLevel(level, "added")) return;
    int& count = _prisonerLevels[static_cast<size_t>(level - 1)];
    // Stops at the largest int, because signed overflow is undefined. The event below is raised
    // even when the count stays put.
    if (count < INT_MAX) ++count;
    OnPrisonersChange.Invoke();
}

void PrisonerResourceManager::RemovePrisoner(int level) {
    if (!IsLevel(level, "removed")) return;
    int& count = _prisonerLevels[static_cast<size_t>(level - 1)];
    // Never falls below 0: removing from an empty level leaves 0 and still raises the event.
    count = std::max(count - 1, 0);
    OnPrisonersChange.Invoke();
}

int PrisonerResourceManager::GetPrisonerCount() const {
    // Saved counts may each be as large as an int: the sum is taken wider and kept to the int range.
    int64_t sum = 0;
    for (int count : _prisonerLevels) sum += count;
    // Two levels of 2,000,000,000 each sum to 4,000,000,000 and are returned as 2,147,483,647.
    return static_cast<int>(std::min<int64_t>(sum, INT_MAX));
}

int PrisonerResourceManager::Capacity() const {
    const StatSystem::Stat* stat = _capacityStat.Get();
    // Without a stat the capacity is 0, not unlimited.
    return stat ? stat->IntValue() : 0;
}

void PrisonerResourceManager::RegisterCriminal(EnemyResource* criminal) {
    if (!criminal) return;
    // Every call adds an entry, and UnregisterCriminal takes off one entry per call.
    _uncaughtPrisoners.emplace_back(criminal);
}

void PrisonerResourceManager::UnregisterCriminal(EnemyResource* criminal) {
    auto it = std::find_if(_uncaughtPrisoners.begin(), _uncaughtPrisoners.end(),
                           [criminal](const platform::Ref<EnemyResource>& c) { return c.Get() == criminal; });
    // A criminal that is not listed is ignored, so unregistering twice does no harm.
    if (it != _uncaughtPrisoners.end()) _uncaughtPrisoners.erase(it);
}

int PrisonerResourceManager::UncaughtPrisonerCount() {
    // A criminal destroyed without being unregistered leaves an empty reference behind. It is
    // erased before counting, or it would stay uncaught for ever and hold up whoever waits for the
    // count to reach 0.
    std::erase_if(_uncaughtPrisoners, [](const platform::Ref<EnemyResource>& c) { return !c; });
    return static_cast<int>(_uncaughtPrisoners.size());
}
