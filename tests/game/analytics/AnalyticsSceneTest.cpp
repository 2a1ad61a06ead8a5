// The real gameplay scene played by the autoplay bot for a few minutes of a new game: the analytics
// record in the data directory holds what each kind of logger reports, under the catalogue's paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/bot/AutoplayBot.h"
#include "game/analytics/EventsStructure.h"
#include "platform/storage/DataDirectory.h"
#include "support/TempDir.h"

namespace {

class AnalyticsSceneTest : public ::testing::Test {
protected:
    testsupport::TempDir dataDir;
    // The override is cleared so that it does not carry over into the next test.
    void TearDown() override { platform::ClearDataDirectoryOverride(); }

    // Every Firebase event of the launch's record, in order.
    std::vector<nlohmann::json> RecordedEvents() const {
        std::vector<nlohmann::json> events;
        // Without the folder the iterator throws and the test fails, so a run that recorded
        // nothing cannot pass unnoticed.
        for (const auto& entry : std::filesystem::directory_iterator(dataDir / "analytics")) {
            const std::string name = entry.path().filename().string();
            // Takes names like events-1.jsonl, which hold one JSON object per line in the order of
            // the calls.
            if (name.rfind("events-", 0) != 0 || entry.path().extension() != ".jsonl") continue;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                nlohmann::json call = nlohmann::json::parse(line);
                if (call["service"] == "firebase" && call["call"] == "logEvent") events.push_back(call);
            }
        }
        return events;
    }
};

TEST_F(AnalyticsSceneTest, ABotRunsRecordHoldsEachLoggersEventWithItsCataloguePath) {
    {
        // The session lives in a block of its own, so it is ended and destroyed before its record
        // is read.
        app::Options o;
        o.headless = true;
        o.dataDir = dataDir.Path();
        o.assetsDir = SS_ASSETS_DIR;
        app::Session session(o);
        ASSERT_TRUE(session.Start());
        app::AutoplayBot bot(session.Engine());
        const double frameTime = session.Engine().HeadlessFrameTime();
        // The loop counts simulated seconds, not real ones. Four minutes at 1/60 s are about
        // 14,400 steps and also pass the one-minute mark at which the frame rate is reported.
        for (double t = 0; t < 240; t += frameTime) {
            // The bot acts before the step, so its input counts for that same frame.
            bot.Tick();
            session.Step();
        }
        bot.Release();
        session.End();
    }
    // The catalogue's groups, as the events carry them.
    const std::set<std::string> groups{"V1_tutorial", "V1_car",     "V1_reception", "V1_pick_up_table",
                                       "V1_table_1",  "V1_table_2", "V1_table_3",   "V1_vehicles"};
    std::set<std::string> seen;
    for (const nlohmann::json& e : RecordedEvents()) {
        const std::string name = e["name"];
        const nlohmann::json& p = e["parameters"];
        if (name == "level_start" || name == "level_end") {
            // A missing level_name becomes an empty text, which is not a group and fails the next
            // check.
            const std::string group = p.value("level_name", "");
            EXPECT_TRUE(groups.count(group)) << "not a catalogue group: " << group;
            const bool tutorial = group == "V1_tutorial";
            // Tutorial steps get a key of their own, such as "tutorial started", so they cannot
            // satisfy the plain "started" and "completed" required below.
            seen.insert(std::string(tutorial ? "tutorial " : "") +
                        (name == "level_start" ? "started" : "completed"));
            // A second key holds the full path, for example "V1_vehicles tank".
            seen.insert(group + " " + p.value("promotion_name", ""));
        } else if (name == "earn_virtual_currency") {
            EXPECT_TRUE(p["source"] == "shields" || p["source"] == "prisoners") << p.dump();
            seen.insert(name);
        } else if (name == "spend_virtual_currency" || name == "level_up" || name == "car_destroyed" ||
                   name == "fps") {
            seen.insert(name);
        } else if (name == "player_state") {
            seen.insert("player_state " + p.value("state", ""));
        }
    }
    // Expectations rather than assertions, so one run names every kind that is missing.
    for (const char* kind :
         {"started", "completed", "tutorial started", "tutorial completed", "earn_virtual_currency",
          "spend_virtual_currency", "level_up", "car_destroyed", "fps", "player_state car",
          "player_state foot", "V1_tutorial step_01_pick_broken_shield",
          "V1_tutorial step_08_put_prisoners_in_jail", "V1_vehicles tank", "V1_vehicles tank_locked"})
        EXPECT_TRUE(seen.count(kind)) << "no " << kind << " in the record";
}

}  // namespace
