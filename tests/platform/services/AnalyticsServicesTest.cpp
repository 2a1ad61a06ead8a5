// Our stand-in for the analytics services: each call lands as one JSON line in a file of its own, the
// services' limits are held as the services hold them (the breach logged, the event recorded as the
// service records it), a directory that cannot be written is reported once, and the dependency check
// answers on its own thread after its delay, or never once the services are gone.
#include "platform/services/AnalyticsServices.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/AnalyticsLimits.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using namespace platform::analytics;
using testing_support::LogCapture;

// Gives each test a temporary directory and a log capture of its own, so files and messages from
// one test can't affect another's counts. The helpers build settings that differ from the defaults
// in one respect, and read results back from the two places a call ends up: the services' history
// in memory and the file on disk.
class AnalyticsServicesTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    LogCapture log;

    // A settings object without a directory gets "analytics" under the test's temporary directory.
    // A test sets the directory itself when it needs another place, as the one with the blocked
    // path does. The settings are taken by value, so filling in the directory leaves the caller's
    // object alone.
    std::unique_ptr<AnalyticsServices> Make(AnalyticsServiceSettings settings = {}) {
        if (settings.directory.empty()) settings.directory = dir / "analytics";
        return MakeAnalyticsServices(settings);
    }
    static AnalyticsServiceSettings Stem(std::string stem) {
        AnalyticsServiceSettings s;
        s.fileStem = std::move(stem);
        return s;
    }
    static AnalyticsServiceSettings Check(double delay,
                                          DependencyStatus result = DependencyStatus::Available) {
        AnalyticsServiceSettings s;
        s.dependencyCheckDelaySeconds = delay;
        s.dependencyCheckResult = result;
        return s;
    }
    // Needs at least one recorded call, since back() on an empty history is undefined. The tests
    // read the result right after the call, while the services are still alive.
    static const RecordedCall& Last(const AnalyticsServices& s) { return s.RecentCalls()->back(); }
    // Returns the first parameter of that name, or null if there is none. The pointer leads into
    // the call's own parameters, so it must not outlive the call. Several checks dereference it at
    // once, so a missing parameter would crash the test there rather than fail it.
    static const Parameter* Find(const RecordedCall& c, const std::string& name) {
        for (const Parameter& p : c.parameters)
            if (p.name == name) return &p;
        return nullptr;
    }
    // A file that can't be opened gives an empty list, so a missing file shows up as a wrong line
    // count. The newline that ends the last line adds no empty entry.
    static std::vector<std::string> Lines(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(AnalyticsServicesTest, EveryCallIsOneJsonLineInAFreshFileOfItsLaunch) {
    {
        // The inner scope ends these services before the second set is made with the same stem, as
        // a new launch would.
        auto services = Make(Stem("events-3"));
        services->GameAnalytics().Initialize();
        services->GameAnalytics().NewDesignEvent("PlayTimeReached: 1");
        services->GameAnalytics().NewProgressionEvent(ProgressionStatus::Complete, "V1", "V1_table_2",
                                                      "table_bought");
        const Parameter parameters[] = {Parameter::Text("state", "paused"),
                                        Parameter::Integer("launch_count", 3),
                                        Parameter::Number("duration", 12.5)};
        services->Firebase().LogEvent("app_state", parameters);
        services->DefaultAnalytics().TutorialStepStarted(6);
        // Lines reach the file behind the calls, so reading it before Flush() could find fewer
        // than five.
        services->Flush();

        const auto lines = Lines(dir / "analytics" / "events-3.jsonl");
        const auto& recent = *services->RecentCalls();
        // One line for each of the five calls above, Initialize() included. Both sizes are
        // asserted because the loop and the fixed indexes below would otherwise run past the end.
        ASSERT_EQ(lines.size(), 5u);
        ASSERT_EQ(recent.size(), 5u);
        for (size_t i = 0; i < lines.size(); ++i) {
            auto read = FromJsonLine(lines[i]);
            ASSERT_TRUE(read) << lines[i];
            EXPECT_EQ(read->service, recent[i].service);
            EXPECT_EQ(read->call, recent[i].call);
            EXPECT_EQ(read->name, recent[i].name);
            EXPECT_EQ(read->parameters.size(), recent[i].parameters.size()) << lines[i];
        }
        // The name joins the status and the three levels with colons, in the order they were
        // passed.
        EXPECT_EQ(recent[2].name, "Complete:V1:V1_table_2:table_bought");
        auto appState = FromJsonLine(lines[3]);
        ASSERT_TRUE(appState);
        EXPECT_EQ(appState->service, "firebase");
        // std::get throws if the value has another type, so these lines also check that text,
        // integer and floating point stay distinct after a trip through JSON. 12.5 is exact in
        // binary, so plain equality is enough.
        EXPECT_EQ(std::get<std::string>(Find(*appState, "state")->value), "paused");
        EXPECT_EQ(std::get<std::int64_t>(Find(*appState, "launch_count")->value), 3);
        EXPECT_EQ(std::get<double>(Find(*appState, "duration")->value), 12.5);
        EXPECT_EQ(std::get<std::int64_t>(Find(recent[4], "step")->value), 6);
    }
    // A second record of the same launch (the save was reset) never goes into the first one's file.
    auto again = Make(Stem("events-3"));
    again->GameAnalytics().Initialize();
    again->Flush();
    EXPECT_EQ(Lines(dir / "analytics" / "events-3.jsonl").size(), 5u);
    EXPECT_EQ(Lines(dir / "analytics" / "events-3-2.jsonl").size(), 1u);
    EXPECT_EQ(log.Warnings() + log.Errors(), 0);
}

// The game keeps one set of services for the whole session and sends a heatmap of 25 full-length texts
// every minute: what they hold must stop growing, however long the session runs. The heap is measured
// where the sanitizers leave malloc alone; the calls kept are counted everywhere.
TEST_F(AnalyticsServicesTest, ALongSessionsCallsAreWrittenOutNotPiledUpInMemory) {
    auto services = Make();
    // 25 parameters of 100 characters sit exactly on the limits that the Firebase cases below
    // hold, so no breach is logged and the check for zero warnings and errors can stand.
    std::vector<Parameter> heatmap;
    for (int i = 0; i < 25; ++i)
        heatmap.push_back(Parameter::Text("map_" + std::to_string(i), std::string(100, '7')));
    // Makes two calls per round. The flush at the end of a batch empties the queue, so lines still
    // waiting to be written don't count as memory held when the heap is measured.
    auto send = [&](int n) {
        for (int i = 0; i < n; ++i) {
            services->Firebase().LogEvent("heatmap", heatmap);
            services->GameAnalytics().NewDesignEvent("PlayTimeReached: " + std::to_string(i));
        }
        services->Flush();
    };
    // Bytes in allocations now in use, as glibc reports them. The cast to a signed type lets the
    // difference go below zero if memory was released, where an unsigned one would wrap to a huge
    // number.
    auto liveBytes = [] { return static_cast<long long>(mallinfo2().uordblks); };

    // Warms up first: these 600 calls must fill the history to its limit. If it still had room,
    // the second batch would make it grow and the comparison with the kept count would fail.
    send(300);
    const size_t kept = services->RecentCalls()->size();
    const long long before = liveBytes();
    send(1000);
    EXPECT_EQ(services->RecentCalls()->size(), kept);
#if !defined(SS_SANITIZED)
    // 1000 more heatmaps held would be some 3 MB; a few pages of the allocator's own come and go.
    EXPECT_LT(liveBytes() - before, 64 * 1024);
#endif
    services->Flush();
    // Two calls in each of 300 + 1000 rounds make 2600 lines, far more than the second batch may
    // add to the history.
    EXPECT_EQ(Lines(dir / "analytics" / "events.jsonl").size(), 2600u) << "every call is still written";
    EXPECT_EQ(log.Warnings() + log.Errors(), 0);
}

TEST_F(AnalyticsServicesTest, ADirectoryThatCannotBeWrittenIsReportedOnceAndTheCallsGoOn) {
    // A file where the directory would be: no run can make it, root or not.
    std::ofstream(dir / "blocked") << "a file";
    AnalyticsServiceSettings blocked;
    blocked.directory = dir / "blocked" / "analytics";
    auto services = Make(blocked);
    for (int i = 0; i < 3; ++i) {
        services->GameAnalytics().NewDesignEvent("GameplayStarted");
        // Flushing after each call makes the writer face the bad path three times, not once for a
        // whole batch, so a single warning shows that the report isn't repeated.
        services->Flush();
    }
    EXPECT_EQ(log.Warnings("cannot record events"), 1);
    EXPECT_EQ(services->RecentCalls()->size(), 3u) << "the calls themselves still work";
}

TEST_F(AnalyticsServicesTest, LinesBeyondTheWritersQueueAreDroppedAndCountedNeverWaitedFor) {
    {
        AnalyticsServiceSettings full;
        full.queueCapacity = 0;  // a writer that never keeps up
        auto services = Make(full);
        for (int i = 0; i < 3; ++i) services->GameAnalytics().NewDesignEvent("GameplayStarted");
        services->Flush();
        // Three lines are dropped but the warning comes once. The history doesn't depend on the
        // queue, so it still holds all three calls.
        EXPECT_EQ(log.Warnings("falls behind"), 1);
        EXPECT_EQ(services->RecentCalls()->size(), 3u);
    }
    // The total is checked after the scope has destroyed the services, when the number of dropped
    // lines is final.
    EXPECT_EQ(log.Warnings("3 events were not recorded"), 1);
}

TEST_F(AnalyticsServicesTest, FirebaseBreachesAreLoggedAsErrorsAndRecordedAsTheServiceRecordsThem) {
    const std::string forty(40, 'a');
    const std::string hundred(100, 'v');
    struct Case {
        std::string name;
        std::vector<Parameter> parameters;
        int error;               // firebase_error, 0 for none
        std::string recordedAs;  // the event's name in the record
        std::string errorValue;  // firebase_error_value
        size_t keptParameters;   // the event's own parameters that went out
    };
    // p0 to p26 are two more than the 25 allowed. The first 25 go out, and p25, the first one
    // over, is the one named in the error.
    std::vector<Parameter> many;
    for (int i = 0; i < 27; ++i) many.push_back(Parameter::Integer("p" + std::to_string(i), i));
    // Shows that the length limit counts characters and not bytes: this text passes at 200 bytes,
    // while 101 plain letters are refused.
    std::string accented;
    for (int i = 0; i < 100; ++i) accented += "\xC3\xA9";  // 100 characters, 200 bytes
    // A bad event name (error 2) turns the whole event into "error". A bad parameter name (3), an
    // overlong text (4) or too many parameters (5) keep the event and drop the offenders. In the
    // last case both parameters are dropped, yet the error names map_1 alone.
    const Case cases[] = {
        {"fps", {Parameter::Integer("fps_count", 59)}, 0, "fps", "", 1},
        {forty, {}, 0, forty, "", 0},
        {forty + "a", {}, 2, "error", forty + "a", 0},
        {"", {}, 2, "error", "", 0},
        {"1st", {}, 2, "error", "1st", 0},
        {"has space", {}, 2, "error", "has space", 0},
        {"firebase_thing", {}, 2, "error", "firebase_thing", 0},
        {"google_thing", {}, 2, "error", "google_thing", 0},
        {"ga_thing", {}, 2, "error", "ga_thing", 0},
        {"state", {Parameter::Text("_state", "x"), Parameter::Integer("ok", 1)}, 3, "state", "_state", 1},
        {"state", {Parameter::Text("ga_state", "x")}, 3, "state", "ga_state", 0},
        {"heatmap",
         {Parameter::Text("map_0", hundred), Parameter::Text("map_1", hundred + "v")},
         4,
         "heatmap",
         "map_1",
         1},
        {"heatmap", {Parameter::Text("map_0", accented)}, 0, "heatmap", "", 1},
        {"many", many, 5, "many", "p25", 25},
        // The first breach is the one reported.
        {"both", {Parameter::Text("map_1", hundred + "v"), Parameter::Text("9", "x")}, 4, "both", "map_1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.name + "' with " + std::to_string(c.parameters.size()) + " parameter(s)");
        // Fresh services make the last recorded call the one under test. The log is cleared after
        // they are made, so the counts cover what LogEvent() reports and nothing from the setup.
        auto services = Make();
        log.Clear();
        services->Firebase().LogEvent(c.name, c.parameters);
        const RecordedCall& recorded = Last(*services);
        EXPECT_EQ(recorded.name, c.recordedAs);
        // An accepted event goes out with its own parameters and no error ones, so the checks on
        // the error details below don't apply.
        if (c.error == 0) {
            EXPECT_EQ(log.Errors(), 0);
            EXPECT_EQ(Find(recorded, "firebase_error"), nullptr);
            EXPECT_EQ(recorded.parameters.size(), c.keptParameters);
            continue;
        }
        EXPECT_EQ(log.Errors("(error " + std::to_string(c.error) + ")"), 1);
        const Parameter* error = Find(recorded, "firebase_error");
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(std::get<std::int64_t>(error->value), c.error);
        EXPECT_EQ(std::get<std::string>(Find(recorded, "firebase_error_value")->value), c.errorValue);
        // A breach adds the error code and the offending value, and an overlong text adds its
        // length as well. The heatmap with a 101-character map_1 keeps map_0 and gains three, so
        // four parameters are recorded.
        const size_t added = c.error == 4 ? 3 : 2;
        EXPECT_EQ(recorded.parameters.size(), c.keptParameters + added);
        if (c.error == 4) {
            EXPECT_EQ(std::get<std::int64_t>(Find(recorded, "firebase_error_length")->value), 101);
        }
    }
}

TEST_F(AnalyticsServicesTest, GameAnalyticsRefusesBadDesignIdsAndProgressionsAndRecordsTheRefusal) {
    struct Design {
        std::string id;
        bool accepted;
    };
    // An id may have up to five parts separated by colons, each of 1 to 32 characters. Six parts,
    // 33 characters or an empty part are refused, and the colon at the end of "FPS:" counts as
    // opening an empty part.
    const Design designs[] = {
        {"GameplayStarted", true}, {"PlayTimeReached: 12", true},
        {"a:b:c:d:e", true},       {std::string(32, 'x'), true},
        {"a:b:c:d:e:f", false},    {std::string(33, 'x'), false},
        {"a::b", false},           {"", false},
        {"FPS:", false},
    };
    for (const Design& d : designs) {
        SCOPED_TRACE(d.id);
        auto services = Make();
        log.Clear();
        services->GameAnalytics().NewDesignEvent(d.id);
        const RecordedCall& recorded = Last(*services);
        // A refused id is still recorded, with its text unchanged but under the call "rejected",
        // so the record shows what was sent.
        EXPECT_EQ(recorded.call, d.accepted ? "newDesignEvent" : "rejected");
        EXPECT_EQ(recorded.name, d.id);
        EXPECT_EQ(log.Errors(), d.accepted ? 0 : 1);
    }
    struct Levels {
        std::string l1, l2, l3;
        bool accepted;
    };
    // The first level is required and the third needs the second: "V1" alone passes, "V1" with
    // just a third level doesn't. A level of 65 characters is refused.
    const Levels progressions[] = {
        {"V1_tutorial", "step_06_destroy_car", "", true},
        {"V1", "V1_table_2", "table_bought", true},
        {"V1", "", "", true},
        {"", "x", "", false},
        {"V1", "", "x", false},
        {"V1", std::string(65, 'x'), "", false},
    };
    for (const Levels& p : progressions) {
        SCOPED_TRACE(p.l1 + ":" + p.l2 + ":" + p.l3);
        auto services = Make();
        log.Clear();
        services->GameAnalytics().NewProgressionEvent(ProgressionStatus::Start, p.l1, p.l2, p.l3);
        const RecordedCall& recorded = Last(*services);
        EXPECT_EQ(recorded.call, p.accepted ? "newProgressionEvent" : "rejected");
        EXPECT_EQ(log.Errors(), p.accepted ? 0 : 1);
        if (p.accepted) {
            // Each negated empty() adds 1 for a level that was given. "V1" alone makes one level
            // and two parameters with the status; all three levels make four.
            const size_t levels = 1 + !p.l2.empty() + !p.l3.empty();
            EXPECT_EQ(recorded.parameters.size(), 1 + levels) << "the status and each level";
        }
    }
}

TEST_F(AnalyticsServicesTest,
       TheDependencyCheckAnswersOnItsOwnThreadAfterItsDelayOrNeverOnceTheServicesAreGone) {
    for (DependencyStatus result : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
        auto services = Make(Check(0.05, result));
        std::atomic<bool> answered{false};
        std::atomic<int> status{-1};
        std::thread::id answeredOn;
        // Taken before the request, so the time measured can't come out shorter than the real
        // delay. A steady clock keeps changes to the system time out of it.
        const auto asked = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point at;
        services->Firebase().CheckAndFixDependenciesAsync([&](DependencyStatus s) {
            answeredOn = std::this_thread::get_id();
            at = std::chrono::steady_clock::now();
            status = static_cast<int>(s);
            // Must stay the last store. The thread id and the time point are plain variables, and
            // the test reads them after it sees this atomic flag set, which is what makes their
            // values visible without a race.
            answered = true;
        });
        // Waits up to about five seconds for a delay of 50 ms, so a slow machine passes and a lost
        // answer fails the test instead of hanging it.
        for (int i = 0; i < 500 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(answered);
        EXPECT_EQ(status, static_cast<int>(result));
        EXPECT_NE(answeredOn, std::this_thread::get_id());
        EXPECT_GE(at - asked, std::chrono::milliseconds(50)) << "not before its delay";
    }
    // Declared outside the scope below so that it outlives the services and can be read after they
    // are gone.
    std::atomic<bool> answered{false};
    {
        // With a delay of an hour, the destructor has to abandon the wait. Sitting it out would
        // stall the test, and answering early on the way out would set the flag.
        auto services = Make(Check(3600));
        services->Firebase().CheckAndFixDependenciesAsync([&](DependencyStatus) { answered = true; });
    }
    EXPECT_FALSE(answered) << "the services went first; nothing is left to answer";
}

}  // namespace
