// A new game on the real gameplay scene played by the autoplay bot: the tutorial leads it through its
// eight steps, from the first broken shield to the first prisoners in jail, each begun and completed
// in order, and a later launch finds the tutorial finished.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "app/bot/AutoplayBot.h"
#include "game/tutorial/TutorialManager.h"
#include "platform/storage/DataDirectory.h"
#include "support/TempDir.h"

namespace {

class TutorialEndToEndTest : public ::testing::Test {
protected:
    testsupport::TempDir dataDir;

    app::Options MakeOptions() const {
        app::Options o;
        o.headless = true;
        o.dataDir = dataDir.Path();
        o.assetsDir = SS_ASSETS_DIR;
        return o;
    }
    void TearDown() override { platform::ClearDataDirectoryOverride(); }
};

// What the manager reports, as "begin Name" and "complete Name".
struct StepLog {
    std::vector<std::string> entries;
    void Listen(TutorialManager& manager) {
        manager.OnTutorialStepBegin.AddListener(this, this, [this](TutorialStep* s) { Add("begin ", s); });
        manager.OnTutorialStepComplete.AddListener(this, this + 1,
                                                   [this](TutorialStep* s) { Add("complete ", s); });
    }
    void Add(const char* what, TutorialStep* step) {
        entries.push_back(what + (step ? step->GetSceneObject().Name() : std::string("?")));
    }
};

TEST_F(TutorialEndToEndTest, TheBotPlaysANewGameThroughTheEightStepsInOrder) {
    const std::vector<std::string> steps = {"PickBrokenShield",   "DropBrokenShield",  "PickRestoredShield",
                                            "DropRestoredShield", "GetInCar",          "DestroyCar",
                                            "ReturnToBase",       "PutPrisonersInJail"};
    StepLog log;
    {
        app::Session session(MakeOptions());
        ASSERT_TRUE(session.Start());
        // The start scene hands over to the gameplay scene; the first step begins as that starts.
        for (int i = 0; i < 10 && !TutorialManager::Instance(); ++i) session.Step();
        TutorialManager* manager = TutorialManager::Instance();
        ASSERT_TRUE(manager);
        ASSERT_EQ(manager->Steps().size(), steps.size());
        EXPECT_EQ(manager->CurrentIndex(), 0) << "a new game starts the tutorial from its first step";
        log.Listen(*manager);

        app::AutoplayBot bot(session.Engine());
        const double frameTime = session.Engine().HeadlessFrameTime();
        for (double t = 0; t < 2400 && !manager->IsFinished(); t += frameTime) {
            bot.Tick();
            session.Step();
        }
        bot.Release();
        EXPECT_TRUE(manager->IsFinished()) << "stopped at step " << manager->CurrentIndex();
        EXPECT_FALSE(manager->CurrentStep());
        session.End();
    }
    std::vector<std::string> expected;
    for (const std::string& s : steps) {
        expected.push_back("begin " + s);
        expected.push_back("complete " + s);
    }
    EXPECT_EQ(log.entries, expected);

    // The finished tutorial stays finished: the next launch points at nothing.
    app::Session session(MakeOptions());
    ASSERT_TRUE(session.Start());
    for (int i = 0; i < 10 && !TutorialManager::Instance(); ++i) session.Step();
    session.Step();
    ASSERT_TRUE(TutorialManager::Instance());
    EXPECT_TRUE(TutorialManager::Instance()->IsFinished());
    EXPECT_FALSE(TutorialManager::Instance()->CurrentStep());
    session.End();
}

}  // namespace
