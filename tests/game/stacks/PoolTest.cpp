// Global pools hand out copies of a template and take them back; the initializer fills a stack
// from its pool when the scene begins.
#include "StacksTestSupport.h"
#include "support/LogCapture.h"

namespace stacks_test {
namespace {

class PoolTest : public StacksWorld {
protected:
    template <class T>
    TestPool<T>& MakePool(platform::SceneObject& templ, int startSize = 20, int maxSize = 1000) {
        platform::SceneObject& o = Make(std::string("Pool of ") + templ.Name());
        o.SetActive(false);  // sizes are read by the creation hook
        auto& pool = o.AddComponent<TestPool<T>>();
        pool.SetSizes(startSize, maxSize);
        pool.SetTemplate(templ.GetComponent<T>());
        o.SetActive(true);
        return pool;
    }
    template <class T>
    platform::SceneObject& MakeTemplate(const std::string& name) {
        platform::SceneObject& t = Make(name);
        t.SetActive(false);
        t.AddComponent<T>();
        return t;
    }
};

TEST_F(PoolTest, FirstGetCreatesOnceThenSpawnsAndReleaseGetReusesTheSameObject) {
    auto& pool = MakePool<Box>(MakeTemplate<Box>("BoxTemplate"));
    EXPECT_EQ(GlobalObjectPool<Box>::GetPool(), &pool);

    Box* first = pool.GetObject();
    ASSERT_TRUE(first);
    EXPECT_EQ(Box::counts.created, 1);
    EXPECT_EQ(Box::counts.spawned, 1);
    EXPECT_TRUE(first->GetSceneObject().ActiveInHierarchy());

    first->ReturnToPool();
    EXPECT_EQ(Box::counts.despawned, 1);
    EXPECT_FALSE(first->GetSceneObject().ActiveSelf());

    Box* again = pool.GetObject();
    EXPECT_EQ(again, first);
    EXPECT_EQ(Box::counts.created, 1) << "a stored object is reused, not created";
    EXPECT_EQ(Box::counts.spawned, 2);
    EXPECT_TRUE(again->GetSceneObject().ActiveSelf());
}

TEST_F(PoolTest, ReleaseWhileMaxSizeObjectsAreStoredDestroysTheObject) {
    auto& pool = MakePool<Box>(MakeTemplate<Box>("BoxTemplate"), 0, 1);
    Box* kept = pool.GetObject();
    // The pool makes no second object; one made elsewhere and bound to it comes back to a full pool.
    Box* extra = MakeTemplate<Box>("Outsider").GetComponent<Box>();
    pool.InitializeObject(extra);
    platform::Ref<Box> extraRef(extra);

    kept->ReturnToPool();
    EXPECT_EQ(Box::counts.destroyed, 0);
    extra->ReturnToPool();
    EXPECT_EQ(Box::counts.despawned, 2) << "despawned first";
    EXPECT_EQ(Box::counts.destroyed, 1) << "then destroyed";
    EXPECT_EQ(pool.InnerPool()->CountInactive(), 1);
    Frames(1);
    EXPECT_FALSE(extraRef) << "its scene object is gone at the end of the frame";
    EXPECT_EQ(pool.GetObject(), kept);
}

// `_maxSize` bounds the objects of a pool that exist at once, stored and handed out together: however
// many are asked for, the pool hands out nothing more at that many, says so once, and serves again
// (the most recently returned first) as soon as one comes back.
TEST_F(PoolTest, NeverMoreThanMaxSizeObjectsExistAndAFullPoolSaysSoOnce) {
    for (const int maxSize : {1, 5}) {
        SCOPED_TRACE(maxSize);
        testing_support::LogCapture log;
        auto& pool = MakePool<Box>(MakeTemplate<Box>("BoxTemplate"), 2, maxSize);
        std::vector<Box*> out;
        for (int i = 0; i < maxSize + 50; ++i)
            if (Box* b = pool.GetObject()) out.push_back(b);
        EXPECT_EQ(static_cast<int>(out.size()), maxSize);
        EXPECT_EQ(pool.InnerPool()->CountAll(), maxSize);
        EXPECT_EQ(pool.LargestSize(), maxSize);
        EXPECT_FALSE(pool.CanGetObject());
        EXPECT_EQ(log.Warnings("has all of its _maxSize " + std::to_string(maxSize) + " objects out"), 1);

        Box* back = out.front();
        back->ReturnToPool();
        EXPECT_TRUE(pool.CanGetObject());
        EXPECT_EQ(pool.GetObject(), back);
        EXPECT_EQ(pool.GetObject(), nullptr);
        EXPECT_EQ(log.Warnings("objects out"), 1) << "said once per pool";
        EXPECT_EQ(Box::counts.created, maxSize);
        engine.DestroyImmediate(pool.GetSceneObject());
        Box::counts = {};
    }
}

// An object destroyed while handed out (with whatever carried it) never comes back: its place in
// the pool is free again, or a bounded pool would shrink for good.
TEST_F(PoolTest, AnObjectDestroyedWhileHandedOutGivesItsPlaceBack) {
    auto& pool = MakePool<Box>(MakeTemplate<Box>("BoxTemplate"), 0, 2);
    platform::SceneObject& carrier = Make("Carrier");
    for (int i = 0; i < 2; ++i) pool.GetObject()->Transform().SetParent(&carrier.GetTransform(), true);
    EXPECT_FALSE(pool.CanGetObject());
    platform::Engine::Destroy(carrier);
    Frames(1);
    EXPECT_EQ(pool.InnerPool()->CountAll(), 0);
    EXPECT_NE(pool.GetObject(), nullptr);
    EXPECT_NE(pool.GetObject(), nullptr);
    EXPECT_EQ(Box::counts.created, 4);
}

TEST_F(PoolTest, PoolsOfDifferentTypesAreIndependent) {
    auto& boxes = MakePool<Box>(MakeTemplate<Box>("BoxTemplate"));
    auto& crates = MakePool<Crate>(MakeTemplate<Crate>("CrateTemplate"));
    std::vector<Box*> taken;
    for (int i = 0; i < 5; ++i) taken.push_back(boxes.GetObject());
    EXPECT_EQ(crates.InnerPool()->CountAll(), 0);
    for (Box* b : taken) b->ReturnToPool();

    Crate* crate = crates.GetObject();
    ASSERT_TRUE(crate);
    EXPECT_EQ(crates.InnerPool()->CountAll(), 1);
    EXPECT_EQ(boxes.InnerPool()->CountInactive(), 5) << "the crate pool took nothing from the box pool";
    EXPECT_EQ(GlobalObjectPool<Crate>::GetPool(), &crates);
}

class InitializerTest : public PoolTest, public ::testing::WithParamInterface<int> {};

TEST_P(InitializerTest, FillsTheSiblingStackAtOnceWithoutEvents) {
    const int amount = GetParam();
    auto& pool = MakePool<Box>(MakeTemplate<Box>("BoxTemplate"));
    platform::SceneObject& pileObject = Make("Pile");
    pileObject.GetTransform().SetPosition(Vec3(2, 0, 0));
    pileObject.SetActive(false);
    auto& column = pileObject.AddComponent<Column>();
    auto& initializer = pileObject.AddComponent<BoxInitializer>();
    initializer.SetStartingAmount(amount);
    pileObject.SetActive(true);
    int events = 0;
    column.OnObjectReceiveBegin().Subscribe(this, this, [&](Box*) { ++events; });
    column.OnObjectReceiveComplete().Subscribe(this, this, [&](Box*) { ++events; });

    Frames(1);  // start hooks
    ASSERT_EQ(column.ObjectCount(), amount);
    EXPECT_EQ(pool.InnerPool()->CountAll(), amount);
    for (int i = 0; i < amount; ++i) {
        Box* b = column.ObjectAt(i);
        EXPECT_EQ(b->Transform().Parent(), &column.GetTransform());
        EXPECT_TRUE(Near(b->Transform().LocalPosition(), Vec3(0, 0.25f * i, 0)));
        EXPECT_FALSE(b->IsAnimating());
    }
    EXPECT_EQ(events, 0);
}

INSTANTIATE_TEST_SUITE_P(StartingAmounts, InitializerTest, ::testing::Values(0, 4));

}  // namespace
}  // namespace stacks_test
