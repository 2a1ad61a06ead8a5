/*
 * Reads the recorded analytics calls of a data directory and condenses them into a timeline,
 * heatmaps, counts and a text report. ReadRecord comes first: it orders the launch files and
 * parses their lines, and the later steps only read its result. BuildTimeline lays the launches
 * end to end on one axis of game time, while CollectHeatmaps and Summarise go through the same
 * calls independently. SummaryText then joins the three results, and all of them should come from
 * the same Record for the figures to agree. Launches are referred to by their index in the sorted
 * list of readable files.
 */
#include "app/report/AnalyticsRecord.h"

#include <spdlog/fmt/fmt.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

#include "game/analytics/EventsManager.h"
#include "game/analytics/EventsStructure.h"
#include "game/analytics/HeatmapScript.h"

namespace app::report {

using platform::analytics::Parameter;

namespace {

constexpr std::string_view kFilePrefix = "events-";
constexpr std::string_view kFileSuffix = ".jsonl";

// Returns the first parameter of that name, or null. The pointer leads into the call's own list
// and is valid only while that list is unchanged.
const Parameter* Find(const RecordedCall& call, std::string_view name) {
    for (const Parameter& p : call.parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// An absent parameter and one that is not text both give an empty string, so callers cannot tell
// the two apart.
std::string TextOf(const RecordedCall& call, std::string_view name) {
    const Parameter* p = Find(call, name);
    if (!p) return {};
    if (const auto* text = std::get_if<std::string>(&p->value)) return *text;
    return {};
}

// Accepts integers and floating-point values alike, because a recorded number may be held as
// either. Text is not converted: "5" as a string gives nullopt.
std::optional<double> NumberOf(const RecordedCall& call, std::string_view name) {
    const Parameter* p = Find(call, name);
    if (!p) return std::nullopt;
    if (const auto* i = std::get_if<std::int64_t>(&p->value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&p->value)) return *d;
    return std::nullopt;
}

std::string ValueText(const Parameter& p) {
    return std::visit(
        [](const auto& v) -> std::string {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                return v;
            else
                return fmt::format("{}", v);
        },
        p.value);
}

// Accepts positive whole numbers that fill the entire text: "12" passes, while "0", "-3", "12a"
// and a number too large for int do not. The output may already have been written when this
// returns false, so callers must not use it then.
bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out > 0;
}

// "events-12.jsonl" -> 12, 1; "events-12-3.jsonl" -> 12, 3; anything else keeps 0 (sorted last).
void ParseFileName(std::string_view name, LaunchRecord& launch) {
    // The caller has checked that the name is longer than prefix and suffix together; a shorter
    // one would make this length wrap around.
    std::string_view middle =
        name.substr(kFilePrefix.size(), name.size() - kFilePrefix.size() - kFileSuffix.size());
    const size_t dash = middle.find('-');
    int number = 0, copy = 1;
    // Without a dash the position is npos, and substr then takes the whole middle part. The launch
    // is written to only after both numbers have parsed, so a bad copy number such as "12-x" does
    // not leave a half-filled result.
    if (!ParseInt(middle.substr(0, dash), number)) return;
    if (dash != std::string_view::npos && !ParseInt(middle.substr(dash + 1), copy)) return;
    launch.number = number;
    launch.copy = copy;
}

// Removes the version prefix only at the start of the name. With a version of "v1", "v1_pad"
// becomes "pad" and "pad_v1" stays as it is.
std::string WithoutVersion(const std::string& level) {
    const std::string prefix = EventsManager::Version + "_";
    return level.rfind(prefix, 0) == 0 ? level.substr(prefix.size()) : level;
}

// "step_03_pick_restored_shield" -> "step 3: pick restored shield".
std::string StepLabel(const std::string& step) {
    std::string rest = step;
    std::string number;
    if (rest.rfind("step_", 0) == 0) {
        size_t i = 5;
        while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) ++i;
        number = rest.substr(5, i - 5);
        // Drops leading zeros but keeps the last digit: "03" becomes "3" and "00" becomes "0".
        // With no digits at all, both operands of min are the largest size_t, and erasing from an
        // empty string does nothing.
        number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
        rest = i < rest.size() && rest[i] == '_' ? rest.substr(i + 1) : rest.substr(i);
    }
    std::replace(rest.begin(), rest.end(), '_', ' ');
    // A step without a number is shown by its words alone.
    return number.empty() ? rest : "step " + number + ": " + rest;
}

bool IsProgression(const RecordedCall& call) {
    return call.service == "gameanalytics" && call.call == "newProgressionEvent";
}

bool IsFirebaseEvent(const RecordedCall& call, std::string_view name) {
    return call.service == "firebase" && call.call == "logEvent" && call.name == name;
}

// Built on the first call and kept, so the comparison made for each progression does not join the
// strings again.
const std::string& TutorialGroup() {
    static const std::string group =
        EventsManager::Version + EventsStructure::Progression::Tutorial::groupName;
    return group;
}

}  // namespace

// Counts the calls that were parsed. Damaged lines are not among them and are reported separately;
// empty lines are in neither count.
long Record::Lines() const {
    long n = 0;
    for (const LaunchRecord& l : launches) n += static_cast<long>(l.calls.size());
    return n;
}

long Record::DamagedLines() const {
    long n = 0;
    for (const LaunchRecord& l : launches) n += l.damagedLines;
    return n;
}

// Adds the same per-launch lengths as BuildTimeline, so it matches the timeline's end.
double Record::GameSeconds() const {
    double s = 0;
    for (const LaunchRecord& l : launches) s += l.gameSeconds;
    return s;
}

Record ReadRecord(const std::filesystem::path& dataDir) {
    Record record;
    record.directory = dataDir / "analytics";
    std::error_code ec;
    std::filesystem::directory_iterator it(record.directory, ec);
    // A directory that cannot be opened, for instance because nothing was recorded yet, gives an
    // empty record and no error.
    if (ec) return record;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= kFilePrefix.size() + kFileSuffix.size() || name.rfind(kFilePrefix, 0) != 0 ||
            name.compare(name.size() - kFileSuffix.size(), kFileSuffix.size(), kFileSuffix) != 0)
            continue;
        LaunchRecord launch;
        launch.file = entry.path();
        ParseFileName(name, launch);
        record.launches.push_back(std::move(launch));
    }
    // Numbers are compared as numbers, so launch 2 comes before launch 12, which sorting by text
    // would reverse. Copies of one number follow by copy: "events-12.jsonl" (copy 1) before
    // "events-12-3.jsonl". Names without a usable number get the largest int as their key, and the
    // file name settles what remains equal.
    std::sort(record.launches.begin(), record.launches.end(),
              [](const LaunchRecord& a, const LaunchRecord& b) {
                  const int an = a.number > 0 ? a.number : std::numeric_limits<int>::max();
                  const int bn = b.number > 0 ? b.number : std::numeric_limits<int>::max();
                  if (an != bn) return an < bn;
                  if (a.copy != b.copy) return a.copy < b.copy;
                  return a.file.filename() < b.file.filename();
              });

    // Files are moved here only once they have been read, so launch indices used later count
    // readable files alone. Running after the sort also lists the unreadable ones in launch order.
    std::vector<LaunchRecord> readable;
    for (LaunchRecord& launch : record.launches) {
        // A pipe or a device under a record's name would block the read or never end.
        if (!std::filesystem::is_regular_file(launch.file, ec)) {
            record.unreadable.push_back(launch.file.filename().string() + " (not a regular file)");
            continue;
        }
        std::ifstream in(launch.file, std::ios::binary);
        if (!in) {
            record.unreadable.push_back(launch.file.filename().string() + " (cannot be opened)");
            continue;
        }
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            std::optional<RecordedCall> call = platform::analytics::FromJsonLine(line);
            if (!call) {
                // A line that cannot be parsed, such as one cut short, costs only itself: it is
                // counted and reading goes on.
                ++launch.damagedLines;
                continue;
            }
            // A launch is as long as its latest call time, not the time of its last line, so lines
            // out of order do not shorten it.
            launch.gameSeconds = std::max(launch.gameSeconds, call->gameTime);
            launch.calls.push_back(std::move(*call));
        }
        readable.push_back(std::move(launch));
    }
    record.launches = std::move(readable);
    return record;
}

const char* ToString(MarkKind kind) {
    switch (kind) {
        case MarkKind::Purchase:
            return "purchase";
        case MarkKind::Unlock:
            return "unlock";
        case MarkKind::LevelUp:
            return "level-up";
        case MarkKind::TutorialStep:
            return "tutorial step";
    }
    return "?";
}

// Each launch starts where the one before it ended. With launches of 100 s and 50 s, the starts
// are 0 and 100, a call 20 s into the second lands at 120, and the end is 150.
Timeline BuildTimeline(const Record& record) {
    Timeline timeline;
    double offset = 0;
    for (size_t l = 0; l < record.launches.size(); ++l) {
        const LaunchRecord& launch = record.launches[l];
        // Pushed for a launch without calls too, so the starts stay parallel to the record's
        // launches.
        timeline.launchStarts.push_back(offset);
        // (A flag and a time rather than an optional, which GCC's flow analysis misreads here.)
        bool inCar = false;
        double tripFrom = 0;
        for (const RecordedCall& call : launch.calls) {
            const double t = offset + call.gameTime;
            // Calls without a money value add no sample; the launch index is kept for the sort
            // below.
            if (call.money) timeline.money.push_back({t, *call.money, static_cast<int>(l)});
            if (IsProgression(call)) {
                const std::string status = TextOf(call, "status");
                const std::string level1 = TextOf(call, "progression01");
                const std::string level2 = TextOf(call, "progression02");
                const std::string level3 = TextOf(call, "progression03");
                // The first level tells the two kinds of progression apart: the bare version marks
                // catalogue objects, the tutorial's group marks steps. Progressions of other
                // groups leave no mark.
                if (level1 == EventsManager::Version && !level2.empty()) {
                    // The catalogue's objects: unlocked when they show, bought when paid for.
                    const std::string label = WithoutVersion(level2) + (level3.empty() ? "" : "/" + level3);
                    if (status == "Complete")
                        timeline.marks.push_back({MarkKind::Purchase, t, call.money, label});
                    if (status == "Start") timeline.marks.push_back({MarkKind::Unlock, t, call.money, label});
                } else if (level1 == TutorialGroup() && status == "Complete") {
                    timeline.marks.push_back({MarkKind::TutorialStep, t, call.money, StepLabel(level2)});
                }
            } else if (IsFirebaseEvent(call, "level_up")) {
                const std::optional<double> level = NumberOf(call, "level");
                timeline.marks.push_back(
                    {MarkKind::LevelUp, t, call.money,
                     level ? fmt::format("level {}", std::lround(*level)) : std::string("level up")});
            } else if (IsFirebaseEvent(call, "player_state")) {
                // Getting in sends ("car", 0) first, getting out ("foot", 0) first; the second of each
                // pair carries the time spent in the state left.
                const std::string state = TextOf(call, "state");
                // A missing duration becomes -1, so it is not mistaken for the zero that marks the
                // start of a state.
                const bool start = NumberOf(call, "duration").value_or(-1) == 0;
                // A second car start during a trip is ignored, so the trip keeps its first start
                // time.
                if (start && state == EventsStructure::PlayerState::Car && !inCar) inCar = true, tripFrom = t;
                // A foot start with no trip open, such as one at the beginning of a launch, adds
                // nothing.
                if (start && state == EventsStructure::PlayerState::Foot && inCar) {
                    timeline.carTrips.push_back({tripFrom, t});
                    inCar = false;
                }
            }
        }
        offset += launch.gameSeconds;
        // A launch that ends in the car closes its trip at the launch's end; otherwise the trip
        // would be lost, since the flag is reset for the next launch.
        if (inCar) timeline.carTrips.push_back({tripFrom, offset});
    }
    timeline.end = offset;
    // A launch's lines come in the order the calls were made; should a line stand out of its time's
    // order (a record put together by hand), the money is still drawn forwards.
    std::stable_sort(timeline.money.begin(), timeline.money.end(),
                     [](const MoneySample& a, const MoneySample& b) {
                         // The launch is compared before the time because the end of one launch
                         // and second 0 of the next share the same position on the axis.
                         return a.launch != b.launch ? a.launch < b.launch : a.time < b.time;
                     });
    std::stable_sort(timeline.marks.begin(), timeline.marks.end(),
                     [](const Mark& a, const Mark& b) { return a.time < b.time; });
    return timeline;
}

// Joins the numbered text pieces of one call into a string with two digits per cell, and returns
// the cell values in one flat list holding both grids. A single wrong name, digit or length
// rejects the whole heatmap, since one shifted character would move the values of the cells after
// it.
std::optional<std::vector<int>> DecodeHeatmap(const RecordedCall& call) {
    std::vector<std::pair<int, const std::string*>> pieces;
    for (const Parameter& p : call.parameters) {
        int index = 0;
        const auto* text = std::get_if<std::string>(&p.value);
        if (p.name.rfind("map_", 0) != 0 || !text) return std::nullopt;
        const std::string_view digits = std::string_view(p.name).substr(4);
        // Requires the whole rest of the name to be the number, so "map_2x" is refused rather than
        // read as 2.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        pieces.emplace_back(index, text);
    }
    // Sorted by number because the parameters may come in any order, and by name "map_10" would
    // stand before "map_2".
    std::sort(pieces.begin(), pieces.end());
    std::string all;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // After sorting, the numbers must be exactly 0, 1, 2 and so on. Pieces 0, 2 fail at
        // position 1, and 0, 1, 1 fail at position 2.
        if (pieces[i].first != static_cast<int>(i)) return std::nullopt;  // a piece missing or twice
        all += *pieces[i].second;
    }
    // Each grid has one cell fewer than its row and column counts in either direction: 4 rows and
    // 5 columns would give 3 x 4 = 12 cells, or 24 characters.
    constexpr size_t kCells = (HeatmapScript::kCityRows - 1) * (HeatmapScript::kCityColumns - 1) +
                              (HeatmapScript::kBaseRows - 1) * (HeatmapScript::kBaseColumns - 1);
    if (all.size() != kCells * 2) return std::nullopt;
    std::vector<int> shares(kCells);
    for (size_t i = 0; i < kCells; ++i) {
        const char a = all[2 * i], b = all[2 * i + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
        // The digits "07" give 7 and "42" gives 42, so a share lies between 0 and 99.
        shares[i] = (a - '0') * 10 + (b - '0');
    }
    return shares;
}

// Keeps the last well-formed heatmap of each launch. A malformed one is counted but does not
// displace an earlier good one, and a launch without a good one gets no entry. The stored time is
// counted from the launch's own start, not along the timeline.
Heatmaps CollectHeatmaps(const Record& record) {
    Heatmaps heatmaps;
    for (size_t l = 0; l < record.launches.size(); ++l) {
        std::optional<SentHeatmap> last;
        for (const RecordedCall& call : record.launches[l].calls) {
            if (!IsFirebaseEvent(call, "heatmap")) continue;
            std::optional<std::vector<int>> shares = DecodeHeatmap(call);
            if (!shares) {
                ++heatmaps.malformed;
                continue;
            }
            last = SentHeatmap{static_cast<int>(l), call.gameTime, std::move(*shares)};
        }
        if (last) heatmaps.lastOfLaunch.push_back(std::move(*last));
    }
    return heatmaps;
}

// Counts each call under its service and its service with call name; Firebase events, design
// events and progressions are also counted per kind. Limit breaches come from two sources:
// Firebase events that carry an error parameter, and GameAnalytics calls recorded as rejected.
Summary Summarise(const Record& record) {
    Summary summary;
    for (const LaunchRecord& launch : record.launches) {
        for (const RecordedCall& call : launch.calls) {
            ++summary.perService[call.service];
            ++summary.perCall[call.service + " " + call.call];
            if (call.service == "firebase" && call.call == "logEvent") {
                ++summary.perKind["firebase event " + call.name];
                if (const Parameter* code = Find(call, "firebase_error")) {
                    // A code that is not a number is stored as -1, which the report shows as
                    // unknown.
                    const std::optional<double> n = NumberOf(call, "firebase_error");
                    const Parameter* value = Find(call, "firebase_error_value");
                    std::string what = value ? ValueText(*value) : std::string();
                    // When the error sits on an ordinary event, that event's name is put in front,
                    // giving "level_up: value"; for an event named "error" the name would add
                    // nothing.
                    if (call.name != "error") what = call.name + ": " + what;
                    if (const std::optional<double> length = NumberOf(call, "firebase_error_length"))
                        what += fmt::format(" ({} characters)", *length);
                    summary.breaches.push_back({"firebase", n ? static_cast<int>(*n) : -1, what});
                    (void)code;
                }
            } else if (call.service == "gameanalytics" && call.call == "newDesignEvent") {
                // Groups design events by the part before the first colon: "a:b:c" counts under
                // "a", and a name without a colon counts whole.
                ++summary.perKind["design event " + call.name.substr(0, call.name.find(':'))];
            } else if (IsProgression(call)) {
                const std::string status = TextOf(call, "status");
                ++summary.perKind["progression " + status];
                const std::string level1 = TextOf(call, "progression01");
                // For catalogue progressions the first level is the version and says nothing about
                // the group, so the second level is used as the key.
                Summary::Group& group =
                    summary
                        .perGroup[level1 == EventsManager::Version ? TextOf(call, "progression02") : level1];
                if (status == "Start") ++group.started;
                if (status == "Complete") ++group.completed;
                if (status == "Fail") ++group.failed;
            } else if (call.service == "gameanalytics" && call.call == "rejected") {
                summary.breaches.push_back(
                    {"gameanalytics", 0,
                     TextOf(call, "call") + " '" + call.name + "': " + TextOf(call, "reason")});
            }
        }
    }
    return summary;
}

// Rounds to whole seconds before choosing the unit, so 59.6 becomes "1 min 00 s" and not "60 s".
// From an hour up the seconds are dropped: 3725 gives "1 h 02 min". NaN, infinite and negative
// times count as zero.
std::string FormatGameTime(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const long s = std::lround(seconds);
    if (s < 60) return fmt::format("{} s", s);
    if (s < 3600) return fmt::format("{} min {:02} s", s / 60, s % 60);
    return fmt::format("{} h {:02} min", s / 3600, (s / 60) % 60);
}

namespace {

// The code is looked at only for Firebase; breaches of the other service share one meaning.
const char* BreachMeaning(const Breach& breach) {
    if (breach.service != "firebase") return "refused (id or levels out of the service's limits)";
    switch (breach.code) {
        case 2:
            return "invalid event name: event dropped";
        case 3:
            return "invalid parameter name: parameter dropped";
        case 4:
            return "text value over 100 characters: parameter dropped";
        case 5:
            return "over 25 parameters: extra ones dropped";
    }
    return "unknown error code";
}

}  // namespace

std::string SummaryText(const Record& record, const Summary& summary, const Timeline& timeline,
                        const Heatmaps& heatmaps) {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\n"; };
    line("Shield Station analytics report");
    line("record: " + record.directory.string());
    line("");
    line(fmt::format("launches: {}   lines: {}   damaged lines skipped: {}", record.launches.size(),
                     record.Lines(), record.DamagedLines()));
    line("total game time: " + FormatGameTime(record.GameSeconds()) +
         fmt::format(" ({:.0f} s)", record.GameSeconds()));
    for (const LaunchRecord& l : record.launches)
        line(fmt::format("  {}: {} lines, {} damaged, {} of game time", l.file.filename().string(),
                         l.calls.size(), l.damagedLines, FormatGameTime(l.gameSeconds)));
    for (const std::string& u : record.unreadable) line("  not read: " + u);

    line("");
    line("calls per service:");
    for (const auto& [service, n] : summary.perService) line(fmt::format("  {:<40} {:>8}", service, n));
    line("calls per kind:");
    for (const auto& [call, n] : summary.perCall) line(fmt::format("  {:<40} {:>8}", call, n));
    line("events per kind:");
    for (const auto& [kind, n] : summary.perKind) line(fmt::format("  {:<40} {:>8}", kind, n));
    line("progressions per group (started / completed / failed):");
    if (summary.perGroup.empty()) line("  none");
    for (const auto& [group, g] : summary.perGroup)
        line(fmt::format("  {:<40} {:>4} / {:>4} / {:>4}", group, g.started, g.completed, g.failed));

    line("");
    line(fmt::format("breaches of the services' limits: {}", summary.breaches.size()));
    // Holds pointers into the summary's breaches, which must stay unchanged while the report is
    // built. A key exists only because a breach was added under it, so taking the front of its
    // list below is valid.
    std::map<std::pair<std::string, int>, std::vector<const Breach*>> byCode;
    for (const Breach& b : summary.breaches) byCode[{b.service, b.code}].push_back(&b);
    for (const auto& [key, list] : byCode) {
        const std::string code = key.first == "firebase" ? fmt::format("error {}", key.second) : "rejected";
        line(fmt::format("  {} {}: {} ({})", key.first, code, list.size(), BreachMeaning(*list.front())));
        // At most three examples are printed per code; the full count is in the line above them.
        for (size_t i = 0; i < list.size() && i < 3; ++i) line("    e.g. " + list[i]->what);
    }

    line("");
    line("pacing:");
    // Returns the earliest mark of a kind, which relies on BuildTimeline having sorted the marks
    // by time.
    auto first = [&](MarkKind kind) -> const Mark* {
        for (const Mark& m : timeline.marks)
            if (m.kind == kind) return &m;
        return nullptr;
    };
    // Indexed by the value of MarkKind, so the four kinds must run from 0 to 3, and Purchase must
    // be 0 because counts[0] is read below as the number of purchases. A new kind needs a larger
    // array.
    long counts[4] = {};
    for (const Mark& m : timeline.marks) ++counts[static_cast<int>(m.kind)];
    for (MarkKind kind : {MarkKind::Purchase, MarkKind::Unlock, MarkKind::LevelUp, MarkKind::TutorialStep}) {
        const Mark* m = first(kind);
        line(fmt::format("  {:<16} {:>5}{}", std::string(ToString(kind)) + "s",
                         counts[static_cast<int>(kind)],
                         m ? fmt::format("   first at {} ({})", FormatGameTime(m->time), m->label) : ""));
    }
    line(fmt::format(
        "  {:<16} {:>5}{}", "car trips", timeline.carTrips.size(),
        timeline.carTrips.empty() ? "" : "   first at " + FormatGameTime(timeline.carTrips.front().from)));
    // The longest stretch without a purchase: where a player has nothing to buy, or cannot afford it.
    double longest = 0, longestFrom = 0, previous = 0;
    // The first wait runs from time 0. With purchases at 30, 50 and 200 and the end at 260, the
    // waits are 30, 20, 150 and 60, so 150 from 50 is reported. The strict comparison keeps the
    // earlier of two equal waits.
    for (const Mark& m : timeline.marks) {
        if (m.kind != MarkKind::Purchase) continue;
        if (m.time - previous > longest) longest = m.time - previous, longestFrom = previous;
        previous = m.time;
    }
    // The stretch from the last purchase to the end counts as a wait too. Without any purchase the
    // line is left out.
    if (counts[0] > 0) {
        if (timeline.end - previous > longest) longest = timeline.end - previous, longestFrom = previous;
        line("  longest wait for a purchase: " + FormatGameTime(longest) + ", from " +
             FormatGameTime(longestFrom));
    }
    // Both back() and the dereferenced maximum need at least one sample. The samples are sorted by
    // launch and time, so the last is the money at the end, and on a tie the earliest peak is
    // named.
    if (!timeline.money.empty()) {
        const auto most =
            std::max_element(timeline.money.begin(), timeline.money.end(),
                             [](const MoneySample& a, const MoneySample& b) { return a.money < b.money; });
        line(fmt::format("  money held: {:.0f} at the end, {:.0f} at most (at {})",
                         timeline.money.back().money, most->money, FormatGameTime(most->time)));
    }
    line("");
    line(fmt::format("heatmaps: {} launch(es) sent one, {} malformed", heatmaps.lastOfLaunch.size(),
                     heatmaps.malformed));
    return out;
}

}  // namespace app::report
