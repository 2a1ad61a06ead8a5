#pragma once
// The outside analytics services the game reports to, as the game sees them: a progression and design
// event service (GameAnalytics), an event-logging service with a dependency check that completes on a
// background thread (Firebase), and the publisher's analytics facade (DefaultAnalytics). The game holds
// an AnalyticsServices made by MakeAnalyticsServices and calls only these interfaces, so a real SDK can
// take the place of our recording stand-in here without the game changing.
//
// Every call is made on the main thread. The one exception is the dependency check's continuation,
// which runs on the service's own thread and must do no more than set a flag (or log).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::analytics {

// One named value of an event: a text, a 64-bit integer or a floating-point number.
struct Parameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;

    static Parameter Text(std::string name, std::string value) { return {std::move(name), std::move(value)}; }
    static Parameter Integer(std::string name, std::int64_t value) { return {std::move(name), value}; }
    static Parameter Number(std::string name, double value) { return {std::move(name), value}; }
};

enum class ProgressionStatus { Start, Complete, Fail };
std::string_view ToString(ProgressionStatus status);

// What the event-logging service's dependency check found.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
std::string_view ToString(DependencyStatus status);

class IGameAnalytics {
public:
    virtual ~IGameAnalytics() = default;
    virtual void Initialize() = 0;
    // An id of 1 to 5 segments joined by ':'.
    virtual void NewDesignEvent(std::string_view eventId) = 0;
    // Two or three levels; an empty third level means two.
    virtual void NewProgressionEvent(ProgressionStatus status, std::string_view level1,
                                     std::string_view level2, std::string_view level3 = {}) = 0;
};

class IFirebaseAnalytics {
public:
    virtual ~IFirebaseAnalytics() = default;
    // Checks the service's dependencies on a background thread and calls `continuation` there with the
    // result. A continuation still waiting when the services go is never called.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) = 0;
    // Makes the default app, as the service's own set-up does once the dependencies are there. Safe on
    // the continuation's thread.
    virtual void TouchDefaultApp() = 0;
    virtual void LogEvent(std::string_view name, std::span<const Parameter> parameters) = 0;
};

class IPublisherAnalytics {
public:
    virtual ~IPublisherAnalytics() = default;
    virtual void GameplayStarted() = 0;
    virtual void TutorialStepStarted(int step) = 0;
    virtual void TutorialStepCompleted() = 0;
};

// One call as the recording stand-in kept it. Service is "gameanalytics", "firebase" or "publisher";
// call is the operation ("newDesignEvent", "logEvent", ...); name the event's name or id. A call a
// service refused for its limits is kept as that service keeps it (see MakeAnalyticsServices).
struct RecordedCall {
    double time = 0;      // real seconds since the engine started, as the play-time clock counts
    double gameTime = 0;  // game seconds, as the gameplay counts
    std::string service;
    std::string call;
    std::string name;
    std::vector<Parameter> parameters;
    // The money the player held when the call was made, when the game told the services how to read
    // it (SetMoneyHeld): the reports draw the game's pacing from it.
    std::optional<double> money;
};

class AnalyticsServices {
public:
    virtual ~AnalyticsServices() = default;
    virtual IGameAnalytics& GameAnalytics() = 0;
    virtual IFirebaseAnalytics& Firebase() = 0;
    virtual IPublisherAnalytics& DefaultAnalytics() = 0;
    // The latest calls, oldest first, when the services keep them (the recording stand-in does); null
    // otherwise. Main thread only.
    virtual const std::deque<RecordedCall>* RecentCalls() const { return nullptr; }
    // How to read the money the player holds, for the record's lines: called on the main thread as
    // each call is recorded; nothing when it cannot be told (that line carries no money). A real
    // service has no use for it and may ignore it.
    virtual void SetMoneyHeld(std::function<std::optional<double>()> moneyHeld) { (void)moneyHeld; }
    // Waits until every call made so far is on disk (or has failed to get there). For the end of a
    // run and for tests; never called while playing.
    virtual void Flush() {}
};

struct AnalyticsServiceSettings {
    // Where the record goes: `directory` / (`fileStem` + ".jsonl"), or a name with "-2", "-3", ...
    // added when that file exists already (a record is never appended to or overwritten).
    std::filesystem::path directory;
    std::string fileStem = "events";
    // The dependency check's answer, given after this many seconds on its own thread.
    double dependencyCheckDelaySeconds = 0.5;
    DependencyStatus dependencyCheckResult = DependencyStatus::Available;
    // Lines waiting for the writer thread beyond this are dropped (and counted) rather than held: the
    // game never waits for the disk.
    std::size_t queueCapacity = 8192;
    // How many of the latest calls RecentCalls keeps. Only a few: the record on disk has them all, and a
    // session sends a heatmap of some 3 KB every minute, so a longer memory would grow for hours of play.
    std::size_t keepInMemory = 64;
};

// Our stand-in for the three services. Every call becomes one JSON line, appended on a writer thread:
//   {"time": 61.02, "gameTime": 61.02, "service": "firebase", "call": "logEvent", "name": "playtime",
//    "parameters": {"time": 1, "internet_connection": "ReachableViaLocalAreaNetwork"}, "money": 140}
// ("money" only once the game has set SetMoneyHeld.)
// A directory that cannot be written is reported once; the game plays on and the lines go nowhere.
// The services' documented limits are enforced as the services enforce them, each breach logged as an
// error (AnalyticsLimits.h):
// - Firebase: an event with an invalid name is dropped and an "error" event is logged in its place
//   with "firebase_error" 2 and "firebase_error_value" the name. An invalid parameter name (3), a text
//   value over 100 characters (4) or more than 25 parameters (5) drops the parameters concerned, and
//   the event goes out with "firebase_error" (the first breach's code) and "firebase_error_value" (the
//   parameter's name; for 4 also "firebase_error_length") added.
// - GameAnalytics: an invalid design id or progression is dropped; its line has the call "rejected",
//   the refused call's id as its name, and the parameters "call" and "reason".
std::unique_ptr<AnalyticsServices> MakeAnalyticsServices(const AnalyticsServiceSettings& settings);

// One recorded call as its JSON line (no newline) and back; nullopt for a line that is not one.
std::string ToJsonLine(const RecordedCall& call);
std::optional<RecordedCall> FromJsonLine(std::string_view line);

}  // namespace platform::analytics
