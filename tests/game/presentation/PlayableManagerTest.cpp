// Playables are pooled per id, played by id or from a resolved pool, and go back to their pool by
// themselves once their lifetime is over.
#include "PresentationTestSupport.h"
#include "game/presentation/PlayEffect.h"
#include "game/presentation/PlayableSceneEvent.h"

namespace presentation_test {
namespace {

using spdlog::level::err;

class PlayableManagerTest : public PresentationWorld {};

TEST_F(PlayableManagerTest, APlayableReturnsToItsPoolOneSecondAfterHandOutWhetherOrNotItWasPlayed) {
    auto& templ = MakeTemplate<CountingPlayable>("Spark");
    MakeManager({Entry("spark", templ)});
    auto pool = Inner("spark");
    ASSERT_TRUE(pool);

    // The lifetime runs from the hand-out and not from Play, so both rounds expect the same times:
    // still active at 0.95 seconds, back in the pool at 1.05. The second round takes the object
    // the first one returned, which is why the total stays at 1.
    for (bool played : {true, false}) {
        SCOPED_TRACE(played ? "played" : "never played");
        auto* playable = dynamic_cast<CountingPlayable*>(PlayableManager::GetPlayable("spark"));
        ASSERT_TRUE(playable);
        EXPECT_TRUE(playable->GetSceneObject().ActiveSelf());
        if (played) playable->Play();
        Seconds(0.95);
        EXPECT_TRUE(playable->GetSceneObject().ActiveSelf()) << "still within its lifetime";
        Seconds(0.1);
        EXPECT_FALSE(playable->GetSceneObject().ActiveSelf());
        EXPECT_EQ(pool->CountInactive(), 1);
    }
    EXPECT_EQ(pool->CountAll(), 1) << "the returned object was handed out again rather than a new one made";
}

TEST_F(PlayableManagerTest, WithoutLifetimeAPlayableStaysOutUntilReturned) {
    auto& templ = MakeTemplate<CountingPlayable>("Marker");
    // Set on the template before the manager exists, so the pool's copies are made with the
    // lifetime switched off.
    templ.SetLifetime(false, 1);
    MakeManager({Entry("marker", templ)});
    PlayablePooledObject* playable = PlayableManager::GetPlayable("marker");
    Seconds(3);
    EXPECT_TRUE(playable->GetSceneObject().ActiveSelf());
    playable->ReturnToPool();
    EXPECT_EQ(Inner("marker")->CountInactive(), 1);
}

TEST_F(PlayableManagerTest, ReturningAPlayableTwiceStoresItOnce) {
    auto& templ = MakeTemplate<CountingPlayable>("Spark");
    MakeManager({Entry("spark", templ)});
    PlayablePooledObject* playable = PlayableManager::GetPlayable("spark");
    playable->ReturnToPool();
    // The second return only logs a warning. If it stored the object again, the pool would hold
    // the same pointer twice and give it to two callers, which the two hand-outs below would show.
    playable->ReturnToPool();
    EXPECT_EQ(Inner("spark")->CountInactive(), 1);
    EXPECT_EQ(log.Warnings("already back in its pool"), 1);

    PlayablePooledObject* first = PlayableManager::GetPlayable("spark");
    PlayablePooledObject* second = PlayableManager::GetPlayable("spark");
    EXPECT_NE(first, second) << "one object is never handed out twice at once";
}

TEST_F(PlayableManagerTest, UnknownIdsGiveNothingAndPlayingOneIsReportedAndSkipped) {
    auto& templ = MakeTemplate<CountingPlayable>("Spark");
    MakeManager({Entry("spark", templ)});

    // Looking up an unknown id is silent and gives null. Only playing it is logged, so the count
    // stays at 1 after all three calls.
    EXPECT_EQ(PlayableManager::GetPool("nope"), nullptr);
    EXPECT_EQ(PlayableManager::GetPlayable("nope"), nullptr);
    PlayableManager::PlayAtPosition("nope", Vec3(1, 2, 3));
    EXPECT_EQ(log.Count(err, "'nope'"), 1);

    auto& effect = Make("Trigger").AddComponent<PlayEffect>();
    effect.SetPlayableId("missing");
    effect.PlayEffects();
    EXPECT_EQ(log.Count(err, "'missing'"), 1);
    // A count of 0 also shows that a pool creates nothing until it is first asked.
    EXPECT_EQ(Inner("spark")->CountAll(), 0) << "no other pool was touched";
}

TEST_F(PlayableManagerTest, PlayingByIdOrFromAResolvedPoolPositionsThenPlays) {
    auto& templ = MakeTemplate<CountingPlayable>("Spark");
    MakeManager({Entry("spark", templ)});

    PlayableManager::PlayAtPosition("spark", Vec3(1, 2, 3));
    auto pool = PlayableManager::GetPool("spark");
    ASSERT_TRUE(pool);
    pool->PlayAtPosition(Vec3(4, 5, 6));
    // Starts at -1 so that a callback that never ran can be told from one that saw 0 plays.
    int seenPlaysBefore = -1;
    pool->Play([&](PlayablePooledObject& p) {
        seenPlaysBefore = static_cast<CountingPlayable&>(p).plays;
        p.GetTransform().SetPosition(Vec3(7, 8, 9));
    });

    std::vector<CountingPlayable*> out;
    // No time passes between the three plays, so none has gone back and each used its own object.
    // The checks by index rely on the objects being listed in the order they were created.
    engine.FindAll(out, false);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(Near(out[0]->playedAt, Vec3(1, 2, 3)));
    EXPECT_TRUE(Near(out[1]->playedAt, Vec3(4, 5, 6)));
    EXPECT_TRUE(Near(out[2]->playedAt, Vec3(7, 8, 9)));
    EXPECT_EQ(seenPlaysBefore, 0) << "beforePlay runs before Play";
    for (auto* p : out) EXPECT_EQ(p->plays, 1);
}

TEST_F(PlayableManagerTest, TypedGetOfTheWrongClassGivesNothingButTheObjectStillReturnsByItsLifetime) {
    auto& templ = MakeTemplate<CountingPlayable>("Spark");
    MakeManager({Entry("spark", templ)});
    auto pool = PlayableManager::GetPool("spark");
    // The pool takes an object before it looks at its class. On a mismatch the caller gets null
    // and has nothing to return, so the lifetime has to bring the object back. Without a lifetime
    // it would stay out.
    EXPECT_EQ(pool->GetObject<OtherPlayable>(), nullptr);
    EXPECT_EQ(Inner("spark")->CountAll(), 1) << "the object was taken all the same";
    Seconds(1.05);
    EXPECT_EQ(Inner("spark")->CountInactive(), 1);
    EXPECT_NE(pool->GetObject<CountingPlayable>(), nullptr);
}

TEST_F(PlayableManagerTest, ObjectsAreCreatedUnderTheirIdsDefaultParentOrAtTheSceneRoot) {
    auto& a = MakeTemplate<CountingPlayable>("A");
    auto& b = MakeTemplate<CountingPlayable>("B");
    auto& c = MakeTemplate<CountingPlayable>("C");
    platform::SceneObject& fx = Make("FxParent");
    // Two ids may name the same parent. "c" has no parent entry, so its objects are created at the
    // scene root.
    PlayableIdToDefaultParent pa{"a", platform::Ref<platform::Transform>(&fx.GetTransform())};
    PlayableIdToDefaultParent pb{"b", platform::Ref<platform::Transform>(&fx.GetTransform())};
    MakeManager({Entry("a", a), Entry("b", b), Entry("c", c)}, {pa, pb});

    EXPECT_EQ(PlayableManager::GetPlayable("a")->GetTransform().Parent(), &fx.GetTransform());
    EXPECT_EQ(PlayableManager::GetPlayable("b")->GetTransform().Parent(), &fx.GetTransform());
    EXPECT_EQ(PlayableManager::GetPlayable("c")->GetTransform().Parent(), nullptr);
}

TEST_F(PlayableManagerTest, PoolsKeepAtMostMaxSizeObjectsAndCreateRunsOncePerObject) {
    auto& templ = MakeTemplate<CountingPlayable>("Spark");
    // The last argument is the largest number of objects this pool may create, here 1.
    MakeManager({Entry("spark", templ, 0, 1)});
    // Held as a Ref and compared again after the object has been to the pool and back.
    platform::Ref<PlayablePooledObject> first(PlayableManager::GetPlayable("spark"));
    ASSERT_TRUE(first);
    // At its limit the pool gives null and neither creates another object nor takes back the one
    // in use. Asking twice shows that a refused request does not change that.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(PlayableManager::GetPlayable("spark"), nullptr) << "its one object is out";
    Seconds(1.05);
    EXPECT_EQ(Inner("spark")->CountInactive(), 1);
    EXPECT_EQ(PlayableManager::GetPlayable("spark"), first.Get()) << "the same object, handed out again";
    // The object was handed out twice but its creation hook ran once, so the hook suits one-time
    // setup and not work needed at every hand-out.
    EXPECT_EQ(static_cast<CountingPlayable*>(first.Get())->creates, 1);
    EXPECT_EQ(Inner("spark")->LargestCountAll(), 1);
}

TEST_F(PlayableManagerTest, ADuplicateIdKeepsTheFirstEntryAndIsReported) {
    auto& first = MakeTemplate<CountingPlayable>("First");
    // The second template has another class, so the typed get below tells which entry won.
    auto& second = MakeTemplate<OtherPlayable>("Second");
    MakeManager({Entry("fx", first), Entry("fx", second)});
    EXPECT_EQ(log.Count(err, "'fx' is in the database twice"), 1);
    EXPECT_NE(PlayableManager::GetPool("fx")->GetObject<CountingPlayable>(), nullptr);
}

TEST_F(PlayableManagerTest, APoolHandleOutlivingItsManagerHandsOutNothing) {
    auto& templ = MakeTemplate<CountingPlayable>("Spark");
    PlayableManager& manager = MakeManager({Entry("spark", templ)});
    auto pool = PlayableManager::GetPool("spark");
    // The handle taken above stays valid as an object after the manager is gone, but it has
    // nothing left to give. Callers that keep a pool must therefore expect null.
    engine.DestroyImmediate(manager.GetSceneObject());
    EXPECT_EQ(pool->GetObject(), nullptr);
    pool->PlayAtPosition(Vec3(0.0f));  // nothing to play, nothing to crash
    EXPECT_EQ(PlayableManager::GetPool("spark"), nullptr);
}

TEST_F(PlayableManagerTest, PlayEffectPlaysWhereThePlayableIs) {
    auto& templ = MakeTemplate<CountingPlayable>("Spark");
    templ.GetTransform().SetLocalPosition(Vec3(0, 1, 0));
    platform::SceneObject& fx = Make("FxParent");
    fx.GetTransform().SetPosition(Vec3(5, 0, 0));
    // The copy keeps the template's local position under its default parent: (5, 0, 0) plus (0, 1,
    // 0) gives (5, 1, 0). PlayEffect sets no position of its own, unlike PlayAtPosition.
    MakeManager({Entry("spark", templ)}, {{"spark", platform::Ref<platform::Transform>(&fx.GetTransform())}});

    auto& effect = Make("Trigger").AddComponent<PlayEffect>();
    effect.SetPlayableId("spark");
    effect.PlayEffects();
    auto* played = engine.FindFirst<CountingPlayable>();
    ASSERT_TRUE(played);
    EXPECT_EQ(played->plays, 1);
    EXPECT_TRUE(Near(played->playedAt, Vec3(5, 1, 0)));
}

TEST_F(PlayableManagerTest, PlayDelayedRaisesTheEventOncePerRequestAfterItsDelay) {
    auto& trigger = Make("Trigger").AddComponent<PlayableSceneEvent>();
    int raised = 0;
    trigger.Event.AddListener(this, &raised, [&] { ++raised; });
    // Each request has its own delay and neither replaces the other. At 0.4 seconds nothing has
    // been raised, at 0.6 both have. Play then raises the event at once, which makes three.
    trigger.PlayDelayed(0.5f);
    trigger.PlayDelayed(0.5f);
    Seconds(0.4);
    EXPECT_EQ(raised, 0);
    Seconds(0.2);
    EXPECT_EQ(raised, 2);
    trigger.Play();
    EXPECT_EQ(raised, 3);
}

}  // namespace
}  // namespace presentation_test
