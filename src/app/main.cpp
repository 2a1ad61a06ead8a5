// shieldstation: play the game, or check its data files.
#include <CLI/CLI.hpp>

#include "app/App.h"

int main(int argc, char** argv) {
    CLI::App cli{"Shield Station: run the police station, repair shields, catch criminals."};
    app::Options options;
    options.assetsDir = app::DefaultAssetsDir();
    double seconds = 0;
    long frames = 0;
    cli.add_flag("--headless", options.headless, "run without a window, with a fixed frame time");
    auto* secondsOpt = cli.add_option("--seconds", seconds, "simulated seconds to run")->check(CLI::PositiveNumber);
    auto* framesOpt = cli.add_option("--frames", frames, "frames to run")->check(CLI::PositiveNumber);
    secondsOpt->excludes(framesOpt);
    cli.add_option("--data-dir", options.dataDir, "where the save file and preferences live");
    cli.add_option("--scene", options.sceneFile, "run this scene file (relative to the assets folder)");
    cli.add_option("--assets", options.assetsDir, "the assets folder (holds project.json)");
    cli.add_option("--log-level", options.logLevel, "trace, debug, info, warn, error or off");
    cli.add_flag("--bot", options.bot, "let the autoplay bot steer the officer");
    cli.add_option("--screenshot", options.screenshot, "write a PNG of the last frame (windowed)");
    auto* check = cli.add_subcommand("check-assets", "load every scene, prefab and asset file and report all errors");
    CLI11_PARSE(cli, argc, argv);
    if (*secondsOpt) options.seconds = seconds;
    if (*framesOpt) options.frames = frames;
    if (check->parsed()) return app::CheckAssets(options.assetsDir);
    return app::Run(options);
}
