#pragma once
// The player's experience level. Experience itself is an ordinary resource: whatever adds to it
// awards XP. The manager turns the resource's total into a level through a table of cumulative
// thresholds, raises each reached level's own scene event and its level-change event, and saves the
// level index under its own key.
//
// The manager reads the stored index and the XP amount in its creation hook, so it has to be created
// after the save has been loaded (it lives in the gameplay scene, the save system in the start scene).
#include <string>
#include <vector>

#include "game/economy/Resource.h"
#include "game/foundation/Singleton.h"
#include "platform/events/Event.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

class XPManager : public Singleton<XPManager> {
    using Base = Singleton<XPManager>;

public:
    struct LevelData {
        // The level's number as the designers count it; the game shows the index + 1 instead.
        int Level = 0;
        // The total XP at which this level is reached. The first level's threshold is where the
        // progress towards the second is measured from.
        int XpThreshold = 0;
        platform::SceneEvent<> OnLevelUp;

        static void Describe(platform::TypeBuilder<LevelData>& t) {
            t.Field("Level", &LevelData::Level)
                .Field("XpThreshold", &LevelData::XpThreshold)
                .Field("OnLevelUp", &LevelData::OnLevelUp);
        }
    };

    // After the level index changed (once per level climbed).
    platform::Event<> OnLevelChange;
    // After every change of the XP amount, after the level-ups that change brought.
    platform::Event<> OnXpChange;

    static XPManager* Instance() { return InstanceOrNull(); }

    int CurrentLevelIndex() const { return _currentLevelIndex; }
    const Resource* XpResource() const { return _xpResource.Get(); }
    const std::vector<LevelData>& Levels() const { return _levels; }

    void Awake() override;
    // True from the last level of the table on (and with no table at all): nothing further to reach.
    virtual bool IsLastLevel() const;
    // Null when the index names no level (an empty table).
    virtual const LevelData* GetCurrentLevelData() const;
    // Null at the last level.
    virtual const LevelData* GetNextLevelData() const;
    // Moves to `index`, raises that level's OnLevelUp and then OnLevelChange, and saves the index.
    virtual void SetCurrentLevelIndex(int index);
    // Takes a stored index silently: no event, nothing saved. An index outside the table (a save
    // from a game with a longer table, or a damaged one) is brought into it with a warning.
    virtual void InitializeCurrentLevelIndex(int index);
    void OnEnable() override;
    void OnDisable() override;
    virtual void HandleXpChanged(int amount);
    // Climbs every level whose threshold the XP amount has reached, one at a time and in order.
    virtual void CheckLevelUp();
    virtual void LoadXpData();

    static void Describe(platform::TypeBuilder<XPManager>& t) {
        t.Field("_lastSavedLevelIndexDatabaseKey", &XPManager::_lastSavedLevelIndexDatabaseKey,
                platform::Required)
            .Field("_xpResource", &XPManager::_xpResource, platform::Required)
            .Field("_levels", &XPManager::_levels);
    }

private:
    int XpAmount() const;

    std::string _lastSavedLevelIndexDatabaseKey = "lastSavedXpLevelIndex";
    platform::Ref<Resource> _xpResource;
    std::vector<LevelData> _levels;
    int _currentLevelIndex = 0;
};
