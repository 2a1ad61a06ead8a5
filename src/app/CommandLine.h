#pragma once
// The command line of the game binary: what to do and with which options. Kept apart from main() so
// the tests and the command-line fuzzer read arguments exactly as the binary does.
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"

namespace app {

struct CommandLine {
    enum class Command {
        Play,               // run the game (windowed or headless)
        CheckAssets,        // check every data file
        AnalyticsReport,    // turn the data directory's analytics record into pictures and a summary
        GenerateDataClass,  // print the generated accessor half of a saved record class
        Exit,               // --help, or arguments that were refused: exit with `exitCode`
    };
    Command command = Command::Exit;
    Options options;
    std::filesystem::path reportOutDir;  // analytics-report --out
    std::string dataClassType;           // generate-data-class TYPE
    int exitCode = 0;
};

// Reads the arguments (without the program's name). Help text and refusals are printed the way CLI11
// prints them, to standard output and standard error.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace app
