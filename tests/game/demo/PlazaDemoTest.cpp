// The plaza demonstration played headless through a real game session, twice on the same data
// directory: a scripted stick walks the officer around a wall, over a money pile and through a door
// onto a purchase pad, while three customers queue along a curve, pay at the counter one at a time and
// walk out. The first run must leave the purchase and the change in the save; the second must find
// them there and pay nothing again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "game/demo/Demo_NavMeshCustomer.h"
#include "game/economy/Resource.h"
#include "game/payments/Demo_MoneyPayment.h"
#include "game/presentation/DoorController.h"
#include "platform/core/Time.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/storage/DataDirectory.h"
#include "support/TempDir.h"

namespace {

using nlohmann::ordered_json;

constexpr double kRunSeconds = 40;

float Flat(platform::Vec3 a, platform::Vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// What one run of the scene showed, watched frame by frame.
struct RunLog {
    int startingMoney = -1;
    int highestMoney = 0;
    float padCompletedAt = -1;
    bool doorOpened = false;
    bool crossedOutsideTheDoorway = false;
    bool crossedThroughTheDoorway = false;
    int customers = 0;
    std::vector<int> served;  // ActionStarted per customer, in spawn order
    std::vector<bool> left;   // HasLeft at the end
    std::vector<bool> activeAtEnd;
    std::vector<platform::Vec3> endPositions;
    std::vector<platform::Vec3> exits;  // Exit0..2
    int tillNotes = -1;
    bool stallShown = false;
};

class PlazaDemoTest : public ::testing::Test {
protected:
    testsupport::TempDir dataDir;

    void TearDown() override { platform::ClearDataDirectoryOverride(); }

    static app::Options Options(const std::filesystem::path& dir) {
        app::Options o;
        o.headless = true;
        o.dataDir = dir;
        o.assetsDir = SS_ASSETS_DIR;
        o.sceneFile = "scenes/PlazaDemo.json";
        return o;
    }

    // An object by its path from the top of the scene ("Customers/Till").
    static platform::SceneObject* Object(platform::Engine& e, const std::string& path) {
        const size_t slash = path.find('/');
        platform::SceneObject* root = e.FindObject(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        platform::Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        return t ? &t->GetSceneObject() : nullptr;
    }
    template <class T>
    static T* On(platform::Engine& e, const std::string& path) {
        platform::SceneObject* o = Object(e, path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    RunLog Play() { return Play(dataDir.Path()); }
    RunLog Play(const std::filesystem::path& dir) {
        RunLog log;
        app::Session session(Options(dir));
        EXPECT_TRUE(session.Start());
        platform::Engine& engine = session.Engine();
        session.Step();  // the start hooks: the save system, the pile, the spawners

        auto* money = platform::AssetDatabase::Instance().Find<Resource>("Money");
        auto* pad = On<Demo_MoneyCollector>(engine, "Pad");
        auto* door = On<DoorController>(engine, "Door");
        platform::SceneObject* officer = engine.FindObject("Officer");
        EXPECT_TRUE(money && pad && door && officer);
        if (!money || !pad || !door || !officer) return log;
        log.startingMoney = money->StartingAmount();

        std::vector<Demo_NavMeshCustomer*> customers;
        engine.FindAll<Demo_NavMeshCustomer>(customers, false);
        log.customers = static_cast<int>(customers.size());
        log.served.assign(customers.size(), 0);
        for (size_t i = 0; i < customers.size(); ++i)
            customers[i]->ActionStarted.Subscribe(this, &log.served[i], [&log, i] { ++log.served[i]; });

        platform::Vec3 last = officer->GetTransform().Position();
        const long frames = static_cast<long>(kRunSeconds / engine.HeadlessFrameTime() + 0.5) - 1;
        for (long f = 0; f < frames; ++f) {
            session.Step();
            log.highestMoney = std::max(log.highestMoney, money->Amount());
            log.doorOpened |= door->IsOpen();
            if (log.padCompletedAt < 0 && pad->IsCollected()) log.padCompletedAt = platform::Time::GameTime();
            const platform::Vec3 now = officer->GetTransform().Position();
            if ((last.z < 0) != (now.z < 0)) {
                const bool inDoorway = now.x > 0.5f && now.x < 3.5f;
                (inDoorway ? log.crossedThroughTheDoorway : log.crossedOutsideTheDoorway) = true;
            }
            last = now;
        }
        for (size_t i = 0; i < customers.size(); ++i) {
            Demo_NavMeshCustomer* c = customers[i];
            c->ActionStarted.Unsubscribe(this, &log.served[i]);
            log.left.push_back(c->HasLeft());
            log.activeAtEnd.push_back(c->GetSceneObject().ActiveInHierarchy());
            log.endPositions.push_back(c->GetTransform().Position());
        }
        for (const char* exit : {"Customers/Exit0", "Customers/Exit1", "Customers/Exit2"}) {
            platform::SceneObject* e = Object(engine, exit);
            log.exits.push_back(e ? e->GetTransform().Position() : platform::Vec3(1e6f));
        }
        if (auto* till = On<MoneyStack>(engine, "Customers/Till")) log.tillNotes = till->ObjectCount();
        if (platform::SceneObject* stall = Object(engine, "Kiosk/Stall"))
            log.stallShown = stall->ActiveSelf();
        session.End();
        return log;
    }

    ordered_json ReadSave() const {
        std::ifstream in(dataDir / "SaveData", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return ordered_json::parse(s.str());
    }
    static int SavedMoney(const ordered_json& save) {
        return save["gameData"]["resourceData"]["resources"]["money"].get<int>();
    }
};

TEST_F(PlazaDemoTest, TheOfficerBuysThePadWithThePileOnceAndTheCustomersAreServedInTurn) {
    const RunLog first = Play();
    ASSERT_GE(first.startingMoney, 0);
    EXPECT_EQ(first.highestMoney, first.startingMoney + 1200) << "the whole pile was picked up";
    ASSERT_GT(first.padCompletedAt, 0) << "the pad was never completed";
    EXPECT_LT(first.padCompletedAt, 30.0f) << "with a margin before the end of the run";
    EXPECT_TRUE(first.doorOpened);
    EXPECT_TRUE(first.crossedThroughTheDoorway);
    EXPECT_FALSE(first.crossedOutsideTheDoorway) << "the dividing wall held";
    EXPECT_TRUE(first.stallShown) << "the purchase unlocked the stall";

    ASSERT_EQ(first.customers, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("customer " + std::to_string(i));
        EXPECT_EQ(first.served[i], 1) << "served once";
        EXPECT_TRUE(first.left[i]);
        EXPECT_FALSE(first.activeAtEnd[i]) << "switched off at the exit";
        // The exits are taken in turn from point 1: the customers in spawn order use 1, 2, 0.
        EXPECT_LT(Flat(first.endPositions[i], first.exits[(i + 1) % 3]), 0.6f);
    }
    EXPECT_EQ(first.tillNotes, 9) << "three notes from each customer, nobody picks them up";

    const ordered_json save = ReadSave();
    EXPECT_EQ(save["plaza_pad"]["collectedAmount"], 1000);
    EXPECT_EQ(save["plaza_pad"]["collectEventInvoked"], true);
    EXPECT_EQ(save["plaza_pile"], ordered_json::array());
    EXPECT_EQ(SavedMoney(save), first.startingMoney + 200);
    EXPECT_EQ(save["plaza_unlock"]["unlocked"], true);

    // The same walk again on the same save: the pile stays empty, the pad stays bought.
    const RunLog second = Play();
    EXPECT_EQ(second.highestMoney, first.startingMoney + 200) << "nothing was picked up or paid";
    EXPECT_TRUE(second.stallShown) << "restored from the save";
    EXPECT_EQ(ReadSave(), save);

    // Deterministic: a fresh game elsewhere plays out exactly the same.
    testsupport::TempDir elsewhere;
    const RunLog again = Play(elsewhere.Path());
    EXPECT_EQ(again.padCompletedAt, first.padCompletedAt);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(again.endPositions[i], first.endPositions[i]) << i;
}

}  // namespace
