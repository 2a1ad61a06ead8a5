// Fuzzing the command line together with what a data directory holds: the arguments are read by the
// binary's own parser, the files are put in a fresh temporary data directory, and the game plays one
// short headless run on them.
//
// The input is text. Its lines up to the first line starting with "== " are the arguments, one per
// line (an empty line is an empty argument). Then each "== NAME" line starts a file of that name in the
// data directory, holding the lines up to the next "== " line; "== NAME/" makes NAME a directory.
//
//   --headless
//   --frames
//   30
//   == SaveData
//   {"gameData": {"resourceData": {"resources": {"money": 120}}}}
//   == Preferences.json
//   {}
//
// This runs as whoever runs the fuzzer, root included, so no argument may reach anything outside the
// temporary directory: after parsing, the run is made headless and short, its data directory is the
// temporary one, its assets are the source tree's, and each other path it was given (report,
// screenshot, scene) keeps only its last component, inside the temporary directory, or is dropped.
// Names of the input's files are held to the same rule. The asset check is read-only and reads only the
// fixed assets, so it is not run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "fuzz/targets/FuzzTargets.h"
#include "fuzz/targets/HarnessRun.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Two seconds of game time at the headless frame rate: the start scene hands over to the station and
// the station plays a little.
constexpr long kMaxFrames = 120;
constexpr double kMaxSeconds = kMaxFrames / 60.0;
constexpr size_t kMaxArguments = 64;
constexpr size_t kMaxEntries = 8;

struct Entry {
    std::string name;
    std::string content;
    bool directory = false;
};

struct Input {
    std::vector<std::string> arguments;
    std::vector<Entry> entries;
};

Input Read(std::string_view text) {
    Input input;
    // Where the files begin: a line starting with "== ".
    size_t files = text.rfind("== ", 0) == 0 ? 0 : text.find("\n== ");
    std::string_view head = text.substr(0, files);
    if (files != std::string_view::npos && files > 0) ++files;  // past the line's end
    while (!head.empty() && input.arguments.size() < kMaxArguments) {
        const size_t end = head.find('\n');
        input.arguments.emplace_back(head.substr(0, end));
        head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    }
    while (files != std::string_view::npos && files < text.size() && input.entries.size() < kMaxEntries) {
        std::string_view rest = text.substr(files + 3);  // past "== "
        const size_t next = rest.find("\n== ");
        std::string_view section = rest.substr(0, next);
        files = next == std::string_view::npos ? next : files + 3 + next + 1;
        const size_t nameEnd = section.find('\n');
        Entry e;
        e.name = std::string(section.substr(0, nameEnd));
        if (nameEnd != std::string_view::npos) e.content = std::string(section.substr(nameEnd + 1));
        if (!e.name.empty() && e.name.back() == '/') {
            e.name.pop_back();
            e.directory = true;
        }
        input.entries.push_back(std::move(e));
    }
    return input;
}

// `path`'s last component inside `dir`, or empty when it has none that names a file there (".", "..",
// nothing, or a name the file system would cut short at a NUL).
fs::path Inside(const fs::path& dir, const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return {};
    return dir / name;
}

void WriteEntries(const fs::path& dir, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        const fs::path path = Inside(dir, e.name);
        if (path.empty() || e.name.find('/') != std::string::npos) continue;
        std::error_code ec;
        if (e.directory) {
            fs::create_directory(path, ec);
            continue;
        }
        if (fs::exists(fs::symlink_status(path, ec))) continue;  // a name given twice: the first stands
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) continue;
        std::fwrite(e.content.data(), 1, e.content.size(), f);
        std::fclose(f);
    }
}

}  // namespace

namespace fuzzsupport {

void Confine(app::Options& options, const fs::path& dataDir) {
    options.headless = true;
    if (options.frames) options.frames = std::min(*options.frames, kMaxFrames);
    if (options.seconds) options.seconds = std::min(*options.seconds, kMaxSeconds);
    if (!options.frames && !options.seconds) options.frames = kMaxFrames;
    options.dataDir = dataDir;
    options.assetsDir = fuzzsupport::AssetsDir();
    if (!options.reportFile.empty()) options.reportFile = Inside(dataDir, options.reportFile);
    if (!options.screenshot.empty()) options.screenshot = Inside(dataDir, options.screenshot);
    if (!options.sceneFile.empty()) options.sceneFile = Inside(dataDir, options.sceneFile);
    // A level the parser refused stays, so the run's own refusal is exercised; any other is silenced.
    platform::log::Level level;
    if (platform::log::ParseLevel(options.logLevel, level)) options.logLevel = "off";
    options.countAllocations = nullptr;
}

}  // namespace fuzzsupport

int FuzzCommandLine(const uint8_t* data, size_t size) {
    fuzzsupport::QuietProcess();
    const Input input = Read(std::string_view(reinterpret_cast<const char*>(data), size));
    app::CommandLine line = app::ParseCommandLine(input.arguments);
    if (line.command != app::CommandLine::Command::Play) return 0;

    testsupport::TempDir temp;
    const fs::path dataDir = temp / "data";
    std::error_code ec;
    fs::create_directory(dataDir, ec);
    WriteEntries(dataDir, input.entries);
    fuzzsupport::Confine(line.options, dataDir);

    fuzzsupport::ProcessStateGuard guard;
    const bool station = line.options.sceneFile.empty();
    if (app::Run(line.options) == 0 && station) fuzzsupport::ExpectStationSaved(dataDir);
    return 0;
}
