// The game's playable data: the database, its templates, the clips and the shared pile pulse.
#include "PresentationTestSupport.h"
#include "game/presentation/PlayablePooledEffect.h"
#include "game/presentation/PlayablePooledParticleSystem.h"
#include "game/presentation/PlayableTextFadeAway.h"
#include "game/presentation/SharedPunchscaleAnimation.h"
#include "platform/reflect/SceneData.h"

namespace presentation_test {
namespace {

// Loads the game's own playable files from the assets directory and plays them through a manager,
// so a broken data file fails here. One test builds the manager from the prefab files, the other
// from the database asset. Both then let the clock run past the playables' lifetimes and expect a
// log without warnings or errors and pools that have everything back. Load errors gather in one
// list, which the failure messages print.
class PlayableDataTest : public PresentationWorld {
protected:
    std::vector<platform::DataError> errors;

    void SetUp() override {
        PresentationWorld::SetUp();
        platform::SceneData::SetDataRoot(SS_ASSETS_DIR);
    }
    std::string Errors() const {
        std::string all;
        for (auto& e : errors) all += e.ToString() + "\n";
        return all;
    }
};

TEST_F(PlayableDataTest, EveryTemplatePlaysAndGoesBackToItsPoolWithoutComplaint) {
    platform::AssetDatabase::Instance().LoadFiles({"config/Playables.json"}, errors);
    errors.clear();  // the templates are checked here, whatever the database entry made of them
    struct Case {
        const char* id;
        const char* file;
    };
    const Case cases[] = {{"fade_text", "prefabs/TextFadeAway.json"},
                          {"fx_shield_pickup", "prefabs/fx_shield_pickup.json"},
                          {"car_hit", "prefabs/fx_car_hit.json"},
                          {"car_explosion", "prefabs/fx_car_explosion.json"}};
    std::vector<PlayablePooledObjectEntry> entries;
    for (const Case& c : cases) {
        platform::SceneObject* templ = platform::SceneData::Prefab(c.file, errors);
        ASSERT_TRUE(templ) << c.file << "\n" << Errors();
        auto* playable = templ->GetComponent<PlayablePooledObject>();
        ASSERT_TRUE(playable) << c.file;
        // The manager is built after this loop, because it needs all entries at once. A template
        // that is missing or has no playable component ends the test here with its file name.
        entries.push_back(Entry(c.id, *playable));
    }
    MakeManager(entries);

    auto* text = PlayableManager::GetPool("fade_text")->GetObject<PlayableTextFadeAway>();
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->Text()) << "the copy's text label is its own";
    // The label reference inside the template has to point at the copy's own label after copying.
    // If it still pointed at the template, every text would write to the same label.
    EXPECT_EQ(&text->Text()->GetSceneObject(), &text->GetSceneObject());
    text->Play(Vec3(0.0f), "+3");
    // The text above is still out, so "fade_text" has to hand out a second object here. Both must
    // be back at the end.
    for (const Case& c : cases) PlayableManager::PlayAtPosition(c.id, Vec3(1, 0, 1));
    auto* burst = dynamic_cast<PlayablePooledParticleSystem*>(PlayableManager::GetPlayable("car_explosion"));
    ASSERT_TRUE(burst && burst->particles);
    burst->Play();
    EXPECT_TRUE(burst->particles->IsPlaying());
    EXPECT_EQ(&burst->particles->GetSceneObject(), &burst->GetSceneObject());

    // The wait has to outlast the longest lifetime among the templates, or the pool counts below
    // would differ.
    Seconds(2.5);
    EXPECT_EQ(log.Count(spdlog::level::warn, ""), 0);
    EXPECT_EQ(log.Count(spdlog::level::err, ""), 0);
    // Equal counts mean that nothing is still out, however many objects the pool had to create.
    for (const Case& c : cases)
        EXPECT_EQ(Inner(c.id)->CountInactive(), Inner(c.id)->CountAll())
            << c.id << ": every playable went back";
}

TEST_F(PlayableDataTest, TheDatabaseHoldsTheGamesIdsAndEveryOnePlays) {
    const bool loaded = platform::AssetDatabase::Instance().LoadFiles({"config/Playables.json"}, errors);
    // Checked before the skip below, so the shared pulse asset must load even when the database
    // entry cannot.
    EXPECT_NE(platform::AssetDatabase::Instance().Find<SharedPunchscaleAnimation>("PilePunchScale"), nullptr);
    // Only this one load error skips the test. Any other failure reaches the assertion below and
    // is printed.
    if (!loaded && Errors().find("an asset can only refer to assets") != std::string::npos)
        GTEST_SKIP() << "asset files cannot name templates yet:\n" << Errors();
    ASSERT_TRUE(loaded) << Errors();

    auto* database =
        platform::AssetDatabase::Instance().Find<PlayablePooledObjectDatabase>("PlayableDatabase");
    ASSERT_TRUE(database);
    platform::SceneObject& o = Make("PlayableManager");
    // The object stays inactive until the database is set, so the manager already has it when it
    // first becomes active.
    o.SetActive(false);
    o.AddComponent<PlayableManager>().SetDatabase(database);
    o.SetActive(true);
    for (const char* id : {"fade_text", "fx_shield_pickup", "car_hit", "car_explosion"}) {
        // Names the id in any failure inside this loop.
        SCOPED_TRACE(id);
        PlayablePooledObject* playable = PlayableManager::GetPlayable(id);
        ASSERT_TRUE(playable);
        playable->Play();
    }
    // The loop played its text without giving it a position or words. This one goes through the
    // call that takes both.
    auto* text = PlayableManager::GetPool("fade_text")->GetObject<PlayableTextFadeAway>();
    ASSERT_TRUE(text);
    text->Play(Vec3(0.0f), "+3");
    Seconds(2.5);
    EXPECT_EQ(log.Count(spdlog::level::warn, ""), 0);
    EXPECT_EQ(log.Count(spdlog::level::err, ""), 0);
    for (const char* id : {"fade_text", "fx_shield_pickup", "car_hit", "car_explosion"})
        EXPECT_EQ(Inner(id)->CountInactive(), Inner(id)->CountAll()) << id << ": every playable went back";
}

}  // namespace
}  // namespace presentation_test
