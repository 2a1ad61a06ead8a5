#pragma once
// The report's pictures: the pacing chart (money held over game time, with the moments that pace the
// game marked and labelled) and the heatmaps of the two grids the game counts the officer's frames in,
// drawn over the scene's plan.
#include <memory>

#include "app/report/AnalyticsRecord.h"
#include "app/report/Canvas.h"
#include "app/report/ScenePlan.h"

namespace app::report {

// ---- Pacing -----------------------------------------------------------------------------------

inline constexpr int kPacingWidth = 1600;
inline constexpr int kPacingHeight = 1100;
// The upper chart shows the first minutes, where a new player decides whether to stay.
inline constexpr double kFirstMinutesSeconds = 600;

Rgba MarkColour(MarkKind kind);

// One chart's plot: where a moment and an amount of money are drawn.
struct PlotArea {
    float left = 0, top = 0, right = 0, bottom = 0;
    double fromTime = 0, toTime = 1;
    double maxMoney = 1;
    platform::Vec2 ToPixel(double time, double money) const;
    bool Shows(double time) const { return time >= fromTime && time <= toTime; }
};

struct PacingPicture {
    std::unique_ptr<Canvas> canvas;
    PlotArea firstMinutes, wholeRun;
    int labelsLeftOut = 0;  // marks too crowded to label (still marked)
};
PacingPicture DrawPacing(const Record& record, const Timeline& timeline);

// ---- Heatmaps ---------------------------------------------------------------------------------

enum class Grid { City, Base };

// Where the cells the game sends lie in the world, as HeatmapScript counts them: a cell's row follows
// x, its column z. (Positions beyond a grid's edges are counted in its last cells, and the last row
// and column are never sent; the rest is mirrored, so each cell is drawn where it is first reached.)
struct GridGeometry {
    Grid grid;
    const char* name;
    int rows, columns;  // the cells sent
    float cellSize;     // metres
    int firstShare;     // where the grid's cells start among the shares sent
    platform::Vec2 CellCentre(int row, int column) const;  // world x, z
};
GridGeometry GeometryOf(Grid grid);

// One panel: a piece of the world, seen from above with x to the right and z up.
struct MapPanel {
    float left = 0, top = 0, width = 0, height = 0;
    float minX = 0, maxZ = 0, pixelsPerMetre = 1;
    platform::Vec2 ToPixel(float x, float z) const;
};

struct HeatmapPicture {
    std::unique_ptr<Canvas> canvas;
    // As the game encodes it (the last heatmap sent), and the time spent over the whole record.
    MapPanel sent, timeSpent;
};
HeatmapPicture DrawHeatmap(Grid grid, const ScenePlan& plan, const Record& record, const Heatmaps& heatmaps);

// The heat colour of a value from 0 to 1 (nothing is drawn for 0).
Rgba HeatColour(float value);

}  // namespace app::report
