#pragma once
// `shieldstation analytics-report`: the analytics record of a data directory turned into pictures and
// a page of figures, for designers: heatmap-city.png and heatmap-base.png (where the officer spends
// his time, over a plan of the scene), pacing.png (money held over game time, with every purchase,
// unlock, level-up and tutorial step) and summary.txt.
#include <filesystem>
#include <string>

namespace app::report {

struct ReportSettings {
    std::filesystem::path dataDir;    // holds analytics/events-*.jsonl
    std::filesystem::path outDir;     // made when missing
    std::filesystem::path assetsDir;  // for the scene's plan
    std::filesystem::path scene = "scenes/Gameplay.json";
};

inline constexpr const char* kReportFiles[] = {"heatmap-city.png", "heatmap-base.png", "pacing.png",
                                               "summary.txt"};

// Writes the report; 0 when every file was written, 1 when the data directory holds no record or a
// file could not be written (each logged). The caller has checked that `outDir` is not one of the
// game's own places.
int WriteAnalyticsReport(const ReportSettings& settings);

}  // namespace app::report
