/*
 * Turns one record into four output files in a single pass. The record is read first and handed
 * unchanged to the timeline, heatmap and summary steps, whose results are then drawn or written as
 * text. A missing record or an unusable output directory ends the run at once. After that, a file
 * that fails to write only marks the result, so the others are still attempted.
 */
#include "app/report/AnalyticsReport.h"

#include <system_error>

#include "app/report/AnalyticsRecord.h"
#include "app/report/Charts.h"
#include "app/report/ScenePlan.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace app::report {

int WriteAnalyticsReport(const ReportSettings& settings) {
    const Record record = ReadRecord(settings.dataDir);
    // A directory whose files were all unreadable still gets a report; only one with neither
    // launches nor unreadable files stops here, before outDir is made.
    if (record.launches.empty() && record.unreadable.empty()) {
        platform::log::Error("analytics report: no analytics record in {} (no events-*.jsonl)",
                             record.directory.string());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(settings.outDir, ec);
    // This check decides, not the error code of create_directories, so it also catches a path that
    // already exists as a plain file.
    if (!std::filesystem::is_directory(settings.outDir, ec)) {
        platform::log::Error("analytics report: {} is not a directory and cannot be made one",
                             settings.outDir.string());
        return 1;
    }

    std::string planError;
    const ScenePlan plan = LoadScenePlan(settings.assetsDir, settings.scene, &planError);
    if (plan.shapes.empty())
        platform::log::Warn("analytics report: no plan of the scene under the heatmaps: {}", planError);

    const Timeline timeline = BuildTimeline(record);
    const Heatmaps heatmaps = CollectHeatmaps(record);
    const Summary summary = Summarise(record);

    bool ok = true;
    // The write stands before `&& ok` so that it runs even after an earlier failure; `ok && ...`
    // would skip it.
    ok =
        DrawHeatmap(Grid::City, plan, record, heatmaps).canvas->WritePng(settings.outDir / kReportFiles[0]) &&
        ok;
    ok =
        DrawHeatmap(Grid::Base, plan, record, heatmaps).canvas->WritePng(settings.outDir / kReportFiles[1]) &&
        ok;
    ok = DrawPacing(record, timeline).canvas->WritePng(settings.outDir / kReportFiles[2]) && ok;
    std::string error;
    platform::AtomicWriteOptions options;
    options.keepBackup = false;
    if (!platform::WriteTextFileAtomic(settings.outDir / kReportFiles[3],
                                       SummaryText(record, summary, timeline, heatmaps), options, &error)) {
        platform::log::Error("analytics report: {}", error);
        ok = false;
    }
    if (record.DamagedLines() > 0)
        platform::log::Warn("analytics report: {} damaged line(s) skipped", record.DamagedLines());
    if (ok)
        platform::log::Info("analytics report of {} launch(es) written to {}", record.launches.size(),
                            settings.outDir.string());
    return ok ? 0 : 1;
}

}  // namespace app::report
