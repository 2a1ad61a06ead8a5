// Every input the fuzzers once crashed on (tests/fixtures/fuzz/<harness>/) and every seed of their
// corpus (fuzz/corpus/<harness>/), fed through the harness body in the normal builds: a fault fixed
// once stays fixed, also where no fuzzer runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/targets/FuzzTargets.h"

namespace {

struct Harness {
    const char* name;
    int (*body)(const uint8_t*, size_t);
};

const Harness kHarnesses[] = {
    {"DataFiles", FuzzDataFiles},
    {"SaveDocument", FuzzSaveDocument},
    {"StationSave", FuzzStationSave},
    {"CommandLine", FuzzCommandLine},
};

std::vector<std::filesystem::path> InputsOf(const char* harness) {
    std::vector<std::filesystem::path> inputs;
    const std::filesystem::path root = SS_SOURCE_DIR;
    for (const auto& dir : {root / "tests/fixtures/fuzz" / harness, root / "fuzz/corpus" / harness}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

class FuzzReplayTest : public ::testing::TestWithParam<Harness> {};

TEST_P(FuzzReplayTest, KeptInputsRunCleanly) {
    auto inputs = InputsOf(GetParam().name);
    EXPECT_FALSE(inputs.empty()) << "no seed corpus for " << GetParam().name;
    for (const auto& path : inputs) {
        SCOPED_TRACE(path.string());
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(GetParam().body(bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzReplayTest, ::testing::ValuesIn(kHarnesses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
