// The analytics report: a record of several launches read back in launch order (a damaged line
// skipped and counted), the pacing moments, heatmaps and breaches found in it, the pictures and the
// summary written from it, the scene's plan under the heatmaps, and the refusal of an --out among the
// game's own files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/report/AnalyticsRecord.h"
#include "app/report/AnalyticsReport.h"
#include "app/report/Charts.h"
#include "app/report/ScenePlan.h"
#include "game/analytics/EventsManager.h"
#include "game/analytics/EventsStructure.h"
#include "game/analytics/HeatmapScript.h"
#include "platform/services/AnalyticsLimits.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/Files.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using namespace app::report;
using platform::analytics::Parameter;
using testsupport::TempDir;

// The one t fills both leading time fields, so the times expected in the tests hold whichever of
// the two is read. Without a money argument the line carries no amount, which is not the same as
// an amount of 0.
RecordedCall Call(double t, std::string service, std::string call, std::string name,
                  std::vector<Parameter> parameters = {}, std::optional<double> money = std::nullopt) {
    return {t, t, std::move(service), std::move(call), std::move(name), std::move(parameters), money};
}

// Money has no default here, so a caller has to pass std::nullopt when the line is to carry no
// amount, as Checked does.
RecordedCall Firebase(double t, std::string name, std::vector<Parameter> parameters,
                      std::optional<double> money) {
    return Call(t, "firebase", "logEvent", std::move(name), std::move(parameters), money);
}

// A progression as the events manager makes it from a catalogue path, recorded as GameAnalytics keeps it.
RecordedCall Progression(double t, const std::string& status, const std::string& path, double money) {
    const std::vector<std::string> q = EventsManager::EventParser(path);
    // Three pieces mark a tutorial path, which keeps its first and third piece and drops the
    // middle one. A path of another length gets the version as its first level and its own first
    // two pieces below that, so it must give at least two.
    const bool tutorial = q.size() == 3;
    std::vector<Parameter> p{Parameter::Text("status", status)};
    if (tutorial) {
        p.push_back(Parameter::Text("progression01", q[0]));
        p.push_back(Parameter::Text("progression02", q[2]));
    } else {
        p.push_back(Parameter::Text("progression01", EventsManager::Version));
        p.push_back(Parameter::Text("progression02", q[0]));
        p.push_back(Parameter::Text("progression03", q[1]));
    }
    // The call's name holds just the status and the first piece. The deeper levels are found in
    // the parameters alone, so a label such as "reception/upgrade_1" has to be put together from
    // those.
    return Call(t, "gameanalytics", "newProgressionEvent", status + ":" + q[0], std::move(p), money);
}

// A LogEvent as Firebase records it, its limits applied.
RecordedCall Checked(double t, std::string_view name, std::vector<Parameter> parameters) {
    // The name and parameters recorded are the ones the check hands back, not the ones passed in,
    // so a breach reaches the report in the form the service's record would have it.
    platform::analytics::FirebaseEventCheck check = platform::analytics::CheckFirebaseEvent(name, parameters);
    return Firebase(t, check.name, check.parameters, std::nullopt);
}

// The heatmap event of two grids, encoded by the game's own code.
RecordedCall Heatmap(double t, const HeatmapScript::CityMap& city, const HeatmapScript::BaseMap& base) {
    // The two grids become one flat list of shares, the city's first and then the base's, and that
    // list is cut into text pieces.
    const std::vector<std::string> pieces =
        HeatmapScript::ArrToStringList(HeatmapScript::NormalizeFlattenArrays(city, base));
    std::vector<Parameter> parameters;
    // The pieces are numbered from map_0 without a gap. The decoder relies on it: a piece that is
    // missing or has another number makes it refuse the whole heatmap.
    for (size_t i = 0; i < pieces.size(); ++i)
        parameters.push_back(Parameter::Text("map_" + std::to_string(i), pieces[i]));
    return Firebase(t, "heatmap", parameters, std::nullopt);
}

// The damaged line goes in before the call at index damagedAt and replaces nothing, so the good
// calls are still in the file. The default SIZE_MAX matches no index and leaves the launch
// undamaged.
void WriteLaunch(const fs::path& file, const std::vector<RecordedCall>& calls, size_t damagedAt = SIZE_MAX) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file);
    for (size_t i = 0; i < calls.size(); ++i) {
        // A line cut short, as a run killed mid-write leaves it.
        if (i == damagedAt)
            out << R"({"time": 3, "gameTime": 3, "service": "firebase", "call": "lo)"
                << "\n";
        out << platform::analytics::ToJsonLine(calls[i]) << "\n";
    }
}

using Tutorial = EventsStructure::Progression::Tutorial;
using Reception = EventsStructure::Progression::Base::Reception;
using Table2 = EventsStructure::Progression::Base::Table_2;

// Three launches (named so that their text order is not their launch order), each kind of event, a
// damaged line and a breach of each service's limits.
struct SyntheticRecord {
    TempDir data;
    HeatmapScript::CityMap city1{}, city2{};
    HeatmapScript::BaseMap base1{}, base2{};

    SyntheticRecord() {
        // The counts of a launch add up to 100 over both grids, so normalising leaves them as they
        // are: 30 and 70 come out as shares of 30 and 70. The two launches use different cells,
        // which lets the picture test tell one launch's heatmap from the other's.
        city1[0][0] = 50, base1[1][1] = 50;
        city2[3][4] = 30, base2[10][5] = 70;
        const fs::path dir = data / "analytics";
        // Launch 1 has 15 good lines and a damaged one before index 3. Its last line, at 300 s,
        // sets how long it lasted. A player_state with duration 0 opens a state and one with a
        // longer duration closes it: the car is entered at 100 and left at 160 after 60 s. The
        // tests below count these lines and times, so a change here must be followed there.
        WriteLaunch(dir / "events-1.jsonl",
                    {
                        Call(0.02, "gameanalytics", "initialize", ""),
                        Progression(10, "Start", Tutorial::Step_1, 0),
                        Progression(12, "Complete", Tutorial::Step_1, 0),
                        Progression(40, "Start", Reception::Upgrade_1, 20),
                        Progression(70, "Complete", Reception::Upgrade_1, 40),
                        Firebase(60, "playtime", {Parameter::Integer("time", 1)}, 50),
                        Heatmap(60, city1, base1),
                        Firebase(100, "player_state",
                                 {Parameter::Text("state", "car"), Parameter::Number("duration", 0)}, 60),
                        Firebase(100, "player_state",
                                 {Parameter::Text("state", "foot"), Parameter::Number("duration", 82)}, 60),
                        Firebase(160, "player_state",
                                 {Parameter::Text("state", "foot"), Parameter::Number("duration", 0)}, 90),
                        Firebase(160, "player_state",
                                 {Parameter::Text("state", "car"), Parameter::Number("duration", 60)}, 90),
                        Firebase(200, "level_up", {Parameter::Integer("level", 2)}, 120),
                        Checked(250, "2bad", {}),
                        Checked(260, "money_spent", {Parameter::Text("where", std::string(150, 'x'))}),
                        Call(300, "gameanalytics", "rejected", "a:b:c:d:e:f",
                             {Parameter::Text("call", "newDesignEvent"),
                              Parameter::Text("reason",
                                              platform::analytics::WhyInvalidDesignEventId("a:b:c:d:e:f"))}),
                    },
                    3);
        // Table 2 is completed without a Start, so it gives a purchase mark but no unlock mark.
        // The last line, at 120 s, sets this launch's length.
        WriteLaunch(dir / "events-2.jsonl",
                    {
                        Progression(30, "Complete", Table2::TableBought, 10),
                        Heatmap(60, city2, base2),
                        Firebase(120, "playtime", {Parameter::Integer("time", 2)}, 35),
                    });
        // Sorted as text the launches would come out as 1, 10, 2; the reader has to compare the
        // numbers to put this one last.
        WriteLaunch(dir / "events-10.jsonl",
                    {Firebase(50, "app_state", {Parameter::Text("state", "launched")}, 35)});
        // A file in the same folder that is not a launch must not be counted: the tests expect
        // three launches, not four.
        std::ofstream(dir / "notes.txt") << "not a record\n";
    }
};

// Wraps the amount so that both sides of a comparison are optionals. A line without money then
// differs from Money(0) instead of passing for zero.
std::optional<double> Money(double m) {
    return m;
}

TEST(AnalyticsRecordTest, ReadsEveryLaunchInLaunchOrderAndSkipsADamagedLine) {
    SyntheticRecord fixture;
    const Record record = ReadRecord(fixture.data.Path());
    // An assertion that ends the test, since the lines below index the launches.
    ASSERT_EQ(record.launches.size(), 3u);
    EXPECT_EQ(record.launches[0].number, 1);
    EXPECT_EQ(record.launches[1].number, 2);
    EXPECT_EQ(record.launches[2].number, 10);
    EXPECT_EQ(record.launches[0].damagedLines, 1);
    EXPECT_EQ(record.DamagedLines(), 1);
    // The damaged line is counted apart and is not among these 19.
    EXPECT_EQ(record.Lines(), 15 + 3 + 1);
    // A launch lasts until its last recorded line, so the sum is 470 s, the 7 min 50 s of the
    // summary text.
    EXPECT_DOUBLE_EQ(record.GameSeconds(), 300 + 120 + 50);

    const Timeline timeline = BuildTimeline(record);
    struct Expected {
        MarkKind kind;
        double time;
        const char* label;
    };
    // A tutorial step is marked when it is completed, so its Start at 10 s leaves nothing here.
    // For a thing to buy, Start is the unlock (40 s) and Complete the purchase (70 s).
    const Expected expected[] = {
        {MarkKind::TutorialStep, 12, "step 1: pick broken shield"},
        {MarkKind::Unlock, 40, "reception/upgrade_1"},
        {MarkKind::Purchase, 70, "reception/upgrade_1"},
        {MarkKind::LevelUp, 200, "level 2"},
        {MarkKind::Purchase, 300 + 30, "table_2/table_bought"},  // launch 2 goes on where launch 1 ended
    };
    ASSERT_EQ(timeline.marks.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(timeline.marks[i].kind, expected[i].kind);
        EXPECT_DOUBLE_EQ(timeline.marks[i].time, expected[i].time);
        EXPECT_EQ(timeline.marks[i].label, expected[i].label);
    }
    // The trip is put together from two lines: the car state with duration 0 at 100 s and the one
    // with duration 60 at 160 s. The foot states beside them make no trip.
    ASSERT_EQ(timeline.carTrips.size(), 1u);
    EXPECT_DOUBLE_EQ(timeline.carTrips[0].from, 100);
    EXPECT_DOUBLE_EQ(timeline.carTrips[0].to, 160);
    // Launches are laid end to end: the second starts at 300, the third at 300 + 120 = 420, and
    // the end is 420 + 50 = 470.
    EXPECT_EQ(timeline.launchStarts, (std::vector<double>{0, 300, 420}));
    EXPECT_DOUBLE_EQ(timeline.end, 470);
    ASSERT_FALSE(timeline.money.empty());
    EXPECT_DOUBLE_EQ(timeline.money.back().time, 470);
    EXPECT_DOUBLE_EQ(timeline.money.back().money, 35);
    // This is the launch's index in the record, not the number in its file name: the launch
    // numbered 10 is the third, so 2.
    EXPECT_EQ(timeline.money.back().launch, 2);
}

TEST(AnalyticsRecordTest, SummaryCountsKindsGroupsAndEachBreachAsTheServicesRecordedIt) {
    SyntheticRecord fixture;
    const Record record = ReadRecord(fixture.data.Path());
    const Summary summary = Summarise(record);
    // Nine Firebase lines come from launch 1, two from launch 2 and one from launch 10. With the
    // seven of GameAnalytics, the rejected call among them, they make up the 19 good lines.
    EXPECT_EQ(summary.perService.at("firebase"), 12);
    EXPECT_EQ(summary.perService.at("gameanalytics"), 7);
    EXPECT_EQ(summary.perKind.at("firebase event player_state"), 4);
    EXPECT_EQ(summary.perKind.at("progression Complete"), 3);
    // The tutorial lacks the separate version level that other progressions carry, yet its group
    // has a key of the same form as theirs.
    EXPECT_EQ(summary.perGroup.at("V1_tutorial").started, 1);
    EXPECT_EQ(summary.perGroup.at("V1_tutorial").completed, 1);
    EXPECT_EQ(summary.perGroup.at("V1_reception").started, 1);
    EXPECT_EQ(summary.perGroup.at("V1_table_2").completed, 1);

    // Breaches keep the order of the record: the name that starts with a digit at 250 s, the text
    // that is too long at 260 s, the rejected call at 300 s.
    ASSERT_EQ(summary.breaches.size(), 3u);
    EXPECT_EQ(summary.breaches[0].service, "firebase");
    EXPECT_EQ(summary.breaches[0].code, 2);
    EXPECT_EQ(summary.breaches[0].what, "2bad");
    EXPECT_EQ(summary.breaches[1].code, 4);
    // 150 is the length of the text as the game passed it, against a limit of 100. The report
    // names the event, the parameter and that length, which is what is needed to find the call.
    EXPECT_NE(summary.breaches[1].what.find("money_spent: where (150 characters)"), std::string::npos)
        << summary.breaches[1].what;
    EXPECT_EQ(summary.breaches[2].service, "gameanalytics");
    EXPECT_NE(summary.breaches[2].what.find("newDesignEvent 'a:b:c:d:e:f'"), std::string::npos);

    const std::string text = SummaryText(record, summary, BuildTimeline(record), CollectHeatmaps(record));
    // The figures follow from the fixture: the first purchase at 70 s is 1 min 10 s, the first car
    // trip at 100 s is 1 min 40 s, and two of the three launches sent a heatmap. The runs of
    // spaces are part of the match, so a change to the summary's columns breaks this test.
    for (const char* line :
         {"launches: 3   lines: 19   damaged lines skipped: 1", "total game time: 7 min 50 s",
          "firebase error 2: 1 (invalid event name", "firebase error 4: 1 (text value over 100",
          "gameanalytics rejected: 1", "purchases            2   first at 1 min 10 s (reception/upgrade_1)",
          "car trips            1   first at 1 min 40 s", "heatmaps: 2 launch(es) sent one, 0 malformed"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
}

TEST(AnalyticsRecordTest, HeatmapsDecodeAsTheGameEncodesThem) {
    HeatmapScript::CityMap city{};
    HeatmapScript::BaseMap base{};
    city[3][4] = 30, base[10][5] = 70;
    const std::optional<std::vector<int>> shares = DecodeHeatmap(Heatmap(60, city, base));
    ASSERT_TRUE(shares);
    EXPECT_EQ(*shares, HeatmapScript::NormalizeFlattenArrays(city, base));
    // Rows lie one after another, 24 cells wide in the city, so row 3, column 4 is share 3 * 24 +
    // 4 = 76. The base's rows are 18 wide and start at firstShare, behind the whole city grid.
    EXPECT_EQ((*shares)[3 * 24 + 4], 30);
    EXPECT_EQ((*shares)[GeometryOf(Grid::Base).firstShare + 10 * 18 + 5], 70);

    // Pieces missing, out of order, short or not digits: not a heatmap of the two grids.
    RecordedCall good = Heatmap(60, city, base);
    // The good call is copied for each case, so a broken one has a single fault and its refusal
    // can have no other cause.
    auto with = [&](auto change) {
        RecordedCall c = good;
        change(c.parameters);
        return c;
    };
    // The last case is a number made of digits but stored as an integer: the decoder has to check
    // the type of a value before it reads it as text.
    const RecordedCall broken[] = {
        with([](auto& p) { p.erase(p.begin() + 3); }),
        with([](auto& p) { p[2].name = "map_7"; }),
        with([](auto& p) { std::get<std::string>(p.back().value).pop_back(); }),
        with([](auto& p) { std::get<std::string>(p[0].value)[5] = 'x'; }),
        with([](auto& p) { p[0].value = std::int64_t{12}; }),
    };
    for (const RecordedCall& c : broken) EXPECT_FALSE(DecodeHeatmap(c));
}

// The report's cells lie where the game counts the officer: a position at a cell's drawn centre is
// counted in that very cell.
class HeatmapGeometryTest : public testing_support::TestWorld {};

TEST_F(HeatmapGeometryTest, EachCellIsDrawnWhereTheGameCountsIt) {
    HeatmapScript& heatmap = Make("Heatmap").AddComponent<HeatmapScript>();
    const GridGeometry city = GeometryOf(Grid::City), base = GeometryOf(Grid::Base);
    // First, inner and last rows and columns are tried together because a wrong cell size may
    // still put the first cell right and shows only further along the grid, while a flipped axis
    // swaps the two ends.
    for (int row : {0, 7, city.rows - 1})
        for (int column : {0, 11, city.columns - 1}) {
            const platform::Vec2 c = city.CellCentre(row, column);
            // The earlier count is read for each cell, so the check asks for one more in that cell
            // and does not depend on what the map held before.
            const int before = heatmap.cityMap()[row][column];
            heatmap.AddToCityMap(c.x, c.y);
            EXPECT_EQ(heatmap.cityMap()[row][column], before + 1) << row << ", " << column;
        }
    // The base has a map and a counting method of its own, so a correct city grid proves nothing
    // about this one.
    for (int row : {0, 13, base.rows - 1})
        for (int column : {0, 9, base.columns - 1}) {
            const platform::Vec2 c = base.CellCentre(row, column);
            const int before = heatmap.baseMap()[row][column];
            heatmap.AddToBaseMap(c.x, c.y);
            EXPECT_EQ(heatmap.baseMap()[row][column], before + 1) << row << ", " << column;
        }
}

// A decoded picture, four bytes to a pixel, row after row from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Rgba At(platform::Vec2 p) const {
        // The position is cut down to a whole pixel, not rounded, and is not checked against the
        // size, so it must lie inside the picture. In a picture 1548 wide, (2, 1) gives (1 * 1548
        // + 2) * 4 = 6200.
        const size_t i = (static_cast<size_t>(p.y) * width + static_cast<size_t>(p.x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

Image Decode(const fs::path& file) {
    Image image;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which is what At counts on; channels
    // receives the file's own number and is not used. A file that cannot be opened leaves the size
    // at 0, so the size checks in the test fail.
    unsigned char* pixels = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
    if (!pixels) return image;
    // The pixels are copied because the buffer belongs to stb and is freed on the next line.
    image.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

bool Reddish(Rgba c) {
    return c.r > 140 && c.g < 90 && c.b < 90;
}

// Tells coloured from uncoloured and says nothing about brightness: white, black and (200, 195,
// 190) all pass, since neighbouring channels differ by less than 12.
bool Grey(Rgba c) {
    return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12;
}

TEST(AnalyticsReportTest, WritesThePicturesWithTheirMarksAndTheSummary) {
    SyntheticRecord fixture;
    TempDir out;
    // The scene is left at its default, and the plan loaded further down uses the same setting, so
    // both draw the same map.
    ReportSettings settings;
    settings.dataDir = fixture.data.Path();
    settings.outDir = out / "report";
    settings.assetsDir = SS_ASSETS_DIR;
    ASSERT_EQ(WriteAnalyticsReport(settings), 0);

    const std::optional<std::string> summary = platform::ReadTextFile(settings.outDir / "summary.txt");
    ASSERT_TRUE(summary);
    EXPECT_NE(summary->find("damaged lines skipped: 1"), std::string::npos);

    // The marks sit where the chart puts them: the same layout drawn again tells where that is.
    const Image pacing = Decode(settings.outDir / "pacing.png");
    // The size must be right before a pixel is read: positions worked out for one size would point
    // elsewhere in a picture of another.
    ASSERT_EQ(pacing.width, kPacingWidth);
    ASSERT_EQ(pacing.height, kPacingHeight);
    const Record record = ReadRecord(fixture.data.Path());
    const Timeline timeline = BuildTimeline(record);
    const PacingPicture layout = DrawPacing(record, timeline);
    for (const Mark& mark : timeline.marks) {
        SCOPED_TRACE(mark.label);
        // Taking the amount out of the optional is allowed here because the fixture's marks come
        // from lines that were written with money; a new line without it would need a check.
        const platform::Vec2 p = layout.firstMinutes.ToPixel(mark.time, *mark.money);
        if (mark.kind == MarkKind::Unlock) {
            // The unlock's ring is white inside; its colour shows on the ring.
            EXPECT_EQ(pacing.At(p + platform::Vec2{0, -4.2f}), MarkColour(mark.kind));
        } else {
            EXPECT_EQ(pacing.At(p), MarkColour(mark.kind));
        }
    }
    // The car trip shades the plot, under the money line.
    const platform::Vec2 trip = layout.firstMinutes.ToPixel(130, layout.firstMinutes.maxMoney * 0.9);
    // The shading mixes with what is under it, so the test asks for clearly more blue than red and
    // not for an exact colour.
    EXPECT_GT(pacing.At(trip).b, pacing.At(trip).r + 20);

    // Each heatmap: the last one sent (launch 2's) in the left panel, every launch's time in the right.
    struct Case {
        Grid grid;
        const char* file;
        int width, height;
        int row, column;    // launch 2's hot cell
        int row1, column1;  // launch 1's
    };
    // The cells repeat those set in SyntheticRecord and have to change with them.
    const Case cases[] = {{Grid::City, "heatmap-city.png", 1548, 882, 3, 4, 0, 0},
                          {Grid::Base, "heatmap-base.png", 1556, 592, 10, 5, 1, 1}};
    const ScenePlan plan = LoadScenePlan(SS_ASSETS_DIR, settings.scene);
    const Heatmaps heatmaps = CollectHeatmaps(record);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Image image = Decode(settings.outDir / c.file);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        // Drawn again just for its panels, which turn a place in the world into a pixel of the
        // file.
        const HeatmapPicture picture = DrawHeatmap(c.grid, plan, record, heatmaps);
        const GridGeometry g = GeometryOf(c.grid);
        // Just inside a cell's corner, clear of the digits written in its middle.
        auto inCell = [&](const MapPanel& panel, int row, int column) {
            const platform::Vec2 centre = g.CellCentre(row, column);
            // A cell reaches half its size from its centre, so 0.4 of it to the side in both
            // directions is near the corner but still inside.
            return panel.ToPixel(centre.x - g.cellSize * 0.4f, centre.y + g.cellSize * 0.4f);
        };
        EXPECT_TRUE(Reddish(image.At(inCell(picture.sent, c.row, c.column))));
        // This panel puts the launches together, so a cell's shade depends on both of them; the
        // test asks only that there is some colour.
        EXPECT_FALSE(Grey(image.At(inCell(picture.timeSpent, c.row, c.column))));
        EXPECT_TRUE(Grey(image.At(inCell(picture.sent, c.row1, c.column1))))
            << "launch 1's heatmap is not the last";
        EXPECT_FALSE(Grey(image.At(inCell(picture.timeSpent, c.row1, c.column1)))) << "but its time counts";
        // Neither launch was ever in this cell. It shows that the colour comes from the recorded
        // time and not from the plan drawn beneath.
        EXPECT_TRUE(Grey(image.At(inCell(picture.sent, g.rows / 2, g.columns - 2))));
    }
}

TEST(AnalyticsReportTest, RecordedLinesCarryTheMoneyHeld) {
    TempDir data;
    platform::analytics::AnalyticsServiceSettings settings;
    settings.directory = data / "analytics";
    // The folder and the stem follow what ReadRecord looks for under a data directory; with others
    // the lines would be written but not found below.
    settings.fileStem = "events-1";
    auto services = platform::analytics::MakeAnalyticsServices(settings);
    services->GameAnalytics().Initialize();
    double money = 125;
    // The function is asked anew for each recorded call and holds money by reference, so the
    // change from 125 to 80 shows on the next line without setting it again.
    services->SetMoneyHeld([&money] { return std::optional<double>(money); });
    services->Firebase().LogEvent("playtime", {});
    money = 80;
    services->GameAnalytics().NewDesignEvent("PlayTimeReached: 1");
    // A function that has no amount to give must leave the line without one, not with 0.
    services->SetMoneyHeld([] { return std::optional<double>(); });
    services->DefaultAnalytics().GameplayStarted();
    // The lines have to be in the file before it is read back while the services are still alive.
    services->Flush();

    const Record record = ReadRecord(data.Path());
    ASSERT_EQ(record.launches.size(), 1u);
    const std::vector<RecordedCall>& calls = record.launches[0].calls;
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].money, std::nullopt) << "before the game said how to read it";
    EXPECT_EQ(calls[1].money, Money(125));
    EXPECT_EQ(calls[2].money, Money(80));
    EXPECT_EQ(calls[3].money, std::nullopt);
}

// The gameplay scene's events manager tells its record the money held.
TEST(AnalyticsReportTest, AGameRecordsTheMoneyOnItsLines) {
    TempDir data;
    {
        // The session lives in a scope of its own so that it is finished and destroyed before its
        // record is read.
        app::Options options;
        options.headless = true;
        options.dataDir = data.Path();
        options.assetsDir = SS_ASSETS_DIR;
        app::Session session(options);
        ASSERT_TRUE(session.Start());
        // The services answer on their own clock, in real time: play until the held events are out.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            session.Engine().StepSeconds(1);
            EventsManager* events = EventsManager::instance();
            // The manager may not exist yet in the first steps. An empty queue alone is not enough
            // to stop, as it could also be empty before Firebase is ready to take events.
            if (events && events->firebaseIsInitialized && events->HeldEventCount() == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(session.Finish(), 0);
    }
    // Lifts the data directory override left from the session, or later tests in the same process
    // could go on using this test's temporary folder.
    platform::ClearDataDirectoryOverride();
    const Record record = ReadRecord(data.Path());
    ASSERT_EQ(record.launches.size(), 1u);
    // Without this flag the test would pass on a record that has no app_state line at all.
    bool launched = false;
    for (const RecordedCall& call : record.launches[0].calls)
        if (call.name == "app_state") {
            launched = true;
            EXPECT_EQ(call.money, Money(0)) << "a new game starts with no money";
        }
    EXPECT_TRUE(launched);
}

TEST(ScenePlanTest, FootprintsOfStillMeshesUnderTheirTransforms) {
    TempDir assets;
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "prefabs");
    std::ofstream(assets / "prefabs/Box.json")
        << R"({"name": "Box", "scale": [2, 2, 2], "components": [{"type": "MeshRenderer", "color": "#808080"}]})";
    // Four of these belong in the plan: Floor, Turned, Placed and Stall. Hidden is inactive, Body
    // hangs under an agent that walks about, and Sign is a quad. Stall is inactive as well but
    // stays in, because its parent is an unlockable.
    std::ofstream(assets / "scenes/Plan.json") << R"({"objects": [
        {"name": "Floor", "scale": [10, 0.1, 4], "components": [{"type": "MeshRenderer", "color": "#FFFFFF"}]},
        {"name": "Turned", "position": [20, 0, 0], "rotation": [0, 90, 0], "scale": [6, 3, 2],
         "components": [{"type": "MeshRenderer", "mesh": "cube", "color": "#000000"}]},
        {"prefab": "prefabs/Box.json", "name": "Placed", "position": [0, 0, 30]},
        {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}]},
        {"name": "Shop_Stall", "components": [{"type": "UnlockableObject"}], "children": [
            {"name": "Stall", "active": false, "position": [-20, 0, 0], "components": [{"type": "MeshRenderer"}]}]},
        {"name": "Walker", "components": [{"type": "NavMeshAgent"}], "children": [
            {"name": "Body", "components": [{"type": "MeshRenderer"}]}]},
        {"name": "Sign", "components": [{"type": "MeshRenderer", "mesh": "quad"}]}
    ]})";
    std::string error;
    const ScenePlan plan = LoadScenePlan(assets.Path(), "scenes/Plan.json", &error);
    ASSERT_EQ(plan.shapes.size(), 4u) << error;
    // The box around an outline. The plan is flat, so the y of its points is the world's z.
    auto bounds = [](const PlanShape& s) {
        platform::Vec2 lo = s.outline[0], hi = lo;
        for (platform::Vec2 p : s.outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
        return std::pair{lo, hi};
    };
    // Gives the first shape whose box holds the point, edges excluded, or nullptr. The objects lie
    // apart, so at the points used here no more than one fits. The pointer leads into the plan and
    // is good as long as that is.
    auto find = [&](float x, float z) -> const PlanShape* {
        for (const PlanShape& s : plan.shapes) {
            const auto [lo, hi] = bounds(s);
            if (x > lo.x && x < hi.x && z > lo.y && z < hi.y) return &s;
        }
        return nullptr;
    };
    struct Expected {
        float x, z, halfX, halfZ;
    };
    // The floor; the turned box (its x and z swapped by the quarter turn); the prefab where placed;
    // the unlockable's part, off until bought.
    for (const Expected& e :
         {Expected{0, 0, 5, 2}, Expected{20, 0, 1, 3}, Expected{0, 30, 1, 1}, Expected{-20, 0, 0.5f, 0.5f}}) {
        const PlanShape* s = find(e.x, e.z);
        ASSERT_TRUE(s) << e.x << ", " << e.z;
        const auto [lo, hi] = bounds(*s);
        EXPECT_NEAR(lo.x, e.x - e.halfX, 1e-3f);
        EXPECT_NEAR(hi.x, e.x + e.halfX, 1e-3f);
        EXPECT_NEAR(lo.y, e.z - e.halfZ, 1e-3f);
        EXPECT_NEAR(hi.y, e.z + e.halfZ, 1e-3f);
    }
    // Both lookups can be used without a check, because the loop above has already ended the test
    // if one of them found nothing.
    EXPECT_GT(find(0, 0)->fill.r, find(20, 0)->fill.r) << "a white floor is lighter than a black wall";
    // The turned box is 3 high around a centre at 0, so its top is at 1.5, above the prefab's 1.
    // Shapes are ordered by their top so that a high one covers a low one.
    EXPECT_EQ(plan.shapes.back().top, 1.5f) << "the tallest drawn last";
    // Only the unlockable gets a label, made from its object's name with the underscore turned
    // into a space.
    ASSERT_EQ(plan.labels.size(), 1u);
    EXPECT_EQ(plan.labels[0].text, "Shop Stall");

    // A scene that cannot be read gives an empty plan and a reason, and throws nothing.
    EXPECT_TRUE(LoadScenePlan(assets.Path(), "scenes/Missing.json", &error).shapes.empty());
    EXPECT_FALSE(error.empty());

    // The gameplay scene: its roads and what the player buys.
    const ScenePlan gameplay = LoadScenePlan(SS_ASSETS_DIR, "scenes/Gameplay.json");
    EXPECT_GT(gameplay.shapes.size(), 100u);
    std::vector<std::string> names;
    for (const PlanLabel& l : gameplay.labels) names.push_back(l.text);
    for (const char* name : {"Jail", "Parking", "Table 2"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(AnalyticsReportCommandTest, TheCommandLineNamesTheOutputAndTheDataDirectory) {
    // The same arguments in two orders: the data directory may come before the command or after
    // it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"analytics-report", "--out", "/tmp/r", "--data-dir", "/tmp/d"},
          std::vector<std::string>{"--data-dir", "/tmp/d", "analytics-report", "--out", "/tmp/r"}}) {
        const app::CommandLine line = app::ParseCommandLine(args);
        EXPECT_EQ(line.command, app::CommandLine::Command::AnalyticsReport);
        EXPECT_EQ(line.reportOutDir, "/tmp/r");
        EXPECT_EQ(line.options.dataDir, "/tmp/d");
    }
    // An empty --out is refused like a missing one, before it can be taken for a path.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"analytics-report"},
                                                 std::vector<std::string>{"analytics-report", "--out", ""}}) {
        // Catches the usage message so that it does not clutter the test's output; its text is not
        // checked.
        testing::internal::CaptureStderr();
        const app::CommandLine line = app::ParseCommandLine(args);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(line.command, app::CommandLine::Command::Exit);
        EXPECT_NE(line.exitCode, 0);
    }
}

TEST(AnalyticsReportCommandTest, AnOutputAmongTheGamesOwnFilesIsRefusedAndNothingIsWritten) {
    SyntheticRecord fixture;
    const fs::path data = fixture.data.Path();
    TempDir elsewhere;
    // The link leads to the data directory under a name that does not resemble it, so comparing
    // paths as text would let it through.
    fs::create_symlink(data, elsewhere / "link");
    app::Options options;
    options.dataDir = data;
    options.assetsDir = SS_ASSETS_DIR;
    options.logLevel = "off";
    // The list covers the directory itself, other spellings of it, the names the game keeps there
    // and places beneath them. Several do not exist yet, such as SaveData.bak and the folder sub,
    // so the refusal must work from the path and cannot wait for the file system to find it.
    const fs::path refused[] = {data,
                                data / ".",
                                elsewhere / "link",
                                data / "SaveData.bak",
                                data / "analytics",
                                data / "analytics" / "report",
                                data / "Preferences.json" / "r",
                                data / "sub" / ".." / "SaveData"};
    for (const fs::path& out : refused) {
        SCOPED_TRACE(out.string());
        // The exact code matters: it tells a refusal from a report that failed for want of a
        // record, which ends with 1.
        EXPECT_EQ(app::AnalyticsReport(options, out), app::kRefusedExitCode);
        EXPECT_FALSE(fs::exists(out / "summary.txt"));
        EXPECT_FALSE(fs::exists(out / "pacing.png"));
    }
    // The refusal has to come before a folder is made, or an empty one would be left under a name
    // that is the game's.
    EXPECT_FALSE(fs::exists(data / "SaveData.bak"));
    EXPECT_FALSE(fs::exists(data / "analytics" / "report"));

    // A folder of its own inside the data directory is the player's choice.
    EXPECT_EQ(app::AnalyticsReport(options, data / "report"), 0);
    for (const char* file : kReportFiles) EXPECT_TRUE(fs::exists(data / "report" / file)) << file;

    // A data directory without a record has nothing to report.
    TempDir empty;
    options.dataDir = empty.Path();
    // The output lies outside the data directory, so the 1 comes from the lack of a record. No
    // folder is left behind either, which means the record is looked at first.
    EXPECT_EQ(app::AnalyticsReport(options, elsewhere / "report"), 1);
    EXPECT_FALSE(fs::exists(elsewhere / "report"));
    platform::ClearDataDirectoryOverride();
}

}  // namespace
