#pragma once
// The one place the game reports to the analytics services: it sets them up, counts launches, runs the
// play-time clock and turns the catalogue's paths (EventsStructure) into the services' calls.
//
// Nothing goes out before the event-logging service's dependency check has answered: until then every
// event waits, in the order it was raised, and all of them go out in the first frame after the answer.
// A check that fails keeps the whole run's analytics back (and drops them); the game plays on.
//
// Loggers reach it as `EventsManager::instance()` and call the Event... operations with a path.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/analytics/AnalyticsSettings.h"
#include "game/foundation/Singleton.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"
#include "platform/services/AnalyticsServices.h"

class EventsManager : public Singleton<EventsManager> {
public:
    // The folder in the data directory that holds the record of every launch.
    static constexpr const char* kRecordFolder = "analytics";

    static inline const std::string Version = "V1";
    // Where the launch count is saved.
    static inline const std::string SessionNumberKey = "events_session_number";

    static EventsManager* instance() { return InstanceOrNull(); }

    ~EventsManager() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // ---- Events (each held until the services are ready) ----
    void EventTutorialStepStarted(const std::string& eventString);
    void EventTutorialStepCompleted(const std::string& eventString);
    void EventObjectUnlocked(const std::string& eventString);
    void EventObjectBought(const std::string& eventString);
    void EventSpendMoney(const std::string& eventString, std::int64_t amount);
    void EventGetMoney(const std::string& eventString, std::int64_t amount);
    void EventPlayerState(const std::string& eventString, double duration);
    void EventAppState(const std::string& appState);
    // Called at every change of the player's settings (PlayerSettings); the catalogue has no event for
    // it, so it sends nothing.
    void EventGameSettingsChanged(bool musicStatus, bool effectsStatus, bool vibrationStatus);
    void EventLevelUp(int newLevel);
    void EventBadCarDestroyed(int expGain, int numberOfPrisoners);
    void EventFps();
    void SendHeatmap(const std::vector<std::string>& substrings);

    void StartPlayTimeForAnalytics();
    int GetSessionNumber() const { return sessionNumber; }
    void ResetFPSLogs();
    // One frame-rate sample, from the frame-rate logger.
    void LogFps(int fps);

    // Runs `action` now when the services are ready, else in the first frame after they are.
    void FirebaseSafe(std::function<void()> action);

    // The path's pieces, split at every '/' with empty pieces kept, the first one prefixed with the
    // version: "_reception/upgrade_1" -> {"V1_reception", "upgrade_1"}.
    static std::vector<std::string> EventParser(const std::string& eventString);
    // The device's reachability by name, sent with nearly every event.
    static std::string InternetStatus();

    platform::analytics::AnalyticsServices& Services() { return *_services; }
    // The events raised but not sent yet.
    size_t HeldEventCount() const { return _held.size(); }

    static void Describe(platform::TypeBuilder<EventsManager>& t) {
        t.Field("_settings", &EventsManager::_settings);
    }

    bool playtimeProgressionStarted = false;
    int sessionNumber = 0;
    // Written once by the dependency check's thread, read by the main thread.
    std::atomic<bool> firebaseIsInitialized{false};
    std::uint64_t fpsSum = 0;
    int fpsCounter = 0;

private:
    void IncrementSessionNumber();
    void CallGameplayStarted();
    void Progression(platform::analytics::ProgressionStatus status, const std::string& eventString,
                     const char* verb);
    void Tutorial(platform::analytics::ProgressionStatus status, const std::string& eventString);
    void LogEvent(const char* name, std::vector<platform::analytics::Parameter> parameters);
    static platform::analytics::Parameter Connection();
    platform::Routine ReleaseHeldEvents();
    platform::Routine PlayTime();

    platform::Ref<AnalyticsSettings> _settings;

    std::deque<std::function<void()>> _held;
    bool _releasing = false;
    platform::RoutineHandle _release;
    // The check answered that the services cannot run: nothing will ever go out this run.
    std::atomic<bool> _firebaseFailed{false};
    int _playTimeMinutes = 0;
    // Last, so it goes first: its threads are joined before anything they could reach is gone.
    std::unique_ptr<platform::analytics::AnalyticsServices> _services;
};
