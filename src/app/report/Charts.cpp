/*
 * Draws the report's pictures onto a Canvas: money over game time with its marks, and heat per
 * grid cell over a scene's plan. DrawPacing settles the scales of two plots, then has
 * DrawPacingPanel paint each from back to front, because later strokes cover earlier ones.
 * DrawHeatmap lays out two panels of equal scale, paints plan, heat and borders in that order, and
 * gives each its DrawLegend. The PlotArea and MapPanel values returned beside the canvas are the
 * ones used for drawing, so their ToPixel tells a caller where a moment or a place ended up. Money
 * axes and legends share NiceStep for their ticks.
 */
#include "app/report/Charts.h"

#include <spdlog/fmt/fmt.h>
#include <algorithm>
#include <array>
#include <cmath>

#include "game/analytics/HeatmapScript.h"

namespace app::report {

namespace {

const Rgba kInk{38, 50, 56, 255};
const Rgba kSoftInk{96, 110, 118, 255};
const Rgba kGrid{226, 230, 233, 255};
const Rgba kPlotBackground{250, 251, 252, 255};
const Rgba kCarTrip{214, 232, 250, 255};

// ---- Axes -------------------------------------------------------------------------------------

double NiceStep(double range, int ticks) {
    // A range of zero, below zero or NaN gives 1, so a loop that adds the step still moves
    // forward.
    if (!(range > 0)) return 1;
    const double raw = range / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double n = raw / magnitude;
    // Rounds to 1, 2, 5 or 10 times a power of ten, so `ticks` is a target and not a limit: 1080
    // over 5 is 216, which becomes 200 and puts six ticks from 0 to 1000.
    return (n < 1.5 ? 1 : n < 3 ? 2 : n < 7 ? 5 : 10) * magnitude;
}

// Takes the first step that cuts the range into at most 12 parts: 600 s gets 60 s, since 30 s
// would make 20 parts. Past twelve days even a step of a day is too short and NiceStep takes over.
double TimeStep(double range) {
    static constexpr double kSteps[] = {5,    10,   15,   30,   60,    120,   300,   600,   900,
                                        1200, 1800, 3600, 7200, 10800, 14400, 21600, 43200, 86400};
    for (double step : kSteps)
        if (range / step <= 12) return step;
    return NiceStep(range, 10);
}

// The step, not the time alone, picks the form, so the ticks of one axis match: 90 s reads "1:30"
// at a step of 30 s and "1 min" at a step of 60 s. The form with hours and minutes serves steps
// that are not whole hours, as NiceStep can return for very long records.
std::string TimeTick(double t, double step) {
    const long s = std::lround(t);
    if (step < 60) return s < 60 ? fmt::format("{} s", s) : fmt::format("{}:{:02}", s / 60, s % 60);
    if (step < 3600) return fmt::format("{} min", s / 60);
    if (s % 3600 == 0) return fmt::format("{} h", s / 3600);
    return fmt::format("{} h {:02}", s / 3600, (s / 60) % 60);
}

// With five ticks, a scale that reaches 10000 has a step of at least 2000, so the values shortened
// here are whole thousands and lose nothing: 12000 becomes "12k".
std::string MoneyTick(double m) {
    if (m >= 10000) return fmt::format("{:.0f}k", m / 1000);
    return fmt::format("{:.0f}", m);
}

// The money held at `time`, along the line drawn between the samples of its launch.
std::optional<double> MoneyAt(const Timeline& timeline, double time) {
    // The binary search needs the samples in order of time, across launches too.
    const auto& s = timeline.money;
    auto after =
        std::lower_bound(s.begin(), s.end(), time, [](const MoneySample& m, double t) { return m.time < t; });
    // Past the last sample the money is taken to stay as it was; without samples there is no
    // answer, and the caller picks its own default.
    if (after == s.end()) return s.empty() ? std::nullopt : std::optional<double>(s.back().money);
    // No line is drawn from one launch to the next, so a time before a launch's first sample takes
    // that sample's money instead of a value between two launches.
    if (after == s.begin() || std::prev(after)->launch != after->launch) return after->money;
    const MoneySample& before = *std::prev(after);
    const double span = after->time - before.time;
    // Linear between the neighbours: with 100 at 10 s and 200 at 20 s, a time of 15 s gives 150.
    // The search leaves `time` after `before` and not after `after`, so the fraction stays within
    // 0 to 1.
    return span > 0 ? before.money + (after->money - before.money) * (time - before.time) / span
                    : after->money;
}

// Each shape is painted twice, the larger one first. Three kinds get a white rim that sets them
// off from the money line; an unlock has the colour outside and white inside, so it differs from a
// purchase by more than its hue.
void DrawMarkShape(Canvas& canvas, MarkKind kind, platform::Vec2 p) {
    const Rgba colour = MarkColour(kind);
    const Rgba white{255, 255, 255, 255};
    switch (kind) {
        case MarkKind::Purchase:
            canvas.Disc(p, 6.5f, white);
            canvas.Disc(p, 5, colour);
            break;
        case MarkKind::Unlock:
            canvas.Disc(p, 5.5f, colour);
            canvas.Disc(p, 3, white);
            break;
        case MarkKind::LevelUp: {
            // Corners go round the diamond in order (up, right, down, left; y grows downwards), as
            // FillConvex expects an outline and not loose points.
            const platform::Vec2 outer[] = {p + platform::Vec2{0, -8}, p + platform::Vec2{8, 0},
                                            p + platform::Vec2{0, 8}, p + platform::Vec2{-8, 0}};
            const platform::Vec2 inner[] = {p + platform::Vec2{0, -6.5f}, p + platform::Vec2{6.5f, 0},
                                            p + platform::Vec2{0, 6.5f}, p + platform::Vec2{-6.5f, 0}};
            canvas.FillConvex(outer, white);
            canvas.FillConvex(inner, colour);
            break;
        }
        case MarkKind::TutorialStep:
            canvas.FillRect(p.x - 6, p.y - 6, p.x + 6, p.y + 6, white);
            canvas.FillRect(p.x - 4.5f, p.y - 4.5f, p.x + 4.5f, p.y + 4.5f, colour);
            break;
    }
}

// DrawPacing reserves the band from the same lane count and height, so changing either moves the
// plots' upper edge. Six lanes of 20 pixels take 120.
constexpr int kLanes = 6;
constexpr float kLaneHeight = 20;
constexpr float kLabelSize = 13;

// One chart: a title, the band of labels above the plot, the plot and its axes. Returns how many
// labels found no room.
int DrawPacingPanel(Canvas& canvas, const PlotArea& area, const std::string& title, const Record& record,
                    const Timeline& timeline, bool labelUnlocks) {
    const float bandTop = area.top - kLanes * kLaneHeight - 8;
    canvas.Text(area.left, bandTop - 10, title, 17, kInk, Align::Left, true);
    canvas.FillRect(area.left, area.top, area.right, area.bottom, kPlotBackground);

    // Grid and axes.
    const double moneyStep = NiceStep(area.maxMoney, 5);
    // The small allowance keeps the topmost line when repeated addition lands a hair above the
    // maximum.
    for (double m = 0; m <= area.maxMoney + 1e-9; m += moneyStep) {
        const float y = area.ToPixel(area.fromTime, m).y;
        canvas.FillRect(area.left, y, area.right, y + 1, kGrid);
        canvas.Text(area.left - 8, y + 4, MoneyTick(m), 12, kSoftInk, Align::Right);
    }
    const double timeStep = TimeStep(area.toTime - area.fromTime);
    // Starts at the first multiple of the step at or after the left edge, so ticks fall on round
    // times even if the plot does not start on one.
    for (double t = std::ceil(area.fromTime / timeStep) * timeStep; t <= area.toTime + 1e-9; t += timeStep) {
        const float x = area.ToPixel(t, 0).x;
        canvas.FillRect(x, area.top, x + 1, area.bottom, kGrid);
        canvas.Text(x, area.bottom + 17, TimeTick(t, timeStep), 12, kSoftInk, Align::Center);
    }
    canvas.Text(area.right, area.bottom + 34, "game time", 12, kSoftInk, Align::Right);

    // Car trips behind everything, launches as dashed lines.
    for (const Timeline::Span& trip : timeline.carTrips) {
        if (trip.to < area.fromTime || trip.from > area.toTime) continue;
        const float x0 = area.ToPixel(std::max(trip.from, area.fromTime), 0).x;
        const float x1 = area.ToPixel(std::min(trip.to, area.toTime), 0).x;
        // A trip too short for the scale still gets one pixel of width, so it does not vanish on
        // the chart of the whole record.
        canvas.FillRect(x0, area.top, std::max(x1, x0 + 1), area.bottom, kCarTrip.WithAlpha(200));
    }
    // Begins at the second launch: the dashed lines stand for the borders between launches, and
    // the first has none before it.
    for (size_t l = 1; l < timeline.launchStarts.size(); ++l) {
        const double t = timeline.launchStarts[l];
        if (!area.Shows(t)) continue;
        const float x = area.ToPixel(t, 0).x;
        canvas.DashedLine({x, area.top}, {x, area.bottom}, 1.5f, 5, kSoftInk);
        // The same index is used in both lists, so launchStarts and record.launches must run in
        // parallel, with no more starts than launches. A number of 0 or less has nothing to print
        // and gets the general wording.
        const int number = record.launches[l].number;
        canvas.Text(x + 4, area.top + 14, number > 0 ? fmt::format("launch {}", number) : "next launch", 12,
                    kSoftInk);
    }

    // The money held: one line per launch, cut at the chart's right edge.
    const auto& money = timeline.money;
    for (size_t i = 1; i < money.size(); ++i) {
        const MoneySample& a = money[i - 1];
        MoneySample b = money[i];
        // Samples of different launches are never joined, which leaves a gap at each restart
        // instead of a false rise or fall.
        if (a.launch != b.launch || a.time > area.toTime || b.time < area.fromTime) continue;
        if (b.time > area.toTime) {
            // Here a.time <= toTime < b.time, so the divisor is positive. With the edge at 600 s,
            // a sample of 100 at 590 s and one of 200 at 610 s, f is 0.5 and the line ends at 150.
            const double f = (area.toTime - a.time) / (b.time - a.time);
            b = {area.toTime, a.money + (b.money - a.money) * f, b.launch};
        }
        canvas.Line(area.ToPixel(a.time, a.money), area.ToPixel(b.time, b.money), 2.2f, kInk);
    }
    // A single sample makes no segment, so it is shown as a dot.
    if (money.size() == 1 && area.Shows(money[0].time))
        canvas.Disc(area.ToPixel(money[0].time, money[0].money), 2, kInk);

    // Marks on the line, their labels in lanes above the plot: the rarest kinds first, so they are
    // the last to lose their label where it is crowded.
    struct Placed {
        // Horizontal extent of a label in pixels, its padding included; two labels in a lane may
        // touch but not overlap.
        float from, to;
    };
    std::array<std::vector<Placed>, kLanes> lanes;
    int leftOut = 0;
    const MarkKind order[] = {MarkKind::TutorialStep, MarkKind::LevelUp, MarkKind::Purchase,
                              MarkKind::Unlock};
    // Filled before the label is tried, so a mark whose label finds no room still gets its shape.
    // The pointers refer to timeline.marks, which must stay unchanged until the shapes are drawn
    // below.
    std::vector<std::pair<const Mark*, platform::Vec2>> drawn;
    for (MarkKind kind : order) {
        for (const Mark& mark : timeline.marks) {
            if (mark.kind != kind || !area.Shows(mark.time)) continue;
            // A mark's own amount wins; otherwise it sits on the money line at its time, or at 0
            // when there are no samples at all.
            const double m = mark.money ? *mark.money : MoneyAt(timeline, mark.time).value_or(0);
            const platform::Vec2 p = area.ToPixel(mark.time, m);
            drawn.emplace_back(&mark, p);
            // Over a whole record, an unlock's label would only repeat its purchase's.
            if (kind == MarkKind::Unlock && !labelUnlocks) continue;
            const float width = canvas.TextWidth(mark.label, kLabelSize) + 10;
            // Centred over the mark but pushed back near the edges, where a label may stick out 60
            // pixels to the left and 30 to the right. The two bounds stay in order as long as a
            // label is no wider than the plot plus 90 pixels.
            const float from = std::clamp(p.x - width / 2, area.left - 60, area.right + 30 - width);
            int lane = -1;
            // Lane 0 lies nearest to the plot and the lowest free lane wins, which keeps the
            // leader lines short.
            for (int l = 0; l < kLanes && lane < 0; ++l) {
                bool free = true;
                for (const Placed& other : lanes[l])
                    free = free && (from + width <= other.from || from >= other.to);
                if (free) lane = l;
            }
            if (lane < 0) {
                ++leftOut;
                continue;
            }
            lanes[lane].push_back({from, from + width});
            // Lane 0 has its baseline 12 pixels above the plot and lane 5 has it 112 above, still
            // inside the band of 128 that starts at bandTop.
            const float baseline = area.top - 12 - lane * kLaneHeight;
            canvas.Line({p.x, baseline + 3}, {p.x, p.y}, 1, MarkColour(kind).WithAlpha(70));
            canvas.Text(from + 5, baseline, mark.label, kLabelSize, MarkColour(kind));
        }
    }
    canvas.StrokeRect(area.left, area.top, area.right + 1, area.bottom + 1, kSoftInk);
    // The shapes come last, so that no leader line or money line crosses them.
    for (const auto& [mark, p] : drawn) DrawMarkShape(canvas, mark->kind, p);
    if (drawn.empty())
        canvas.Text(area.left + 4, area.top - 12,
                    "no purchase, unlock, level-up or tutorial step recorded here", 13, kSoftInk);
    return leftOut;
}

// ---- Heatmaps ---------------------------------------------------------------------------------

constexpr float kPanelGap = 48;
// HeatmapScript counts the officer in the city grid from here up, in the base grid below.
constexpr float kGridsMeetAtZ = -3;
constexpr float kTitleHeight = 84;
// Holds the tick labels, 54 pixels below the panel, and the footer line, 84 pixels below it.
// Moving either means checking this height.
constexpr float kLegendHeight = 96;

// Paints the shapes in the order given, so the plan must list low ones before high ones, as
// PlanReader::Finish leaves it; otherwise floors would cover walls.
void DrawPlan(Canvas& canvas, const MapPanel& panel, const ScenePlan& plan) {
    canvas.FillRect(panel.left, panel.top, panel.left + panel.width, panel.top + panel.height,
                    Rgba::Grey(246));
    Canvas* c = &canvas;
    for (const PlanShape& shape : plan.shapes) {
        std::vector<platform::Vec2> corners;
        corners.reserve(shape.outline.size());
        bool near = false;
        for (const platform::Vec2& p : shape.outline) {
            const platform::Vec2 px = panel.ToPixel(p.x, p.y);
            // Clamping the corners is what holds a shape inside its panel: without it, one that
            // reaches past the edge would paint over the neighbouring panel or the title.
            corners.push_back({std::clamp(px.x, panel.left, panel.left + panel.width),
                               std::clamp(px.y, panel.top, panel.top + panel.height)});
            // Judged on the position before clamping, and sideways only: a shape with no corner
            // within 2000 pixels of the panel's sides is skipped, even one that spans the panel
            // from far left to far right.
            near = near || (px.x >= panel.left - 2000 && px.x <= panel.left + panel.width + 2000);
        }
        if (near) c->FillConvex(corners, shape.fill);
    }
    // What the player buys, named where it stands (a light halo keeps the name readable over heat).
    for (const PlanLabel& label : plan.labels) {
        const platform::Vec2 centre =
            panel.ToPixel((label.min.x + label.max.x) / 2, (label.min.y + label.max.y) / 2);
        const float half = canvas.TextWidth(label.text, 12) / 2;
        // A name that would cross the panel's edge is dropped whole, not cut. The 10 above and 4
        // below the centre allow for the height of the text around its baseline.
        if (centre.x - half < panel.left || centre.x + half > panel.left + panel.width ||
            centre.y - 10 < panel.top || centre.y + 4 > panel.top + panel.height)
            continue;
        for (const platform::Vec2 d :
             {platform::Vec2{-1, 0}, platform::Vec2{1, 0}, platform::Vec2{0, -1}, platform::Vec2{0, 1}})
            canvas.Text(centre.x + d.x, centre.y + 4 + d.y, label.text, 12, Rgba{255, 255, 255, 200},
                        Align::Center);
        canvas.Text(centre.x, centre.y + 4, label.text, 12, kInk, Align::Center);
    }
}

void DrawLegend(Canvas& canvas, const MapPanel& panel, double maxValue, const std::string& unit) {
    const float x0 = panel.left, y0 = panel.top + panel.height + 22,
                width = std::min(320.0f, panel.width * 0.6f);
    // One column of a pixel per step, coloured by its share of the width. The bar is opaque,
    // whereas cells let the plan show through, so colours over the plan look a little different
    // from the key.
    for (int i = 0; i < static_cast<int>(width); ++i)
        canvas.FillRect(x0 + i, y0, x0 + i + 1, y0 + 14,
                        HeatColour(std::max(0.02f, i / width)).WithAlpha(255));
    canvas.StrokeRect(x0, y0, x0 + width + 1, y0 + 15, kSoftInk);
    const double step = NiceStep(maxValue, 4);
    // With a maximum of 0 the bar stays without ticks, which also avoids dividing by it. A maximum
    // of 37 gives a step of 10 and ticks at 0, 10, 20 and 30; one of 2 gives steps of 0.5, printed
    // with a decimal.
    for (double v = 0; maxValue > 0 && v <= maxValue + 1e-9; v += step) {
        const float x = x0 + static_cast<float>(v / maxValue) * width;
        canvas.FillRect(x, y0 + 14, x + 1, y0 + 19, kSoftInk);
        canvas.Text(x, y0 + 32, v < 10 && step < 1 ? fmt::format("{:.1f}", v) : fmt::format("{:.0f}", v), 12,
                    kSoftInk, Align::Center);
    }
    canvas.Text(x0 + width + 14, y0 + 12, unit, 13, kSoftInk);
}

}  // namespace

// The one source of a kind's colour: shape, leader line and label take it from here, so they
// cannot drift apart.
Rgba MarkColour(MarkKind kind) {
    switch (kind) {
        case MarkKind::Purchase:
            return {46, 125, 50, 255};
        case MarkKind::Unlock:
            return {21, 101, 192, 255};
        case MarkKind::LevelUp:
            return {230, 100, 0, 255};
        case MarkKind::TutorialStep:
            return {123, 31, 162, 255};
    }
    return kInk;
}

// Linear in both directions, with money growing upwards while y grows downwards. On a plot from
// 110 to 1550 covering 0 to 600 s, 300 s lands at x = 830. Nothing is clamped, so callers must
// test Shows or cut first. An empty time range maps to the left edge, a maximum of 0 to the
// bottom.
platform::Vec2 PlotArea::ToPixel(double time, double money) const {
    const double fx = toTime > fromTime ? (time - fromTime) / (toTime - fromTime) : 0;
    const double fy = maxMoney > 0 ? money / maxMoney : 0;
    return {static_cast<float>(left + fx * (right - left)), static_cast<float>(bottom - fy * (bottom - top))};
}

// Both plots must be drawn before the closing note, which reports the sum of the labels they left
// out. The canvas is owned by the returned picture.
PacingPicture DrawPacing(const Record& record, const Timeline& timeline) {
    PacingPicture picture;
    picture.canvas = std::make_unique<Canvas>(kPacingWidth, kPacingHeight, Rgba{255, 255, 255, 255});
    Canvas& canvas = *picture.canvas;

    canvas.Text(40, 40, "Money held over game time", 26, kInk, Align::Left, true);
    double endMoney = timeline.money.empty() ? 0 : timeline.money.back().money;
    canvas.Text(kPacingWidth - 40, 40,
                fmt::format("{} launch{}, {} of game time, {:.0f} held at the end", record.launches.size(),
                            record.launches.size() == 1 ? "" : "es", FormatGameTime(timeline.end), endMoney),
                15, kSoftInk, Align::Right);
    canvas.Text(
        kPacingWidth - 40, 62,
        fmt::format("the money held as noted on each recorded call ({} samples)", timeline.money.size()), 13,
        kSoftInk, Align::Right);
    // The legend.
    float x = 40;
    for (MarkKind kind : {MarkKind::Purchase, MarkKind::Unlock, MarkKind::LevelUp, MarkKind::TutorialStep}) {
        DrawMarkShape(canvas, kind, {x + 6, 66});
        const std::string name = ToString(kind);
        canvas.Text(x + 18, 71, name, 14, kInk);
        // 18 pixels from the shape to the name plus 18 after the name, so entries follow one
        // another whatever the font's widths.
        x += 36 + canvas.TextWidth(name, 14);
    }
    canvas.FillRect(x, 59, x + 22, 73, kCarTrip);
    canvas.Text(x + 28, 71, "in the car", 14, kInk);

    // Lays out a chart whose title band starts at `top`. The plot begins 160 pixels lower, below
    // the lanes and the title, and ends at 440, which leaves the rest for the time axis.
    auto area = [&](float top, double toTime) {
        PlotArea a;
        a.left = 110;
        a.right = kPacingWidth - 50;
        a.top = top + kLanes * kLaneHeight + 40;
        a.bottom = top + 440;
        a.fromTime = 0;
        // At least a minute is shown, so a record of a few seconds, or an empty one, still has a
        // usable time axis.
        a.toTime = std::max(toTime, 60.0);
        double most = 0;
        // Samples beyond the right edge are ignored; otherwise the riches of later hours would
        // flatten the chart of the first minutes.
        for (const MoneySample& m : timeline.money)
            if (m.time <= a.toTime) most = std::max(most, m.money);
        a.maxMoney = std::max(100.0, most * 1.08);
        // Adds headroom, then rounds up to a whole step: a peak of 1000 becomes 1080 and then
        // 1200, with lines every 200. The floor of 100 keeps a scale when no money was held.
        a.maxMoney = std::ceil(a.maxMoney / NiceStep(a.maxMoney, 5)) * NiceStep(a.maxMoney, 5);
        return a;
    };
    // A record shorter than ten minutes ends the upper chart at its own end, instead of leaving
    // the right side blank.
    picture.firstMinutes = area(90, std::min(kFirstMinutesSeconds, std::max(timeline.end, 1.0)));
    picture.wholeRun = area(590, timeline.end);
    picture.labelsLeftOut +=
        DrawPacingPanel(canvas, picture.firstMinutes, "The first 10 minutes", record, timeline, true);
    picture.labelsLeftOut +=
        DrawPacingPanel(canvas, picture.wholeRun, "The whole record (" + FormatGameTime(timeline.end) + ")",
                        record, timeline, false);
    if (picture.labelsLeftOut > 0)
        canvas.Text(kPacingWidth - 50, kPacingHeight - 12,
                    fmt::format("{} marks too crowded to label", picture.labelsLeftOut), 12, kSoftInk,
                    Align::Right);
    return picture;
}

platform::Vec2 GridGeometry::CellCentre(int row, int column) const {
    // The inverse of HeatmapScript's cell of a position, on the side the positions first reach.
    if (grid == Grid::City) return {row - 19.0f, column - 22.0f};
    // Base cells run the other way: column 0 is at z = -3 and higher columns go down in z, while
    // city columns go up. Row 10, column 5 lies at x = -7, z = -17.
    return {row * 2.8f - 35.0f, -3.0f - column * 2.8f};
}

// Both grids sit in one list of shares, city first, so the base grid's first share comes after all
// city cells that are sent. The counts leave out each grid's last row and column, and firstShare
// must use the same reduced counts.
GridGeometry GeometryOf(Grid grid) {
    if (grid == Grid::City)
        return {Grid::City, "city", HeatmapScript::kCityRows - 1, HeatmapScript::kCityColumns - 1, 1.0f, 0};
    return {Grid::Base,
            "base",
            HeatmapScript::kBaseRows - 1,
            HeatmapScript::kBaseColumns - 1,
            2.8f,
            (HeatmapScript::kCityRows - 1) * (HeatmapScript::kCityColumns - 1)};
}

// x and z are metres in the world. z is flipped so that larger values are higher up: at 10 pixels
// per metre, a point 2 m right of minX and 3 m below maxZ lands 20 pixels right of and 30 below
// the panel's corner.
platform::Vec2 MapPanel::ToPixel(float x, float z) const {
    return {left + (x - minX) * pixelsPerMetre, top + (maxZ - z) * pixelsPerMetre};
}

Rgba HeatColour(float v) {
    struct Stop {
        float at;
        float r, g, b;
    };
    static constexpr Stop kStops[] = {
        {0.0f, 255, 245, 160}, {0.3f, 254, 200, 70}, {0.6f, 245, 110, 35}, {1.0f, 170, 0, 40}};
    v = std::clamp(v, 0.0f, 1.0f);
    for (size_t i = 1; i < std::size(kStops); ++i) {
        // The first stop at or above v closes the segment; clamping ensures that the last one, at
        // 1, catches the rest. For v = 0.15, f is 0.5 between the first two stops, giving 254,
        // 222, 115 after cutting off fractions.
        if (v > kStops[i].at) continue;
        const Stop& a = kStops[i - 1];
        const Stop& b = kStops[i];
        const float f = (v - a.at) / (b.at - a.at);
        return {static_cast<std::uint8_t>(a.r + (b.r - a.r) * f),
                static_cast<std::uint8_t>(a.g + (b.g - a.g) * f),
                static_cast<std::uint8_t>(a.b + (b.b - a.b) * f), 215};
    }
    return {170, 0, 40, 215};
}

HeatmapPicture DrawHeatmap(Grid grid, const ScenePlan& plan, const Record& record, const Heatmaps& heatmaps) {
    const GridGeometry g = GeometryOf(grid);
    // The cells sent, and a cell and a half around them for the plan's context.
    const platform::Vec2 a = g.CellCentre(0, 0), b = g.CellCentre(g.rows - 1, g.columns - 1);
    // The bounds are cell centres, so two cell sizes cover the outer half of the edge cells as
    // well as the cell and a half of context.
    const float margin = g.cellSize * 2;
    const float minX = std::min(a.x, b.x) - margin, maxX = std::max(a.x, b.x) + margin;
    const float minZ = std::min(a.y, b.y) - margin, maxZ = std::max(a.y, b.y) + margin;
    // Aims at a panel about 700 pixels wide, in whole pixels per metre: a width of 44 m gives 16
    // and a panel of 704. Wide grids never go below 6, so their picture grows instead.
    const float pixelsPerMetre = std::max(6.0f, std::round(700.0f / (maxX - minX)));

    HeatmapPicture picture;
    MapPanel panel;
    panel.minX = minX;
    panel.maxZ = maxZ;
    panel.pixelsPerMetre = pixelsPerMetre;
    panel.width = std::round((maxX - minX) * pixelsPerMetre);
    panel.height = std::round((maxZ - minZ) * pixelsPerMetre);
    panel.top = kTitleHeight;
    panel.left = kPanelGap;
    // Copied before `left` moves on to the second panel; the two differ in nothing else, so a
    // place has the same offset in both.
    picture.sent = panel;
    panel.left = kPanelGap * 2 + panel.width;
    picture.timeSpent = panel;
    // `left` is now that of the right-hand panel, so this adds up to two panels and three gaps.
    const int width = static_cast<int>(panel.left + panel.width + kPanelGap);
    const int height = static_cast<int>(kTitleHeight + panel.height + kLegendHeight);
    picture.canvas = std::make_unique<Canvas>(width, height, Rgba{255, 255, 255, 255});
    Canvas& canvas = *picture.canvas;

    canvas.Text(kPanelGap, 34, fmt::format("Where the officer spends his time: the {} grid", g.name), 24,
                kInk, Align::Left, true);

    const SentHeatmap* last = heatmaps.lastOfLaunch.empty() ? nullptr : &heatmaps.lastOfLaunch.back();
    // Shares are of the frames counted by that launch so far: share x the launch's time is time spent.
    std::vector<double> minutes(static_cast<size_t>(g.rows) * g.columns, 0.0);
    // A share of 25 in a heatmap sent at 1200 s adds 0.25 x 1200 / 60 = 5 minutes. Every launch's
    // list must reach at least to firstShare plus the number of cells.
    for (const SentHeatmap& h : heatmaps.lastOfLaunch)
        for (int i = 0; i < g.rows * g.columns; ++i)
            minutes[i] += h.shares[g.firstShare + i] / 100.0 * h.gameTime / 60.0;
    int maxShare = 0;
    if (last)
        for (int i = 0; i < g.rows * g.columns; ++i)
            maxShare = std::max(maxShare, last->shares[g.firstShare + i]);
    const double maxMinutes = minutes.empty() ? 0 : *std::max_element(minutes.begin(), minutes.end());

    // Returns the upper left and lower right corners in pixels; the larger z goes into the first
    // because z points up.
    auto cellCorners = [&](const MapPanel& p, int row, int column) {
        const platform::Vec2 c = g.CellCentre(row, column);
        const platform::Vec2 p0 = p.ToPixel(c.x - g.cellSize / 2, c.y + g.cellSize / 2);
        const platform::Vec2 p1 = p.ToPixel(c.x + g.cellSize / 2, c.y - g.cellSize / 2);
        return std::pair{p0, p1};
    };
    // Plan and faint cell outlines go down first in both panels, so the heat painted next lies
    // over them.
    for (const MapPanel* p : {&picture.sent, &picture.timeSpent}) {
        DrawPlan(canvas, *p, plan);
        for (int row = 0; row < g.rows; ++row)
            for (int column = 0; column < g.columns; ++column) {
                const auto [p0, p1] = cellCorners(*p, row, column);
                canvas.StrokeRect(p0.x, p0.y, p1.x + 1, p1.y + 1, Rgba{90, 100, 110, 28});
            }
    }
    for (int row = 0; row < g.rows; ++row)
        for (int column = 0; column < g.columns; ++column) {
            // Cells are numbered row by row, and `minutes` and the shares use this same number;
            // changing it in one place would move the heat to other cells.
            const int i = row * g.columns + column;
            if (last && last->shares[g.firstShare + i] > 0) {
                const int share = last->shares[g.firstShare + i];
                const auto [p0, p1] = cellCorners(picture.sent, row, column);
                canvas.FillRect(p0.x, p0.y, p1.x, p1.y,
                                HeatColour(static_cast<float>(share) / std::max(1, maxShare)));
                const float cell = p1.x - p0.x;
                // The number takes half a cell's width, at most 14 pixels, and is left out below
                // 8: a cell of 16 pixels still gets one. Shares above half the maximum are written
                // in white, since their heat is dark.
                const float size = std::min(14.0f, cell * 0.5f);
                if (size >= 8)
                    canvas.Text((p0.x + p1.x) / 2, (p0.y + p1.y) / 2 + size * 0.36f,
                                fmt::format("{:02}", share), size,
                                share * 2 > maxShare ? Rgba{255, 255, 255, 255} : kInk, Align::Center);
            }
            // Cells without time keep the bare plan. A positive value here also means maxMinutes
            // is positive, so the division holds.
            if (minutes[i] > 0) {
                const auto [p0, p1] = cellCorners(picture.timeSpent, row, column);
                canvas.FillRect(p0.x, p0.y, p1.x, p1.y,
                                HeatColour(static_cast<float>(minutes[i] / maxMinutes)));
            }
        }
    for (const MapPanel* p : {&picture.sent, &picture.timeSpent}) {
        // The grid's edge: the outer corners of its corner cells, whichever way its columns run.
        platform::Vec2 lo = cellCorners(*p, 0, 0).first, hi = lo;
        for (int row : {0, g.rows - 1})
            for (int column : {0, g.columns - 1}) {
                const auto [c0, c1] = cellCorners(*p, row, column);
                lo = glm::min(lo, glm::min(c0, c1));
                hi = glm::max(hi, glm::max(c0, c1));
            }
        canvas.StrokeRect(lo.x, lo.y, hi.x + 1, hi.y + 1, kSoftInk);
        // Where the game switches grids: a place is counted in one only, whatever the other's cells cover.
        const float y = p->ToPixel(0, kGridsMeetAtZ).y;
        // The border is drawn only if it falls inside the panel, as the plan does not extend any
        // further.
        if (y > p->top && y < p->top + p->height) {
            canvas.DashedLine({p->left, y}, {p->left + p->width, y}, 1.5f, 6, kInk.WithAlpha(170));
            const std::string note =
                fmt::format("z = {:g}: the city grid counts above, the base grid below", kGridsMeetAtZ);
            const float x = p->left + p->width - 6 - canvas.TextWidth(note, 11);
            canvas.FillRect(x - 3, y + 3, p->left + p->width - 3, y + 18, Rgba{255, 255, 255, 190});
            canvas.Text(x, y + 14, note, 11, kInk);
        }
        canvas.StrokeRect(p->left, p->top, p->left + p->width, p->top + p->height, kGrid);
    }

    // last->launch is used as an index into record.launches, so the heatmaps must come from this
    // same record.
    const std::string sentTitle =
        last ? fmt::format("As sent: per cent of frames, the last heatmap of launch {} (at {})",
                           record.launches[last->launch].number, FormatGameTime(last->gameTime))
             : std::string("As sent: no heatmap in the record");
    canvas.Text(picture.sent.left, kTitleHeight - 14, sentTitle, 14, kInk);
    canvas.Text(picture.timeSpent.left, kTitleHeight - 14,
                fmt::format("Time spent over {} launch{} (share x play time)", heatmaps.lastOfLaunch.size(),
                            heatmaps.lastOfLaunch.size() == 1 ? "" : "es"),
                14, kInk);
    // Each panel is scaled to its own maximum, so the same colour stands for different amounts in
    // the two panels and in the pictures of the two grids.
    DrawLegend(canvas, picture.sent, maxShare, "% of frames");
    DrawLegend(canvas, picture.timeSpent, maxMinutes, "minutes");
    canvas.Text(
        kPanelGap, height - 12,
        fmt::format("Cells of {:g} m; x to the right, z up. The game sends whole per cents and leaves each "
                    "grid's last row and column out.",
                    g.cellSize),
        12, kSoftInk);
    return picture;
}

}  // namespace app::report
