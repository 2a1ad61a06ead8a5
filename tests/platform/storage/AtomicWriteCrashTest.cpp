// A writer killed at an arbitrary instant must leave the target as one whole document, old or new.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>

#include "platform/storage/Files.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Each document says how long its payload is and which character fills it, so a torn file shows up
// either as invalid JSON or as a payload that disagrees with its header.
std::string MakeDocument(int id, std::size_t length) {
    nlohmann::json doc;
    doc["id"] = id;
    doc["length"] = length;
    doc["payload"] = std::string(length, static_cast<char>('A' + id));
    return doc.dump(2);
}

// The id of a complete document, or -1 with the reason in `why`.
int CheckDocument(const std::string& text, std::string& why) {
    try {
        const auto doc = nlohmann::json::parse(text);
        const int id = doc.at("id").get<int>();
        const auto payload = doc.at("payload").get<std::string>();
        if (payload.size() != doc.at("length").get<std::size_t>()) {
            why = "payload length does not match";
            return -1;
        }
        if (payload.find_first_not_of(static_cast<char>('A' + id)) != std::string::npos) {
            why = "payload mixes documents";
            return -1;
        }
        return id;
    } catch (const std::exception& e) {
        why = std::string(e.what()).substr(0, 160);  // the parser quotes the payload at length
        return -1;
    }
}

}  // namespace

TEST(AtomicWriteCrash, KilledWriterNeverLeavesAPartialDocument) {
    testsupport::TempDir dir;
    const fs::path target = dir / "SaveData";
    // Different sizes, so a new document written over an old one in place could not pass for either.
    const std::string documents[] = {MakeDocument(0, 900 * 1024), MakeDocument(1, 300 * 1024)};
    ASSERT_TRUE(platform::WriteTextFileAtomic(target, MakeDocument(2, 1000)));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(1, 40);

    bool sawRewrite = false;
    for (int round = 0; round < 10; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i) platform::WriteTextFileAtomic(target, documents[i % 2]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        for (const fs::path& file : {target, platform::BackupPathFor(target)}) {
            const auto text = platform::ReadTextFile(file);
            if (file == target) {
                ASSERT_TRUE(text.has_value()) << "round " << round;
            }
            if (!text) continue;
            std::string why;
            const int id = CheckDocument(*text, why);
            ASSERT_GE(id, 0) << file << " round " << round << ": " << why;
            sawRewrite |= file == target && id != 2;
        }
    }
    EXPECT_TRUE(sawRewrite) << "the writer never got to replace the file; the test proved nothing";
}
