/*
 * Turns what happens in the game into calls on the analytics services. Awake builds the services
 * and starts the dependency check, which reports back from its own thread through two atomic
 * flags. Event methods wrap their work in an action and pass it to FirebaseSafe, which reads the
 * flags and runs the action, queues it in _held or drops it; ReleaseHeldEvents empties that queue
 * once the check has answered. Actions that take a structured path split it with EventParser and
 * check the pieces before sending. PlayTime, started from Start, sends the clock, the frame-rate
 * average and the heatmap at each tick.
 */
#include "game/analytics/EventsManager.h"

#include <charconv>

#include "game/analytics/HeatmapScript.h"
#include "game/economy/Resource.h"
#include "game/foundation/KelvoLogger.h"
#include "game/foundation/PlayerSettings.h"
#include "game/persistence/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/services/InternetReachability.h"
#include "platform/storage/DataDirectory.h"

using platform::analytics::Parameter;
using platform::analytics::ProgressionStatus;

namespace {

// The service's own names for the events and parameters it predefines.
namespace firebase {
constexpr const char* EventLevelStart = "level_start";
constexpr const char* EventLevelEnd = "level_end";
constexpr const char* EventLevelUp = "level_up";
constexpr const char* EventSpendVirtualCurrency = "spend_virtual_currency";
constexpr const char* EventEarnVirtualCurrency = "earn_virtual_currency";
constexpr const char* ParameterLevelName = "level_name";
constexpr const char* ParameterPromotionName = "promotion_name";
constexpr const char* ParameterCurrency = "currency";
constexpr const char* ParameterSource = "source";
constexpr const char* ParameterLevel = "level";
constexpr const char* ParameterNumberOfPassengers = "number_of_passengers";
}  // namespace firebase

// PlayTime adds one to its minute count per interval, so the reported number is minutes only while
// this stays at 60.
constexpr float kPlayTimeIntervalSeconds = 60.0f;

// The pieces an operation reads, or an error naming the path: a path from the scene that lacks them
// is a mistake in the scene, and its event is skipped.
bool HasPieces(const std::vector<std::string>& pieces, size_t needed, const std::string& eventString,
               const char* operation) {
    // Extra pieces are accepted and left unread: with 2 needed, a path of 3 pieces passes.
    if (pieces.size() >= needed) return true;
    KelvoLogger::Error("[Analytics] " + std::string(operation) + ": the path '" + eventString + "' has " +
                       std::to_string(pieces.size()) + " piece(s), needs " + std::to_string(needed) +
                       "; the event is skipped");
    return false;
}

}  // namespace

// Covers a manager destroyed without OnDestroy having run; after OnDestroy the pointer is already
// empty and the reset does nothing.
EventsManager::~EventsManager() {
    _services.reset();
}

void EventsManager::Awake() {
    Singleton::Awake();
    // Going on would count a second launch for the same run. The duplicate's _services stays null,
    // which is why Start and OnApplicationPause make the same test.
    if (!IsRegisteredInstance()) return;  // a second manager: its object is on its way out
    // Must come before the settings are filled in, because the record's file name is built from
    // the new session number.
    IncrementSessionNumber();

    platform::analytics::AnalyticsServiceSettings settings;
    settings.directory = platform::DataDirectory() / kRecordFolder;
    settings.fileStem = "events-" + std::to_string(sessionNumber);
    // Without a settings asset the two dependency-check values keep the defaults of
    // AnalyticsServiceSettings.
    if (_settings) {
        settings.dependencyCheckDelaySeconds = _settings->DependencyCheckDelaySeconds();
        settings.dependencyCheckResult = _settings->DependencyCheckResult();
    }
    _services = platform::analytics::MakeAnalyticsServices(settings);
    // Every line of the record notes the money held, so a report can draw the game's pacing from it.
    if (Resource* found = platform::AssetDatabase::Instance().Find<Resource>("Money"))
        _services->SetMoneyHeld([money = platform::Ref<Resource>(found)]() -> std::optional<double> {
            if (!money) return std::nullopt;
            return money->Amount();
        });
    _services->GameAnalytics().Initialize();
    // The answer comes on the service's thread: only the flags are written there (and the log).
    platform::analytics::IFirebaseAnalytics* firebase = &_services->Firebase();
    // The callback keeps bare pointers to this manager and to a service owned by _services. They
    // stay valid because _services is reset, which ends the check's thread, before the manager is
    // gone.
    firebase->CheckAndFixDependenciesAsync([this, firebase](platform::analytics::DependencyStatus status) {
        if (status != platform::analytics::DependencyStatus::Available) {
            KelvoLogger::Error("Could not resolve all Firebase dependencies: " +
                               std::string(platform::analytics::ToString(status)));
            _firebaseFailed.store(true);
            return;
        }
        // Done before the flag is raised, so a main thread that sees the flag true also sees this
        // call finished.
        firebase->TouchDefaultApp();
        firebaseIsInitialized.store(true);
    });
    platform::Engine::Current().DontDestroyOnLoad(GetSceneObject());
    // A setting the player changes is reported here, whichever panel or key changed it.
    if (PlayerSettings* playerSettings = PlayerSettings::TryGet())
        playerSettings->OnChanged.Subscribe(this, &EventsManager::EventGameSettingsChanged);
}

void EventsManager::Start() {
    if (!IsRegisteredInstance()) return;
    // The three calls are held as one action. The first two go through FirebaseSafe again and run
    // at once inside it, so the launch event is sent before the play-time clock starts and before
    // GameplayStarted.
    FirebaseSafe([this] {
        EventAppState("launched");
        StartPlayTimeForAnalytics();
        CallGameplayStarted();
    });
}

void EventsManager::OnDestroy() {
    // Pairs with the subscription in Awake; TryGet may give null if the settings object has gone
    // first.
    if (PlayerSettings* playerSettings = PlayerSettings::TryGet())
        playerSettings->OnChanged.UnsubscribeAll(this);
    // The dependency check's thread is stopped (or finished) before this manager goes.
    _services.reset();
}

void EventsManager::OnApplicationPause(bool paused) {
    if (!IsRegisteredInstance()) return;
    EventAppState(paused ? "paused" : "unpaused");
}

// With 4 saved, this run becomes session 5, 5 is stored at once and the record's file stem is
// "events-5".
void EventsManager::IncrementSessionNumber() {
    sessionNumber = SaveManager::Download<int>(SessionNumberKey) + 1;
    SaveManager::Upload(SessionNumberKey, sessionNumber);
}

// Uses _services without a test, so it may only be called from inside a FirebaseSafe action, as
// Start does.
void EventsManager::CallGameplayStarted() {
    _services->DefaultAnalytics().GameplayStarted();
    _services->GameAnalytics().NewDesignEvent("GameplayStarted");
    KelvoLogger::Message("[GameAnalitycs] - GameplayStarted Event Called!");
}

// ---- Holding events until the services are ready ---------------------------------------------------

void EventsManager::FirebaseSafe(std::function<void()> action) {
    // _services is null before Awake, in a duplicate manager and after OnDestroy, so an event
    // raised at those times is dropped without a message.
    if (!_services || _firebaseFailed.load()) {
        // Nothing can go out this run; holding it would only grow.
        _held.clear();
        return;
    }
    // Events raised while the held ones go out (an event's own follow-ups) run at once, as the ready
    // flag says; others wait behind the held ones, so the services see them in the order raised.
    if (firebaseIsInitialized.load() && (_held.empty() || _releasing)) {
        action();
        return;
    }
    _held.push_back(std::move(action));
    // One routine empties the whole queue, so later events only join it; a second one running
    // alongside could break the order.
    if (!_release.IsRunning()) _release = StartRoutine(ReleaseHeldEvents());
}

platform::Routine EventsManager::ReleaseHeldEvents() {
    // Waits for either flag, as a failed check never sets firebaseIsInitialized and the routine
    // would otherwise wait for good.
    co_await platform::WaitUntil([this] { return firebaseIsInitialized.load() || _firebaseFailed.load(); });
    if (_firebaseFailed.load()) {
        _held.clear();
        co_return;
    }
    // Set before the first action runs: an event raised inside an action would otherwise be queued
    // behind the remaining ones instead of following its cause.
    _releasing = true;
    while (!_held.empty()) {
        // Moved into a local and popped before the call, so nothing the action does to the queue
        // can destroy it while it runs.
        std::function<void()> action = std::move(_held.front());
        _held.pop_front();
        action();
    }
    _releasing = false;
}

// ---- The catalogue's paths -------------------------------------------------------------------------

std::vector<std::string> EventsManager::EventParser(const std::string& eventString) {
    std::vector<std::string> pieces;
    size_t begin = 0;
    for (;;) {
        const size_t end = eventString.find('/', begin);
        pieces.push_back(
            eventString.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    // The loop pushes at least one piece, even for a path without a slash, so pieces[0] exists
    // here and in every caller.
    pieces[0] = Version + pieces[0];
    return pieces;
}

std::string EventsManager::InternetStatus() {
    switch (platform::InternetReachability()) {
        case platform::NetworkReachability::NotReachable:
            return "NotReachable";
        case platform::NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case platform::NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached only for a value outside the three named ones, which is reported as no connection.
    return "NotReachable";
}

// Called as the event is sent, so a held event carries the connection at its release, not at the
// moment it was raised.
Parameter EventsManager::Connection() {
    return Parameter::Text("internet_connection", InternetStatus());
}

void EventsManager::LogEvent(const char* name, std::vector<Parameter> parameters) {
    _services->Firebase().LogEvent(name, parameters);
}

// Expects area, step number and step name: "_intro/3/walk" becomes {"V1_intro", "3", "walk"}, step
// 3 is started, and the other two pieces go to both the progression and level events. A completed
// step needs three pieces too, but its number is not read.
void EventsManager::Tutorial(ProgressionStatus status, const std::string& eventString) {
    const std::vector<std::string> q = EventParser(eventString);
    const bool started = status == ProgressionStatus::Start;
    if (!HasPieces(q, 3, eventString, started ? "EventTutorialStepStarted" : "EventTutorialStepCompleted"))
        return;
    if (started) {
        int step = 0;
        const char* end = q[1].data() + q[1].size();
        const auto [at, error] = std::from_chars(q[1].data(), end, step);
        // from_chars stops at the first character that is no digit, so the end test is what
        // rejects "3a"; an empty piece or a number too big for int sets the error. This comes
        // before any service call, so a rejected path reaches none of them.
        if (error != std::errc() || at != end) {
            KelvoLogger::Error("[Analytics] EventTutorialStepStarted: the step number '" + q[1] +
                               "' of the path '" + eventString +
                               "' is not a decimal integer; the event is skipped");
            return;
        }
        _services->DefaultAnalytics().TutorialStepStarted(step);
    } else {
        _services->DefaultAnalytics().TutorialStepCompleted();
    }
    _services->GameAnalytics().NewProgressionEvent(status, q[0], q[2]);
    LogEvent(started ? firebase::EventLevelStart : firebase::EventLevelEnd,
             {Parameter::Text(firebase::ParameterLevelName, q[0]),
              Parameter::Text(firebase::ParameterPromotionName, q[2]), Connection()});
}

// For "_reception/upgrade_1" the progression event gets "V1", "V1_reception" and "upgrade_1", and
// the level event the last two. The verb only serves the log line.
void EventsManager::Progression(ProgressionStatus status, const std::string& eventString, const char* verb) {
    const std::vector<std::string> q = EventParser(eventString);
    const bool started = status == ProgressionStatus::Start;
    if (!HasPieces(q, 2, eventString, started ? "EventObjectUnlocked" : "EventObjectBought")) return;
    _services->GameAnalytics().NewProgressionEvent(status, Version, q[0], q[1]);
    KelvoLogger::Message("[GameAnalitycs] - Progression Event Called! Result: " + std::string(verb) + " " +
                         q[0] + " level " + q[1]);
    LogEvent(started ? firebase::EventLevelStart : firebase::EventLevelEnd,
             {Parameter::Text(firebase::ParameterLevelName, q[0]),
              Parameter::Text(firebase::ParameterPromotionName, q[1]), Connection()});
}

void EventsManager::EventTutorialStepStarted(const std::string& eventString) {
    // The path is captured by value because the action may run many frames later, when the
    // caller's string no longer exists. The other event methods copy their arguments for the same
    // reason.
    FirebaseSafe([this, eventString] { Tutorial(ProgressionStatus::Start, eventString); });
}

void EventsManager::EventTutorialStepCompleted(const std::string& eventString) {
    FirebaseSafe([this, eventString] { Tutorial(ProgressionStatus::Complete, eventString); });
}

void EventsManager::EventObjectUnlocked(const std::string& eventString) {
    FirebaseSafe([this, eventString] { Progression(ProgressionStatus::Start, eventString, "started"); });
}

void EventsManager::EventObjectBought(const std::string& eventString) {
    FirebaseSafe([this, eventString] { Progression(ProgressionStatus::Complete, eventString, "bought"); });
}

void EventsManager::EventSpendMoney(const std::string& eventString, std::int64_t amount) {
    // The path is split and checked when the action runs, so the error for a bad one can appear in
    // the log well after the event was raised.
    FirebaseSafe([this, eventString, amount] {
        const std::vector<std::string> q = EventParser(eventString);
        if (!HasPieces(q, 2, eventString, "EventSpendMoney")) return;
        LogEvent(firebase::EventSpendVirtualCurrency,
                 {Parameter::Text(firebase::ParameterLevelName, q[0]),
                  Parameter::Text(firebase::ParameterPromotionName, q[1]),
                  Parameter::Integer(firebase::ParameterCurrency, amount), Connection()});
    });
}

void EventsManager::EventGetMoney(const std::string& eventString, std::int64_t amount) {
    // Here the text is sent whole as the source: it is not split, gets no version prefix and has
    // no number of pieces to meet.
    FirebaseSafe([this, eventString, amount] {
        LogEvent(firebase::EventEarnVirtualCurrency,
                 {Parameter::Text(firebase::ParameterSource, eventString),
                  Parameter::Integer(firebase::ParameterCurrency, amount), Connection()});
    });
}

void EventsManager::EventPlayerState(const std::string& eventString, double duration) {
    FirebaseSafe([this, eventString, duration] {
        LogEvent("player_state", {Parameter::Text("state", eventString),
                                  Parameter::Number("duration", duration), Connection()});
    });
}

void EventsManager::EventAppState(const std::string& appState) {
    FirebaseSafe([this, appState] {
        LogEvent("app_state", {Parameter::Text("state", appState),
                               Parameter::Integer("launch_count", sessionNumber), Connection()});
    });
}

// The catalogue names no event for the settings, so the change is heard and nothing is sent.
void EventsManager::EventGameSettingsChanged(bool, bool, bool) {}

void EventsManager::EventLevelUp(int newLevel) {
    FirebaseSafe([this, newLevel] {
        LogEvent(firebase::EventLevelUp,
                 {Parameter::Integer(firebase::ParameterLevel, newLevel), Connection()});
    });
}

void EventsManager::EventBadCarDestroyed(int expGain, int numberOfPrisoners) {
    FirebaseSafe([this, expGain, numberOfPrisoners] {
        LogEvent(
            "car_destroyed",
            {Parameter::Integer("exp", expGain),
             Parameter::Integer(firebase::ParameterNumberOfPassengers, numberOfPrisoners), Connection()});
    });
}

// ---- Frame rate, heatmap and play time -------------------------------------------------------------

void EventsManager::EventFps() {
    FirebaseSafe([this] {
        // Guards the division below when no sample has come in since the last reset.
        if (fpsCounter <= 0) {
            KelvoLogger::Message("[Analytics] Error! Could not send fps data, zero values stored.");
            return;
        }
        // The sum is read as the samples' loggers have always reported it: its low 32 bits, signed.
        const int average = static_cast<std::int32_t>(static_cast<std::uint32_t>(fpsSum)) / fpsCounter;
        // Starts the next window, so each average covers only the samples since the previous
        // report.
        ResetFPSLogs();
        const std::string id = "FPS:" + std::to_string(average);
        _services->GameAnalytics().NewDesignEvent(id);
        LogEvent("fps", {Parameter::Integer("fps_count", average), Connection()});
        KelvoLogger::Message("[Analytics] Sending FPS data ['" + id + "']");
    });
}

void EventsManager::SendHeatmap(const std::vector<std::string>& substrings) {
    FirebaseSafe([this, substrings] {
        // The strings become map_0, map_1 and so on in list order. The connection is not added to
        // this event.
        std::vector<Parameter> parameters;
        parameters.reserve(substrings.size());
        for (size_t i = 0; i < substrings.size(); ++i)
            parameters.push_back(Parameter::Text("map_" + std::to_string(i), substrings[i]));
        LogEvent("heatmap", std::move(parameters));
    });
}

void EventsManager::ResetFPSLogs() {
    fpsSum = 0;
    fpsCounter = 0;
}

void EventsManager::LogFps(int fps) {
    // Widening through a signed type first keeps a negative sample's meaning: -1 wraps the
    // unsigned sum down by one, which is well defined.
    fpsSum += static_cast<std::uint64_t>(static_cast<std::int64_t>(fps));
    fpsCounter += 1;
}

void EventsManager::StartPlayTimeForAnalytics() {
    FirebaseSafe([this] {
        // Tested inside the action, so several calls held together still start one clock, and a
        // dropped action leaves the flag false.
        if (playtimeProgressionStarted) return;
        playtimeProgressionStarted = true;
        _playTimeMinutes = 0;
        StartRoutine(PlayTime());
    });
}

// Whole minutes of real time, so a game slowed or sped up by the debug menu still counts play time.
platform::Routine EventsManager::PlayTime() {
    // Calls the services directly, without FirebaseSafe, because this routine is started only from
    // an action that ran once they were ready.
    for (;;) {
        co_await platform::WaitRealSeconds{kPlayTimeIntervalSeconds};
        // Incremented before use, so the first report, after one full interval, says 1.
        const int t = ++_playTimeMinutes;
        _services->GameAnalytics().NewDesignEvent("PlayTimeReached: " + std::to_string(t));
        LogEvent("playtime", {Parameter::Integer("time", t), Connection()});
        KelvoLogger::Message("[GameAnalitycs] - PlayTimeReached Event Called! Result: " + std::to_string(t));
        EventFps();
        // Without a heatmap object in the scene this part of the tick is skipped and the clock
        // goes on.
        if (HeatmapScript* heatmap = HeatmapScript::Instance()) SendHeatmap(heatmap->GetHeatmap());
    }
}
