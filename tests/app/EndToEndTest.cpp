// The real start and gameplay scenes played headless, with the save file checked across restarts, and
// the autoplay bot playing the station and the city for half an hour of game time, twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/RunReport.h"
#include "app/bot/AutoplayBot.h"
#include "game/GameTypes.h"
#include "game/economy/Resource.h"
#include "game/progression/XPManager.h"
#include "game/vehicles/LevelManager.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "platform/audio/Mixer.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Project.h"
#include "platform/storage/AsyncFileWriter.h"
#include "platform/storage/DataDirectory.h"
#include "support/TempDir.h"

namespace {

using nlohmann::ordered_json;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class EndToEndTest : public ::testing::Test {
protected:
    testsupport::TempDir dataDir;
    std::filesystem::path SavePath() const { return dataDir.Path() / "SaveData"; }

    app::Options MakeOptions() const {
        app::Options o;
        o.headless = true;
        o.dataDir = dataDir.Path();
        o.assetsDir = SS_ASSETS_DIR;
        return o;
    }
    void Play(double seconds) {
        app::Session session(MakeOptions());
        ASSERT_TRUE(session.Start());
        session.Engine().StepSeconds(seconds);
        session.End();
    }
    ordered_json ReadSave() const { return ordered_json::parse(ReadAll(SavePath())); }
    void WriteSave(const ordered_json& doc) const {
        std::ofstream(SavePath(), std::ios::binary) << doc.dump(2);
    }
    void TearDown() override { platform::ClearDataDirectoryOverride(); }
};

// The purchase sound belongs to a purchase made in play, never to one restored from the save.
bool PlayedPurchaseSound() {
    for (const platform::NullMixer::Record& r : platform::Audio::Null().Plays().All())
        if (r.clip == "sfx_purchase") return true;
    return false;
}

bool IsActive(platform::Engine& e, const std::string& path) {
    size_t slash = path.find('/');
    platform::SceneObject* root = e.FindObject(path.substr(0, slash));
    if (!root) return false;
    platform::Transform* t = root->GetTransform().Find(path.substr(slash + 1));
    return t && t->GetSceneObject().ActiveSelf();
}

TEST_F(EndToEndTest, DataFilesAreValid) {
    RegisterGameTypes(platform::TypeRegistry::Instance());
    auto errors = platform::Project::CheckAll(SS_ASSETS_DIR);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
}

TEST_F(EndToEndTest, FirstRunLeavesASaveThatTheNextRunRestores) {
    Play(5);
    ASSERT_TRUE(std::filesystem::exists(SavePath()));
    std::string text = ReadAll(SavePath());
    EXPECT_NE(text.find("\n  \""), std::string::npos) << "the save is indented JSON";
    ordered_json doc = ReadSave();
    ASSERT_TRUE(doc.is_object());
    ASSERT_TRUE(doc.contains("gameData"));
    EXPECT_EQ(doc["gameData"]["resourceData"]["resources"]["money"], 0);
    EXPECT_EQ(doc["unlock_entrance"]["unlocked"], true) << "the entrance unlocks when the station opens";

    // Progress made elsewhere (as if earned in play): the next run must take it from the file.
    doc["gameData"]["resourceData"]["resources"]["money"] = 123;
    doc["unlock_table_2"] = {{"unlocked", true}};
    WriteSave(doc);

    {
        app::Session session(MakeOptions());
        platform::Audio::Null().Clear();
        ASSERT_TRUE(session.Start());
        session.Engine().StepSeconds(1);
        auto* money = platform::AssetDatabase::Instance().Find<Resource>("Money");
        ASSERT_TRUE(money);
        EXPECT_EQ(money->Amount(), 123);
        EXPECT_TRUE(IsActive(session.Engine(), "Station/Tables/Table_2/Table"));
        EXPECT_FALSE(IsActive(session.Engine(), "Station/Tables/Table_2/Pad"));
        EXPECT_FALSE(PlayedPurchaseSound()) << "restored silently, as loaded";
        money->SetAmount(150);
        session.Engine().StepSeconds(1.5);               // the auto-save writes the change...
        platform::AsyncFileWriter::Shared().Shutdown();  // ...on its thread, which headless frames outrun
        EXPECT_EQ(ReadSave()["gameData"]["resourceData"]["resources"]["money"], 150);
        money->SetAmount(160);  // the ending save writes this one
        session.End();
    }
    EXPECT_EQ(ReadSave()["gameData"]["resourceData"]["resources"]["money"], 160);
}

TEST_F(EndToEndTest, TruncatedSaveIsRecoveredFromTheBackup) {
    Play(3);
    {
        app::Session session(MakeOptions());
        ASSERT_TRUE(session.Start());
        platform::AssetDatabase::Instance().Find<Resource>("Money")->SetAmount(40);
        session.End();
    }
    // The file is cut in the middle, as a crash in the middle of a plain write would leave it.
    std::string text = ReadAll(SavePath());
    std::ofstream(SavePath(), std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);

    {
        app::Session session(MakeOptions());
        ASSERT_TRUE(session.Start());
        session.Engine().StepSeconds(0.5);
        // The backup holds the save before the last one: the game goes on from there.
        EXPECT_EQ(platform::AssetDatabase::Instance().Find<Resource>("Money")->Amount(), 0);
        session.End();
    }
    bool keptAside = false;
    for (auto& entry : std::filesystem::directory_iterator(dataDir.Path()))
        keptAside |= entry.path().filename().string().rfind("SaveData.corrupt-", 0) == 0;
    EXPECT_TRUE(keptAside) << "the unreadable file is kept, never deleted";
    EXPECT_NO_THROW(ReadSave());
}

// Where a bot's run left the city (or found it, at the start of one).
struct CityState {
    int xpLevel = -1;
    int stage = -1;
    std::vector<int> carried;
};

CityState City(platform::Engine& engine) {
    CityState s;
    if (const XPManager* xp = XPManager::Instance()) s.xpLevel = xp->CurrentLevelIndex();
    std::vector<LevelManager*> stages;
    engine.FindAll(stages);
    if (!stages.empty()) s.stage = stages.front()->CurrentLevelIndex();
    if (PrisonerResourceManager* p = PrisonerResourceManager::Instance()) s.carried = p->PrisonerLevels();
    return s;
}

struct BotRun {
    CityState atStart, atEnd;
    ordered_json report;
};

class EndToEndBot : public EndToEndTest {
protected:
    // The bot plays `seconds` of game time in one session, as `shieldstation --headless --bot` does.
    BotRun PlayWithBot(double seconds) {
        BotRun run;
        app::Session session(MakeOptions());
        EXPECT_TRUE(session.Start());
        platform::Engine& engine = session.Engine();
        // The start scene hands over to the gameplay scene, which reads the save as it starts (the
        // stages once they have started).
        for (int i = 0; i < 10 && !XPManager::Instance(); ++i) session.Step();
        session.Step();
        run.atStart = City(engine);
        app::AutoplayBot bot(engine);
        app::RunReport report(dataDir / "report.json", seconds, nullptr);
        const long frames = static_cast<long>(seconds / engine.HeadlessFrameTime() + 0.5);
        for (long frame = 0; frame < frames; ++frame) {
            bot.Tick();
            report.BeginFrame();
            session.Step();
            report.EndFrame();
        }
        bot.Release();
        run.atEnd = City(engine);
        run.report = report.ToJson(engine);
        session.End();
        return run;
    }
    static void ExpectMoneyAddsUp(const ordered_json& report) {
        const auto& m = report["money"];
        EXPECT_EQ(m["earned"].get<long>() - m["spent"].get<long>(),
                  m["held"].get<long>() - m["starting"].get<long>())
            << m.dump();
    }
};

// Half an hour of game time: the bot buys the police car and the jail, chases enemy cars through the
// city, jails their criminals and keeps the station earning. The next run goes on from where the
// first left the city and buys nothing the first one bought.
TEST_F(EndToEndBot, TheBotPlaysTheCityAndASecondRunGoesOnFromTheFirst) {
    const BotRun first = PlayWithBot(1800);
    const ordered_json& a = first.report;
    ASSERT_TRUE(a["city"].is_object()) << a.dump();
    ASSERT_TRUE(a["purchases"].is_array()) << a.dump();
    ExpectMoneyAddsUp(a);
    const auto& city = a["city"];
    const auto bought = a["purchases"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(bought.begin(), bought.end(), "pad_parking"), bought.end()) << a["purchases"].dump();
    EXPECT_NE(std::find(bought.begin(), bought.end(), "pad_jail"), bought.end()) << a["purchases"].dump();
    EXPECT_GE(city["enemyCarsDestroyed"].get<int>(), 4) << city.dump();
    EXPECT_GE(city["prisonersJailed"].get<int>(), 6) << city.dump();
    EXPECT_GE(city["xpLevelIndex"].get<int>(), 1) << city.dump();
    EXPECT_GE(city["stageIndex"].get<int>(), 1) << city.dump();
    EXPECT_GT(a["shields"]["delivered"].get<int>(), 10) << "the station kept earning";
    EXPECT_EQ(city["xpLevelIndex"], first.atEnd.xpLevel);
    EXPECT_EQ(city["stageIndex"], first.atEnd.stage);

    const BotRun second = PlayWithBot(600);
    EXPECT_EQ(second.atStart.xpLevel, first.atEnd.xpLevel);
    EXPECT_EQ(second.atStart.stage, first.atEnd.stage);
    EXPECT_EQ(second.atStart.carried, first.atEnd.carried);
    const ordered_json& b = second.report;
    EXPECT_EQ(b["money"]["starting"], a["money"]["held"]);
    ExpectMoneyAddsUp(b);
    for (const auto& id : b["purchases"])
        for (const auto& earlier : a["purchases"]) EXPECT_NE(id, earlier) << "bought twice";
    EXPECT_GE(b["city"]["xpLevelIndex"].get<int>(), first.atEnd.xpLevel);
    EXPECT_GE(b["city"]["stageIndex"].get<int>(), first.atEnd.stage);
}

#ifdef SS_GAME_BINARY
TEST_F(EndToEndTest, TerminatingTheGameSavesFirst) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string dir = dataDir.Path().string();
        execl(SS_GAME_BINARY, SS_GAME_BINARY, "--headless", "--seconds", "100000", "--data-dir", dir.c_str(),
              "--log-level", "warn", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait for the first auto-save, then ask the game to end.
    for (int i = 0; i < 200 && !std::filesystem::exists(SavePath()); ++i) usleep(50 * 1000);
    std::filesystem::remove(SavePath());
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(std::filesystem::exists(SavePath())) << "the ending save wrote the file again";
    EXPECT_TRUE(ReadSave().contains("gameData"));
}
#endif

}  // namespace
