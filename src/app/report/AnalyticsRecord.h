#pragma once
// The analytics record of a data directory, read back for the reports: every launch's file of calls
// (analytics/events-<launch>.jsonl, one JSON line per call), and what the reports draw from it: the
// money held over game time with the moments that pace the game (purchases, unlocks, level-ups,
// tutorial steps, car trips), the heatmaps the game sent, and the figures of the text summary.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AnalyticsServices.h"

namespace app::report {

using platform::analytics::RecordedCall;

struct LaunchRecord {
    std::filesystem::path file;
    // From the file's name: events-<launch>.jsonl, or events-<launch>-<k>.jsonl for a later file of the
    // same launch count (a save started afresh counts launches from 1 again). 0 for other names.
    int number = 0;
    int copy = 1;
    std::vector<RecordedCall> calls;
    long damagedLines = 0;
    // The last line's game time: how much of the launch the record covers.
    double gameSeconds = 0;
};

struct Record {
    std::filesystem::path directory;  // <data dir>/analytics
    std::vector<LaunchRecord> launches;
    // Files that could not be read at all (not a regular file, no permission).
    std::vector<std::string> unreadable;

    long Lines() const;
    long DamagedLines() const;
    double GameSeconds() const;
};

// Every analytics/events-*.jsonl of the data directory, in launch order. A line that is not a recorded
// call (cut short by a killed run, edited by hand) is skipped and counted; nothing in a file is fatal.
Record ReadRecord(const std::filesystem::path& dataDir);

// ---- The game's pacing ------------------------------------------------------------------------

enum class MarkKind { Purchase, Unlock, LevelUp, TutorialStep };
const char* ToString(MarkKind kind);

struct Mark {
    MarkKind kind;
    double time;  // on the record's timeline (see Timeline)
    std::optional<double> money;
    std::string label;
};

struct MoneySample {
    double time;
    double money;
    int launch;  // index into Record::launches: the line is not drawn across launches
};

// The launches laid end to end: a launch's game time plus the game time of the launches before it.
struct Timeline {
    std::vector<MoneySample> money;
    std::vector<Mark> marks;
    struct Span {
        double from, to;
    };
    std::vector<Span> carTrips;
    std::vector<double> launchStarts;
    double end = 0;
};

// Purchases and unlocks from the progression events of the catalogue's objects (bought: completed,
// unlocked: started), tutorial steps from their completed progressions, level-ups from "level_up", car
// trips from the player's "car" and "foot" states.
Timeline BuildTimeline(const Record& record);

// ---- The heatmaps -----------------------------------------------------------------------------

// A heatmap as the game sent it: the shares (per cent of the frames counted, 0..99) of every cell of
// both grids but each grid's last row and column, city first, row by row.
struct SentHeatmap {
    int launch = 0;  // index into Record::launches
    double gameTime = 0;
    std::vector<int> shares;
};

// The "heatmap" events' values, decoded (two digits per cell over the map_0, map_1, ... parameters in
// order); nullopt for one whose digits do not make the two grids.
std::optional<std::vector<int>> DecodeHeatmap(const RecordedCall& call);

struct Heatmaps {
    // The last heatmap of each launch that sent one: each covers its launch up to that moment.
    std::vector<SentHeatmap> lastOfLaunch;
    int malformed = 0;
};
Heatmaps CollectHeatmaps(const Record& record);

// ---- The summary ------------------------------------------------------------------------------

struct Breach {
    std::string service;  // "firebase" or "gameanalytics"
    int code = 0;         // firebase's error code; 0 for a refused GameAnalytics call
    std::string what;     // the name or value concerned, or the reason
};

struct Summary {
    std::map<std::string, long> perService;
    // "<service> <call>", and the kinds within them: firebase events by name, design events by their
    // first segment, progressions by status.
    std::map<std::string, long> perCall;
    std::map<std::string, long> perKind;
    // Progressions by their group (the catalogue's path's first piece, versioned): "started" and
    // "completed" counts.
    struct Group {
        long started = 0, completed = 0, failed = 0;
    };
    std::map<std::string, Group> perGroup;
    std::vector<Breach> breaches;
};
Summary Summarise(const Record& record);

// "45 s", "12 min 05 s", "3 h 02 min": game time as a designer reads it.
std::string FormatGameTime(double seconds);

// The text of summary.txt.
std::string SummaryText(const Record& record, const Summary& summary, const Timeline& timeline,
                        const Heatmaps& heatmaps);

}  // namespace app::report
