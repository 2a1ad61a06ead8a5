// The demonstration scenes played headless, as `--scene` runs them: the two customer queues (walking
// over the navigation surface and paying, gliding along a path and jumping) with their pause buttons,
// the interval transfer between two piles and a walking officer, and the button that plays an effect
// at a random spot. Each scene loops, so every check here holds for any later window of the run too.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "game/GameTypes.h"
#include "game/demo/Demo_MoneyTransfer.h"
#include "game/demo/Demo_NavMeshCustomer.h"
#include "game/demo/Demo_PathCustomer.h"
#include "game/demo/Demo_QueuePauseButton.h"
#include "game/presentation/PlayablePooledEffect.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "platform/core/Time.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Project.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

float Flat(platform::Vec3 a, platform::Vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

class DemoScenesTest : public testing_support::TestWorld {
protected:
    void TearDown() override { platform::AssetDatabase::Instance().Clear(); }
    void Load(const char* scene) {
        RegisterGameTypes(platform::TypeRegistry::Instance());
        platform::AssetDatabase::Instance().Clear();
        std::vector<platform::DataError> errors;
        ASSERT_TRUE(project.Load(SS_ASSETS_DIR, errors)) << errors.front().ToString();
        ASSERT_TRUE(platform::Project::LoadSceneFile(engine, scene, errors)) << errors.front().ToString();
    }
    // An object by its path from the top of the scene ("PathQueue/Queue").
    platform::SceneObject* Object(const std::string& path) {
        const size_t slash = path.find('/');
        platform::SceneObject* root = engine.FindObject(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        platform::Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        return t ? &t->GetSceneObject() : nullptr;
    }
    template <class T>
    T* On(const std::string& path) {
        platform::SceneObject* o = Object(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        engine.FindAll<T>(out, true);
        return out;
    }
    // Plays frame by frame and notes every customer seen switched off after leaving: his spawner
    // destroys him as it makes the next one, so he is counted as he goes.
    void Play(double seconds) {
        const int frames = static_cast<int>(seconds / engine.HeadlessFrameTime() + 0.5);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            Watch();
        }
    }
    void Watch() {
        for (Demo_NavMeshCustomer* c : All<Demo_NavMeshCustomer>()) {
            if (!c->GetSceneObject().ActiveSelf() && c->HasLeft() &&
                walkedOut.emplace(c->GetSceneObject().InstanceId(), c->GetTransform().Position()).second) {
                EXPECT_EQ(c->CustomerMoneyStack()->ObjectCount(), 0) << "paid every note before leaving";
            }
        }
        for (Demo_PathCustomer* c : All<Demo_PathCustomer>())
            if (!c->GetSceneObject().ActiveSelf() && c->HasLeft())
                glidedOff.insert(c->GetSceneObject().InstanceId());
    }
    platform::Project project;
    // The customers who have left so far, by id: where each walking one went out.
    std::map<uint64_t, platform::Vec3> walkedOut;
    std::set<uint64_t> glidedOff;
};

TEST_F(DemoScenesTest, CustomersQueueOverTheSurfaceAndAlongThePathArePaidAndServedAndLeave) {
    Load("scenes/QueuesDemo.json");
    Frames(1);
    auto* till = On<MoneyStack>("NavMeshQueue/Till");
    ASSERT_NE(till, nullptr);
    int landed = 0;
    till->OnObjectReceiveComplete().Subscribe(this, &landed, [&landed](Demo_MoneyObject*) { ++landed; });
    float highestJump = 0;
    for (int frame = 0; frame < 60 * 24; ++frame) {
        Frames(1);
        Watch();
        for (Demo_PathCustomer* c : All<Demo_PathCustomer>())
            if (c->GetSceneObject().ActiveSelf())
                highestJump = std::max(highestJump, c->GetTransform().Position().y);
    }
    till->OnObjectReceiveComplete().Unsubscribe(this, &landed);

    std::vector<platform::Vec3> exits;
    for (const char* e : {"NavMeshQueue/Exit0", "NavMeshQueue/Exit1", "NavMeshQueue/Exit2"})
        exits.push_back(Object(e)->GetTransform().Position());
    std::set<int> exitsUsed;
    for (const auto& [id, at] : walkedOut)
        for (int i = 0; i < 3; ++i)
            if (Flat(at, exits[i]) < 0.6f) exitsUsed.insert(i);
    EXPECT_GE(walkedOut.size(), 3u);
    EXPECT_EQ(exitsUsed.size(), 3u) << "switched off at the exits, taken in turn";
    // The bank may take a note off the till before it has landed, so not every payment lands there.
    EXPECT_GE(landed, static_cast<int>(walkedOut.size())) << "notes landed on the till";
    EXPECT_LT(till->ObjectCount(), landed) << "the bank keeps taking the till's notes, so the scene can loop";

    EXPECT_GE(glidedOff.size(), 4u);
    EXPECT_GT(highestJump, 0.5f) << "served path customers jump";
}

// Left looping for half an hour, the queues keep serving while the crowd stays as it is after the first
// minute: those who have left are destroyed as the next ones come, never piled up switched off, and a
// line served slower than it is joined stops growing at its spawner's limit.
TEST_F(DemoScenesTest, HalfAnHourOfTheQueuesKeepsABoundedCrowd) {
    Load("scenes/QueuesDemo.json");
    size_t most[2] = {0, 0}, afterAMinute[2] = {0, 0};
    for (int second = 1; second <= 30 * 60; ++second) {
        Play(1);
        const size_t now[2] = {All<Demo_NavMeshCustomer>().size(), All<Demo_PathCustomer>().size()};
        for (int k = 0; k < 2; ++k) {
            most[k] = std::max(most[k], now[k]);
            if (second == 60) afterAMinute[k] = now[k];
        }
    }
    EXPECT_GE(walkedOut.size(), 400u) << "served all along";
    EXPECT_GE(glidedOff.size(), 400u);
    EXPECT_LE(most[0], afterAMinute[0] + 3) << "walking customers";
    EXPECT_LE(most[1], afterAMinute[1] + 3) << "path customers";
}

// Both buttons: the label says what a press does, and a paused queue holds its next customer at the
// serving spot while the line behind grows.
TEST_F(DemoScenesTest, ThePauseButtonsHoldTheirQueuesUntilPressedAgain) {
    Load("scenes/QueuesDemo.json");
    struct Case {
        const char* button;
        std::function<int()> left;
        std::function<bool()> paused;
    };
    const Case cases[] = {
        {"HUD/NavMeshPause", [this] { return static_cast<int>(walkedOut.size()); },
         [this] { return On<Demo_NavMeshCustomerQueue>("NavMeshQueue/Queue")->IsPaused(); }},
        {"HUD/PathPause", [this] { return static_cast<int>(glidedOff.size()); },
         [this] { return On<Demo_PathCustomerQueue>("PathQueue/Queue")->IsPaused(); }},
    };
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* label = On<platform::Text>(std::string(c.button) + "/Text");
        auto* button = On<platform::Button>(c.button);
        ASSERT_TRUE(label && button);
        EXPECT_EQ(label->TextLabel::Text(), "Pause");

        button->Click();
        EXPECT_TRUE(c.paused());
        EXPECT_EQ(label->TextLabel::Text(), "Unpause");
        Play(6);  // the customer being served finishes and goes; the next one must wait
        const int leftWhilePaused = c.left();
        Play(6);
        EXPECT_LE(c.left(), leftWhilePaused + 1) << "at most the one served at the press gets away";

        button->Click();
        EXPECT_FALSE(c.paused());
        EXPECT_EQ(label->TextLabel::Text(), "Pause");
        Play(14);
        EXPECT_GE(c.left(), leftWhilePaused + 2) << "the held line moves again";
    }
}

TEST_F(DemoScenesTest, TheOfficerCarriesTheNotesFromPileToPileOneEveryIntervalAndBack) {
    Load("scenes/MoneyTransferDemo.json");
    Frames(1);
    auto* a = On<MoneyStack>("PileA");
    auto* b = On<MoneyStack>("PileB");
    ASSERT_TRUE(a && b);
    std::vector<double> taken;  // game time of each note leaving pile A
    int last = a->ObjectCount();
    EXPECT_EQ(last, 12);
    // Three seconds in the first zone, two walking east, three laying the notes onto the other pile.
    for (int frame = 0; frame < 60 * 8.5; ++frame) {
        Frames(1);
        for (; a->ObjectCount() < last; --last) taken.push_back(platform::Time::GameTime());
    }
    ASSERT_EQ(taken.size(), 12u);
    for (size_t i = 1; i < taken.size(); ++i)
        EXPECT_NEAR(taken[i] - taken[i - 1], 0.2, 1.5 / 60) << "one note every interval, note " << i;
    EXPECT_EQ(b->ObjectCount(), 12) << "every note carried over to the other pile";

    // The way back, north of the piles: the notes return, so the walk can go round again.
    Seconds(9);
    EXPECT_EQ(a->ObjectCount(), 12);
    EXPECT_EQ(b->ObjectCount(), 0);
}

TEST_F(DemoScenesTest, LeavingTheTransferAreaStopsAtOnceAndTheCountdownGoesOnWhenBack) {
    Load("scenes/StacksDemo.json");  // the pile gives its notes to the carrier every 0.25 s
    Frames(1);
    auto* give = On<Demo_MoneyFromStackToPlayer>("Pile");
    auto* pile = On<MoneyStack>("Pile");
    platform::SceneObject* carrier = Object("Carrier");
    ASSERT_TRUE(give && pile && carrier);
    Seconds(0.3);
    const int before = pile->ObjectCount();
    EXPECT_LT(before, 10);
    give->Give_End(carrier);
    Seconds(1);
    EXPECT_EQ(pile->ObjectCount(), before) << "nothing moves once the character left";
    // Back again, the countdown goes on from where it stood: one note within an interval, not a
    // burst from a countdown started afresh.
    give->Give_Begin(carrier);
    Seconds(0.26);
    EXPECT_EQ(pile->ObjectCount(), before - 1);
}

TEST_F(DemoScenesTest, ThePlayButtonPlaysTheEffectAtRandomSpotsAroundItsPoint) {
    Load("scenes/PlayableDemo.json");
    Frames(1);
    const platform::Vec3 spot = Object("Spot")->GetTransform().Position();
    std::vector<platform::Vec3> seen;
    On<platform::Button>("HUD/PlayButton")->Click();  // a press by hand, besides the scene's own
    for (int frame = 0; frame < 60 * 4; ++frame) {
        Frames(1);
        for (PlayablePooledEffect* fx : All<PlayablePooledEffect>()) {
            if (!fx->GetSceneObject().ActiveSelf()) continue;
            const platform::Vec3 p = fx->GetTransform().Position();
            if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
        }
    }
    ASSERT_GE(seen.size(), 4u) << "the button was pressed again and again";
    for (const platform::Vec3& p : seen) EXPECT_LE(glm::distance(p, spot), 2.5f + 1e-4f);
    std::set<float> xs;
    for (const platform::Vec3& p : seen) xs.insert(p.x);
    EXPECT_GE(xs.size(), 3u) << "each at another spot";
}

}  // namespace
