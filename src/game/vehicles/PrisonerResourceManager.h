#pragma once
// The prisoners the police car carries, as plain counts per criminal level (index = level - 1), up to
// a capacity that a stat upgrade raises; and the criminals dropped by wrecks that nobody has caught
// yet, which the level sequence waits for. The counts are saved under their own key as an array of
// integers, one per level.
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "game/progression/Stat.h"
#include "game/vehicles/EnemyResource.h"
#include "platform/events/Event.h"
#include "platform/reflect/TypeRegistry.h"

class PrisonerResourceManager : public Singleton<PrisonerResourceManager> {
    using Base = Singleton<PrisonerResourceManager>;

public:
    static void Describe(platform::TypeBuilder<PrisonerResourceManager>& t);

    static PrisonerResourceManager* Instance() { return InstanceOrNull(); }

    platform::Event<> OnPrisonersChange;
    platform::Event<> OnCapacityChange;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The counts from the save (zeros for levels it has none for), exactly one per level.
    void Load();
    void Save();

    // One more (or one fewer, never below 0) carried prisoner of that level; the capacity is the
    // callers' to check. A level outside 1.._maxLevel is reported and skipped.
    void AddPrisoner(int level);
    void RemovePrisoner(int level);
    // All carried prisoners, every level together.
    int GetPrisonerCount() const;
    bool IsFull() const { return GetPrisonerCount() >= Capacity(); }
    // The capacity stat's value as a count; none without a stat.
    int Capacity() const;
    // The live counts, not a copy.
    std::vector<int>& PrisonerLevels() { return _prisonerLevels; }
    int MaxLevel() const { return _maxLevel; }

    void RegisterCriminal(EnemyResource* criminal);
    // Removes the first registration of that criminal.
    void UnregisterCriminal(EnemyResource* criminal);
    // Dropped criminals not caught yet. One that was destroyed meanwhile can never be caught, so it no
    // longer counts.
    int UncaughtPrisonerCount();
    // Every registration still held, destroyed criminals among them (empty references).
    const std::vector<platform::Ref<EnemyResource>>& UncaughtPrisoners() const { return _uncaughtPrisoners; }

    // For tests and tools (before the creation hook, which loads).
    void Configure(StatSystem::Stat* capacityStat, std::string saveKey, int maxLevel) {
        _capacityStat.Reset(capacityStat);
        _saveKey = std::move(saveKey);
        _maxLevel = maxLevel;
    }

private:
    bool IsLevel(int level, const char* what) const;
    void CapacityChanged(float) { OnCapacityChange.Invoke(); }

    platform::Ref<StatSystem::Stat> _capacityStat;
    std::string _saveKey = "PrisonerLevels";
    int _maxLevel = 1;
    std::vector<int> _prisonerLevels;
    std::vector<platform::Ref<EnemyResource>> _uncaughtPrisoners;
    // The stat we listen to, so the listener comes off the same one it went on.
    platform::Ref<StatSystem::Stat> _listenedStat;
};
