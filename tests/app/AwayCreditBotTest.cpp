// The autoplay bot back at the real station after ten minutes away, with the cashier hired: the
// "Welcome back!" panel offers what the staff earned meanwhile, and the bot taps it before anything
// else, as a player would. The money and the run report's figures agree on what was collected.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/RunReport.h"
#include "app/bot/AutoplayBot.h"
#include "game/economy/Resource.h"
#include "game/station/AwayCredit.h"
#include "platform/input/Input.h"
#include "platform/input/JoystickState.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/storage/DataDirectory.h"
#include "support/TempDir.h"

namespace {

TEST(AutoplayBotAway, TapsTheWelcomeBackPanelWithinSecondsAndTheReportCountsWhatItPaid) {
    testsupport::TempDir dataDir;
    {
        // Last seen ten minutes ago, the staff having earned 300 in the minute before.
        const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        nlohmann::ordered_json doc;
        doc["unlock_cashier"] = {{"unlocked", true}};
        doc["away_credit"] = {{"lastSeen", now - 600},
                              {"pending", 0},
                              {"earnedPerMinute", {300}},
                              {"currentMinuteSeconds", 60}};
        std::ofstream(dataDir.Path() / "SaveData", std::ios::binary) << doc.dump(2);
    }
    platform::Input::Reset();
    platform::JoystickState::Reset();
    app::Options o;
    o.headless = true;
    o.dataDir = dataDir.Path();
    o.assetsDir = SS_ASSETS_DIR;
    app::Session session(o);
    ASSERT_TRUE(session.Start());
    platform::Engine& engine = session.Engine();
    std::vector<AwayCredit*> credits;
    for (int i = 0; i < 120 && credits.empty(); ++i) {
        session.Step();
        engine.FindAll(credits, true);
    }
    ASSERT_EQ(credits.size(), 1u) << "the gameplay scene has its welcome-back credit";
    session.Step();  // it credits the time away as it starts
    const AwayCredit& credit = *credits[0];
    const int pending = credit.Pending();
    ASSERT_GE(pending, 2900) << "ten minutes at five a second";
    auto& money = *platform::AssetDatabase::Instance().Find<Resource>("Money");

    app::AutoplayBot bot(engine);
    app::RunReport report(dataDir / "report.json", 5, nullptr);
    double collectedAt = -1;
    long long before = money.Amount(), rise = 0;
    const long frames = static_cast<long>(5 / engine.HeadlessFrameTime() + 0.5);
    for (long frame = 0; frame < frames; ++frame) {
        bot.Tick();
        report.BeginFrame();
        session.Step();
        report.EndFrame();
        if (collectedAt < 0 && credit.Pending() == 0) {
            collectedAt = static_cast<double>(frame + 1) * engine.HeadlessFrameTime();
            rise = money.Amount() - before;
        }
        before = money.Amount();
    }
    bot.Release();
    ASSERT_GE(collectedAt, 0) << "the bot never tapped the panel";
    EXPECT_LE(collectedAt, 2.0) << "tapped first, before anything else";
    EXPECT_GE(rise, pending) << "the credit arrived with the tap";

    const nlohmann::ordered_json m = report.ToJson(engine)["money"];
    EXPECT_EQ(m["fromAway"].get<long long>(), pending) << m.dump();
    EXPECT_GE(m["earned"].get<long long>(), pending) << m.dump();
    EXPECT_EQ(m["held"].get<long long>(), money.Amount()) << m.dump();
    EXPECT_EQ(m["earned"].get<long long>() - m["spent"].get<long long>(),
              m["held"].get<long long>() - m["starting"].get<long long>())
        << m.dump();
    session.End();
    platform::JoystickState::Reset();
    platform::Input::Reset();
    platform::ClearDataDirectoryOverride();
}

}  // namespace
