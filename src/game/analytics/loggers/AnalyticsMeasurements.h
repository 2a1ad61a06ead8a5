#pragma once
// What the loggers measure rather than watch: which unlocks were already reported (kept with the
// save, so a first appearance is reported once per installation), whether the officer stands idle or
// is active, and the frame-rate samples the events manager averages once a minute.
#include <map>
#include <string>

#include "game/foundation/Singleton.h"
#include "game/persistence/SaveJson.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class CharacterControllerDirection;

// Saved as {"Unlocks": {"_table_2/table_bought_locked": true, ...}}.
struct AnalyticsUnlockSaveData {
    std::map<std::string, bool> Unlocks;

    friend void to_json(SaveJson::Json& j, const AnalyticsUnlockSaveData& d);
    friend void from_json(const SaveJson::Json& j, AnalyticsUnlockSaveData& d);
};

class Analytics_UnlockLogSaveManager : public Singleton<Analytics_UnlockLogSaveManager> {
public:
    static inline const std::string SAVE_KEY = "analytics_unlock_data";

    static Analytics_UnlockLogSaveManager* Instance() { return InstanceOrNull(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Reports `eventId` as unlocked unless it was reported before.
    void LogUnlockEvent(const std::string& eventId);
    void Load();
    void Save();
    const AnalyticsUnlockSaveData& Data() const { return _saveData; }

    static void Describe(platform::TypeBuilder<Analytics_UnlockLogSaveManager>&) {}

private:
    AnalyticsUnlockSaveData _saveData;
    bool _subscribed = false;
};

// "idle" once the officer has stood still longer than `_logTimeThreshold`, "active" when he moves
// again after such a stop; short stops are not reported.
class PlayerStateEventCaller : public platform::Behaviour {
public:
    void Update() override;
    void UpdateState(bool moving);
    bool CurrentState() const { return _currentState; }
    void SetCurrentState(bool moving);

    static void Describe(platform::TypeBuilder<PlayerStateEventCaller>& t);

private:
    platform::Ref<CharacterControllerDirection> _controller;
    float _logTimeThreshold = 10;
    float _currentStateTime = 0;
    bool _alreadyLoggedCurrentState = false;
    bool _currentState = false;
};

// Frames per second over every `_fpsUpdateInterval` of game time, handed to the events manager.
class FpsEventLoger : public platform::Behaviour {
public:
    void Update() override;

    static void Describe(platform::TypeBuilder<FpsEventLoger>& t) {
        t.Field("_fpsUpdateInterval", &FpsEventLoger::_fpsUpdateInterval);
    }

private:
    float _fpsUpdateInterval = 0.5f;
    int _frameCount = 0;
    float _deltaTimeSum = 0;
};
