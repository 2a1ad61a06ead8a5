#include "app/CommandLine.h"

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
    auto* secondsOpt =
        cli.add_option("--seconds", seconds, "simulated seconds to run")->check(SecondsRange());
    auto* framesOpt = cli.add_option("--frames", frames, "frames to run")->check(FramesRange());
    secondsOpt->excludes(framesOpt);
    cli.add_option("--data-dir", options.dataDir, "where the save file and preferences live");
    cli.add_option("--scene", options.sceneFile, "run this scene file (relative to the assets folder)");
    cli.add_option("--assets", options.assetsDir, "the assets folder (holds project.json)");
    cli.add_option("--log-level", options.logLevel, "trace, debug, info, warn, error or off");
    cli.add_flag("--bot", options.bot, "let the autoplay bot steer the officer");
    cli.add_option("--screenshot", options.screenshot, "write a PNG of the last frame (windowed)");
    cli.add_option(
        "--report", options.reportFile,
        "write the run's figures (frame times, shields, money, purchases, pools) as JSON when it ends");
    cli.add_option("--window", windowSize, "the window's size in pixels, WxH (default 540x960)")
        ->check([](const std::string& text) -> std::string {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
                w < 64 || h < 64 || w > 16384 || h > 16384)
                return "expected WxH, each between 64 and 16384, e.g. 540x960";
            return "";
        });
    auto* check =
        cli.add_subcommand("check-assets", "load every scene, prefab and asset file and report all errors");
    // Options may stand after the subcommand too: `check-assets --assets DIR`.
    check->fallthrough();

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
    result.command = check->parsed() ? CommandLine::Command::CheckAssets : CommandLine::Command::Play;
    return result;
}

}  // namespace app
