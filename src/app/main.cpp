// shieldstation: play the game, check its data files, or report on its analytics record.
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
// The game counts its heap allocations for the run report, with the tests' counter (replacing
// operator new: this is the only file of the binary that includes it).
#include "support/AllocationCounting.h"

namespace {

long CountAllocations() {
    return testing_support::allocation_detail::allocations.load(std::memory_order_relaxed);
}

}  // namespace

int main(int argc, char** argv) {
    const auto startedAt = std::chrono::steady_clock::now();
    app::CommandLine line =
        app::ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (line.command) {
        case app::CommandLine::Command::Exit:
            return line.exitCode;
        case app::CommandLine::Command::CheckAssets:
            return app::CheckAssets(line.options.assetsDir);
        case app::CommandLine::Command::AnalyticsReport:
            return app::AnalyticsReport(line.options, line.reportOutDir);
        case app::CommandLine::Command::GenerateDataClass:
            return app::GenerateDataClass(line.dataClassType, std::cout, std::cerr);
        case app::CommandLine::Command::Play:
            break;
    }
    line.options.startedAt = startedAt;
    if constexpr (testing_support::kCountsAllocations) {
        testing_support::allocation_detail::counting = true;
        line.options.countAllocations = &CountAllocations;
    }
    return app::Run(line.options);
}
