// Our stand-in for the outside analytics services: they record what the game calls, one JSON line per
// call, and hold the game to the services' limits.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/AnalyticsLimits.h"
#include "platform/services/AnalyticsServices.h"

namespace platform::analytics {

using Json = nlohmann::ordered_json;

std::string_view ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "?";
}

std::string_view ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

// Builds one line with keys in the order they are inserted, since Json is the ordered variant. Two
// parameters of the same name leave one entry: the later value replaces the earlier.
std::string ToJsonLine(const RecordedCall& call) {
    Json parameters = Json::object();
    for (const Parameter& p : call.parameters)
        std::visit([&](const auto& v) { parameters[p.name] = v; }, p.value);
    Json line = {{"time", call.time}, {"gameTime", call.gameTime}, {"service", call.service},
                 {"call", call.call}, {"name", call.name},         {"parameters", std::move(parameters)}};
    if (call.money) line["money"] = *call.money;
    // Invalid UTF-8 in a name must not stop the line from being written.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The reverse of ToJsonLine(), lenient about what it can do without: service, call and name must
// be strings or the line is refused, while a missing or mistyped time, amount or parameter is
// passed over.
std::optional<RecordedCall> FromJsonLine(std::string_view text) {
    // With exceptions turned off, a malformed line parses to a discarded value, which is not an
    // object and so ends in nullopt.
    Json line = Json::parse(text, nullptr, false);
    if (!line.is_object()) return std::nullopt;
    RecordedCall call;
    auto text_of = [&](const char* key, std::string& out) {
        auto it = line.find(key);
        if (it == line.end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    if (!text_of("service", call.service) || !text_of("call", call.call) || !text_of("name", call.name))
        return std::nullopt;
    if (auto it = line.find("time"); it != line.end() && it->is_number()) call.time = it->get<double>();
    if (auto it = line.find("gameTime"); it != line.end() && it->is_number())
        call.gameTime = it->get<double>();
    if (auto it = line.find("money"); it != line.end() && it->is_number()) call.money = it->get<double>();
    if (auto it = line.find("parameters"); it != line.end() && it->is_object()) {
        for (const auto& [name, value] : it->items()) {
            // Integers are tested before numbers in general, because is_number() is true for them
            // as well: 3 comes back as Integer, 3.0 as Number. Booleans, nulls and nested values
            // match no branch and are skipped.
            if (value.is_string())
                call.parameters.push_back(Parameter::Text(name, value.get<std::string>()));
            else if (value.is_number_integer())
                call.parameters.push_back(Parameter::Integer(name, value.get<std::int64_t>()));
            else if (value.is_number())
                call.parameters.push_back(Parameter::Number(name, value.get<double>()));
        }
    }
    return call;
}

namespace {

// Appends lines to a new file on a thread of its own. Lines are handed over under a short lock and never
// waited for: beyond the queue's capacity they are dropped and counted.
class LineWriter {
public:
    LineWriter(std::filesystem::path directory, std::string stem, std::size_t capacity)
        : _directory(std::move(directory)), _stem(std::move(stem)), _capacity(capacity) {
        _thread = std::thread([this] { Run(); });
    }
    ~LineWriter() {
        {
            // Setting the flag under the mutex keeps the worker from missing it between testing
            // its condition and going to sleep.
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        _thread.join();
        if (_dropped > 0)
            log::Warn("analytics: {} events were not recorded, the record could not keep up", _dropped);
    }

    void Add(std::string line) {
        {
            std::lock_guard lock(_mutex);
            // Only waiting lines count against the capacity, not the batch being written. With a
            // capacity of 2, a third line that arrives while two wait is dropped; the warning
            // comes with the first loss, the total in the destructor.
            if (_queue.size() >= _capacity) {
                if (_dropped++ == 0) log::Warn("analytics: the record falls behind; events are dropped");
                return;
            }
            _queue.push_back(std::move(line));
            ++_added;
        }
        _wake.notify_all();
    }

    // Waits for the lines accepted before the call, not for later ones. With 5 added and 3 written
    // the target is 5, and it stays 5 if another thread adds more meanwhile. Dropped lines never
    // entered _added, so they can't hold it up.
    void Flush() {
        std::unique_lock lock(_mutex);
        const std::uint64_t target = _added;
        _done.wait(lock, [&] { return _written >= target; });
    }

    std::filesystem::path File() const {
        std::lock_guard lock(_mutex);
        return _path;
    }

private:
    void Run() {
        std::deque<std::string> batch;
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
            // Stopping alone is not enough to leave: the queue must be empty too, so lines added
            // before the stop are still handled.
            if (_queue.empty() && _stopping) break;
            batch.swap(_queue);
            lock.unlock();
            for (const std::string& line : batch) Write(line);
            if (_file) std::fflush(_file);
            const std::size_t count = batch.size();
            batch.clear();
            lock.lock();
            // The whole batch counts as written even when Write() discarded lines after a failure;
            // otherwise Flush() would wait forever.
            _written += count;
            _done.notify_all();
        }
        lock.unlock();
        if (_file) std::fclose(_file);
    }

    void Write(const std::string& line) {
        if (_failed) return;
        // The file is made with the first line, so a run that records nothing leaves no file
        // behind.
        if (!_file && !Open()) return;
        if (std::fputs(line.c_str(), _file) < 0 || std::fputc('\n', _file) == EOF) Fail(std::strerror(errno));
    }

    // A fresh file: never another run's record, never through a name that exists already.
    bool Open() {
        std::error_code ec;
        std::filesystem::create_directories(_directory, ec);
        if (ec) return Fail(ec.message());
        // Tries stem.jsonl, then stem-2.jsonl up to stem-1000.jsonl. The "x" in the mode makes
        // fopen() fail with EEXIST on a taken name, which moves on to the next number; another
        // error ends the search.
        for (int n = 1; n <= 1000; ++n) {
            const std::filesystem::path path =
                _directory / (_stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".jsonl");
            _file = std::fopen(path.c_str(), "wx");
            if (_file) {
                // Run() has released the mutex before it calls Write(), which is what lets it be
                // taken here; File() may read _path from another thread.
                std::lock_guard lock(_mutex);
                _path = path;
                return true;
            }
            if (errno != EEXIST) return Fail(std::strerror(errno));
        }
        return Fail("no free file name");
    }

    // Ends recording for good: _failed makes Write() return at once, so the warning appears once.
    // Clearing _file keeps Run() from flushing or closing it again. Returns false so that Open()
    // can return the call directly.
    bool Fail(const std::string& why) {
        _failed = true;
        log::Warn("analytics: cannot record events in {} ({}); playing on without the record",
                  _directory.string(), why);
        if (_file) std::fclose(_file), _file = nullptr;
        return false;
    }

    const std::filesystem::path _directory;
    const std::string _stem;
    const std::size_t _capacity;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    std::deque<std::string> _queue;
    std::uint64_t _added = 0;
    std::uint64_t _written = 0;
    std::uint64_t _dropped = 0;
    bool _stopping = false;
    std::filesystem::path _path;
    // The writer thread's own.
    std::FILE* _file = nullptr;
    bool _failed = false;
    std::thread _thread;
};

// One object plays all three services, so their calls share one record in the order made. The
// interfaces are inherited privately and handed out by the accessors. Record() changes _recent and
// calls _moneyHeld without a lock, so service calls must not overlap.
class RecordingAnalytics final : public AnalyticsServices,
                                 private IGameAnalytics,
                                 private IFirebaseAnalytics,
                                 private IPublisherAnalytics {
public:
    explicit RecordingAnalytics(const AnalyticsServiceSettings& settings)
        : _settings(settings), _writer(settings.directory, settings.fileStem, settings.queueCapacity) {}

    // Wakes the checks that are still waiting, which then return without calling their
    // continuation; one already running is waited for. The joins come before the members are
    // destroyed, because the threads use _checkMutex and _checkWake. The destructor of _writer
    // then writes out the queue.
    ~RecordingAnalytics() override {
        {
            std::lock_guard lock(_checkMutex);
            _cancelled = true;
        }
        _checkWake.notify_all();
        for (std::thread& t : _checks) t.join();
    }

    IGameAnalytics& GameAnalytics() override { return *this; }
    IFirebaseAnalytics& Firebase() override { return *this; }
    IPublisherAnalytics& DefaultAnalytics() override { return *this; }
    const std::deque<RecordedCall>* RecentCalls() const override { return &_recent; }
    void SetMoneyHeld(std::function<std::optional<double>()> moneyHeld) override {
        _moneyHeld = std::move(moneyHeld);
    }
    void Flush() override { _writer.Flush(); }

private:
    // ---- GameAnalytics ----
    void Initialize() override { Record("gameanalytics", "initialize", "", {}); }

    void NewDesignEvent(std::string_view eventId) override {
        if (std::string why = WhyInvalidDesignEventId(eventId); !why.empty())
            return Reject("newDesignEvent", eventId, why);
        Record("gameanalytics", "newDesignEvent", std::string(eventId), {});
    }

    void NewProgressionEvent(ProgressionStatus status, std::string_view level1, std::string_view level2,
                             std::string_view level3) override {
        // The id is put together before the check so that a rejected event carries it too.
        // Complete with "W1", "L3" and an empty third level gives Complete:W1:L3.
        std::string id = std::string(ToString(status)) + ":" + std::string(level1);
        if (!level2.empty()) id += ":" + std::string(level2);
        if (!level3.empty()) id += ":" + std::string(level3);
        if (std::string why = WhyInvalidProgression(level1, level2, level3); !why.empty())
            return Reject("newProgressionEvent", id, why);
        std::vector<Parameter> parameters{Parameter::Text("status", std::string(ToString(status))),
                                          Parameter::Text("progression01", std::string(level1))};
        if (!level2.empty()) parameters.push_back(Parameter::Text("progression02", std::string(level2)));
        if (!level3.empty()) parameters.push_back(Parameter::Text("progression03", std::string(level3)));
        Record("gameanalytics", "newProgressionEvent", std::move(id), std::move(parameters));
    }

    // A rejected event still leaves a line, under the call name "rejected", with the original call
    // and the reason as parameters.
    void Reject(std::string_view call, std::string_view id, const std::string& why) {
        log::Error("GameAnalytics: {}; the event is dropped", why);
        Record("gameanalytics", "rejected", std::string(id),
               {Parameter::Text("call", std::string(call)), Parameter::Text("reason", why)});
    }

    // ---- Firebase ----
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) override {
        const DependencyStatus result = _settings.dependencyCheckResult;
        const auto delay =
            std::chrono::duration<double>(std::max(0.0, _settings.dependencyCheckDelaySeconds));
        // Recorded when the check is asked for, with the result it will give, not when it ends.
        // The delay is rounded to milliseconds: 0.12345 becomes 0.123.
        Record("firebase", "checkAndFixDependencies", "",
               {Parameter::Number("delaySeconds", std::round(delay.count() * 1000) / 1000),
                Parameter::Text("result", std::string(ToString(result)))});
        // The continuation runs on this new thread, not on the caller's.
        _checks.emplace_back([this, result, delay, continuation = std::move(continuation)] {
            std::unique_lock lock(_checkMutex);
            // wait_for() returns the predicate's value: true means cancelled, false that the delay
            // has passed.
            if (_checkWake.wait_for(lock, delay, [&] { return _cancelled; })) return;
            // Released first, so a slow continuation holds up neither other checks nor the
            // destructor's cancelling.
            lock.unlock();
            continuation(result);
        });
    }

    void TouchDefaultApp() override { _appMade.store(true, std::memory_order_release); }

    void LogEvent(std::string_view name, std::span<const Parameter> parameters) override {
        // An error does not drop the event: it is logged, and the name and parameters the check
        // returned are recorded rather than those passed in.
        FirebaseEventCheck check = CheckFirebaseEvent(name, parameters);
        if (check.error != FirebaseError::None)
            log::Error("Firebase: {} (error {})", check.reason, static_cast<int>(check.error));
        Record("firebase", "logEvent", std::move(check.name), std::move(check.parameters));
    }

    // ---- The publisher's facade ----
    void GameplayStarted() override { Record("publisher", "gameplayStarted", "", {}); }
    void TutorialStepStarted(int step) override {
        Record("publisher", "tutorialStepStarted", "", {Parameter::Integer("step", step)});
    }
    void TutorialStepCompleted() override { Record("publisher", "tutorialStepCompleted", "", {}); }

    void Record(const char* service, const char* call, std::string name, std::vector<Parameter> parameters) {
        RecordedCall recorded{Time::RealtimeSinceStartupDouble(),
                              Time::GameTimeDouble(),
                              service,
                              call,
                              std::move(name),
                              std::move(parameters),
                              _moneyHeld ? _moneyHeld() : std::nullopt};
        // The line must be made before the call is moved into _recent.
        _writer.Add(ToJsonLine(recorded));
        if (_settings.keepInMemory == 0) return;
        if (_recent.size() == _settings.keepInMemory) _recent.pop_front();
        _recent.push_back(std::move(recorded));
    }

    const AnalyticsServiceSettings _settings;
    std::deque<RecordedCall> _recent;
    std::function<std::optional<double>()> _moneyHeld;
    LineWriter _writer;
    std::atomic<bool> _appMade{false};
    std::mutex _checkMutex;
    std::condition_variable _checkWake;
    bool _cancelled = false;
    std::vector<std::thread> _checks;
};

}  // namespace

std::unique_ptr<AnalyticsServices> MakeAnalyticsServices(const AnalyticsServiceSettings& settings) {
    return std::make_unique<RecordingAnalytics>(settings);
}

}  // namespace platform::analytics
