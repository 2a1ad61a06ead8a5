#include "app/CommandLine.h"

#include <spdlog/fmt/fmt.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

// A run is bounded: "nan", "inf" or 1e300 seconds would never end. The messages name the range, not
// the number typed, which may be hundreds of digits long.
constexpr double kMaxSeconds = 1e7;  // about four months of game time
constexpr long kMaxFrames = 1'000'000'000;
// The largest window side the renderer is asked for: 8192x8192 is already a quarter of a gigabyte
// per frame buffer; the GL driver may allow less, and the window then caps itself at run time.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 8192;

CLI::Validator SecondsRange() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double v = 0;
            if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v) || v <= 0 || v > kMaxSeconds)
                return "must be a number of seconds above 0 and at most 10000000";
            return {};
        },
        "SECONDS in (0, 1e7]");
}

CLI::Validator FramesRange() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            long v = 0;
            if (!CLI::detail::lexical_cast(text, v) || v <= 0 || v > kMaxFrames)
                return "must be a whole number of frames from 1 to 1000000000";
            return {};
        },
        "FRAMES in [1, 1e9]");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    Options& options = result.options;
    options.assetsDir = DefaultAssetsDir();

    CLI::App cli{"Shield Station: run the police station, repair shields, catch criminals.", "shieldstation"};
    std::string windowSize;
    double seconds = 0;
    long frames = 0;
    cli.add_flag("--headless", options.headless, "run without a window, with a fixed frame time");
    auto* secondsOpt = cli.add_option("--seconds", seconds,
                                      "seconds of game time to run, in a window too (a slow frame "
                                      "advances the game by at most 1/3 s)")
                           ->check(SecondsRange());
    auto* framesOpt = cli.add_option("--frames", frames, "frames to run")->check(FramesRange());
    secondsOpt->excludes(framesOpt);
    // Given empty (an unset variable in a script), it would fall back to the player's own save.
    cli.add_option("--data-dir", options.dataDir, "where the save file and preferences live")
        ->check([](const std::string& text) -> std::string {
            return text.empty() ? "must name a directory (it is empty)" : "";
        });
    cli.add_option("--scene", options.sceneFile, "run this scene file (relative to the assets folder)");
    cli.add_option("--assets", options.assetsDir, "the assets folder (holds project.json)");
    cli.add_option("--log-level", options.logLevel, "trace, debug, info, warn, error or off");
    cli.add_flag("--bot", options.bot, "let the autoplay bot steer the officer");
    cli.add_option("--screenshot", options.screenshot, "write a PNG of the last frame (windowed)");
    cli.add_option(
        "--report", options.reportFile,
        "write the run's figures (frame times, shields, money, purchases, pools) as JSON when it ends");
    cli.add_option("--window", windowSize,
                   "the window's size in pixels, WxH, each side 64 to 8192 (default 540x960)")
        ->check([](const std::string& text) -> std::string {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
                w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide)
                return fmt::format("expected WxH, each between {} and {} pixels, e.g. 540x960",
                                   kMinWindowSide, kMaxWindowSide);
            return "";
        });
    auto* check =
        cli.add_subcommand("check-assets", "load every scene, prefab and asset file and report all errors");
    // Options may stand after the subcommand too: `check-assets --assets DIR`.
    check->fallthrough();
    auto* analytics = cli.add_subcommand(
        "analytics-report",
        "write pictures (heatmaps, pacing) and a summary of the analytics recorded in the data directory");
    analytics
        ->add_option(
            "--out", result.reportOutDir,
            "the directory to write heatmap-city.png, heatmap-base.png, pacing.png and summary.txt into")
        ->required()
        ->check([](const std::string& text) -> std::string {
            return text.empty() ? "must name a directory (it is empty)" : "";
        });
    analytics->fallthrough();
    auto* generate = cli.add_subcommand(
        "generate-data-class", "print the generated accessor half of a saved record class (e.g. GameData)");
    generate->add_option("TYPE", result.dataClassType, "the record type's registered name")->required();

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::ParseError& e) {
        result.command = CommandLine::Command::Exit;
        result.exitCode = cli.exit(e);
        return result;
    }
    if (*secondsOpt) options.seconds = seconds;
    if (*framesOpt) options.frames = frames;
    if (!windowSize.empty())
        std::sscanf(windowSize.c_str(), "%d%*c%d", &options.windowWidth, &options.windowHeight);
    result.command = check->parsed()       ? CommandLine::Command::CheckAssets
                     : analytics->parsed() ? CommandLine::Command::AnalyticsReport
                     : generate->parsed()  ? CommandLine::Command::GenerateDataClass
                                           : CommandLine::Command::Play;
    return result;
}

}  // namespace app
