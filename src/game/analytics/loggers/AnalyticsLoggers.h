#pragma once
// Small components that watch the game's objects and tell the events manager what happened there:
// purchases, unlocks, tutorial steps, money earned and spent, level-ups, car upgrades, destroyed enemy
// cars and whether the officer walks or drives. Each sits on or beside what it watches; most carry a
// `_logId`, one of the catalogue's paths (EventsStructure.h). Without an events manager (a test scene,
// a tool) they stay quiet.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class Car;
class EnemyCar;
class PrisonerResourceLevelHandler;
class Demo_MoneyObject;
namespace StatSystem {
class StatUpgradeSystem;
}

enum class AnalyticsEventType : int32_t { Unlock = 0, Buy = 1 };

// A destroyed enemy car: what all the criminals it dropped are worth, caught or not.
class Analytics_BadCarDestroyLogger : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void HandleDeath(EnemyCar* car);

    static void Describe(platform::TypeBuilder<Analytics_BadCarDestroyLogger>& t);

private:
    // The criminals' template, whose level records give the experience per criminal level.
    platform::Ref<PrisonerResourceLevelHandler> _handlerTemplate;
};

// Every upgrade of a stat of the upgrade system, as "_car/<name><step>". The catalogue names the
// steps by the upgrade ("capacity_upgrade"), our ladders by the stat ("car_capacity"): `_logNames`
// maps the one to the other; a stat without an entry is reported by its own id.
class Analytics_CarEventLogger : public platform::Behaviour {
public:
    struct LogName {
        std::string _statId;
        std::string _logName;
        static void Describe(platform::TypeBuilder<LogName>& t) {
            t.Field("_statId", &LogName::_statId).Field("_logName", &LogName::_logName);
        }
    };

    void Awake() override;
    // The name a stat's steps are reported under.
    std::string LogNameOf(const std::string& statId) const;

    static void Describe(platform::TypeBuilder<Analytics_CarEventLogger>& t);

private:
    platform::Ref<StatSystem::StatUpgradeSystem> upgradeSytstem;
    std::vector<LogName> _logNames;
};

// Every level the officer reaches while playing, counted from 1.
class Analytics_LevelUpEventLogger : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void HandleLevelUp(int levelIndex);

    static void Describe(platform::TypeBuilder<Analytics_LevelUpEventLogger>&) {}
};

// Money the officer takes from the money pile on the same object.
class Analytics_MoneyEarnLogger : public platform::Behaviour {
public:
    void Awake() override;
    void HandleGiveObjects(const std::vector<Demo_MoneyObject*>& notes);

    static void Describe(platform::TypeBuilder<Analytics_MoneyEarnLogger>& t) {
        t.Field("_logId", &Analytics_MoneyEarnLogger::_logId, platform::Required);
    }

private:
    std::string _logId;
};

// The purchase of the pad on the same object, as it completes during play.
class Analytics_ObjectBoughtEventLogger : public platform::Behaviour {
public:
    void Awake() override;
    void HandleCollectCompleted();

    static void Describe(platform::TypeBuilder<Analytics_ObjectBoughtEventLogger>& t) {
        t.Field("_logId", &Analytics_ObjectBoughtEventLogger::_logId, platform::Required);
    }

private:
    std::string _logId;
};

// The first time its object shows, once per installation (Analytics_UnlockLogSaveManager).
class Analytics_ObjectFirstTimeAppearEventLogger : public platform::Behaviour {
public:
    void OnEnable() override;

    static void Describe(platform::TypeBuilder<Analytics_ObjectFirstTimeAppearEventLogger>& t) {
        t.Field("_logId", &Analytics_ObjectFirstTimeAppearEventLogger::_logId, platform::Required);
    }

private:
    std::string _logId;
};

// The unlockable on the same object unlocked during play (a restored unlock is not reported again),
// as an unlock or as a purchase.
class Analytics_ObjectUnlockEventLogger : public platform::Behaviour {
public:
    void Awake() override;
    void HandleUnlocked();

    static void Describe(platform::TypeBuilder<Analytics_ObjectUnlockEventLogger>& t) {
        t.Field("_eventType", &Analytics_ObjectUnlockEventLogger::_eventType)
            .Field("_logId", &Analytics_ObjectUnlockEventLogger::_logId, platform::Required);
    }

private:
    AnalyticsEventType _eventType = AnalyticsEventType::Unlock;
    std::string _logId;
};

// On foot or at the wheel of the police car: each change reports the new state with 0 and the one
// left with the time spent in it.
class Analytics_PlayerStateLogger : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void HandleDriverEnter();
    void HandleDriverExit();
    void ResetCurrentStateTime() { _currentStateTime = 0; }
    float CurrentStateTime() const { return _currentStateTime; }

    static void Describe(platform::TypeBuilder<Analytics_PlayerStateLogger>& t);

private:
    platform::Ref<Car> _playerCar;
    float _currentStateTime = 0;
    // The car listened to, so the listeners come off the same one.
    platform::Ref<Car> _listened;
};

// The money paid into the pad on the same object, one event per stream of payments: `_delay` seconds
// after the last note, or at once when the pad goes away.
class Analytics_ResourceSpendLogger : public platform::Behaviour {
public:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void HandleValueReceived(int value);
    void LogEvent();
    int PendingValue() const { return _totalValue; }

    static void Describe(platform::TypeBuilder<Analytics_ResourceSpendLogger>& t) {
        t.Field("_delay", &Analytics_ResourceSpendLogger::_delay)
            .Field("_logId", &Analytics_ResourceSpendLogger::_logId, platform::Required);
    }

private:
    float _delay = 2;
    std::string _logId;
    int _totalValue = 0;
    float _timer = 0;
};

// The tutorial step whose first target is on the same object: started when the target activates,
// completed when it is done. Targets that only listen while active (a volume, a button) raise no
// Activated of their own, so their activation is seen by its state instead: every step reports its
// start once per activation, whichever kind of target begins it.
class TutorialTargetBase;
class Analytics_TutorialTargetCompleteEventLogger : public platform::Behaviour {
public:
    void Awake() override;
    void Update() override;
    void HandleActivated();
    void HandleCompleted();

    static void Describe(platform::TypeBuilder<Analytics_TutorialTargetCompleteEventLogger>& t) {
        t.Field("_logId", &Analytics_TutorialTargetCompleteEventLogger::_logId, platform::Required);
    }

private:
    void ReportStarted();

    std::string _logId;
    platform::Ref<TutorialTargetBase> _target;
    // The current activation's start has gone out.
    bool _startReported = false;
};
