/*
 * Derives small concrete components from the game's stack and pool templates, so tests can
 * register them and reach inherited settings through plain setters or references.
 * RegisterTestTypes gives each one its registry name, and StacksWorld::SetUp calls it before the
 * test body runs. After that a test makes objects in code, as MakeBox does, or from JSON through
 * BuildScene, and looks them up with Find. Box tallies its hook calls in one static object that
 * SetUp clears, so the boxes of a test share the tallies and the next test starts from zero.
 */
#pragma once
// Shared pieces of the stack tests: a headless world with the stack types registered, a pooled
// flying box that counts its pooled life, and stacks over it whose settings the tests can reach.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/stacks/AnimatedPooledObject.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "game/stacks/GlobalObjectPool.h"
#include "game/stacks/MultiColumnStack.h"
#include "game/stacks/PooledObjectStackInitializer.h"
#include "game/stacks/RandomizedObjectStack.h"
#include "game/stacks/ShieldObject.h"
#include "game/stacks/ShiftedObjectStacks.h"
#include "game/stacks/SingleColumnStack.h"
#include "game/stacks/StacksTypes.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/SceneData.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/PresentationTypes.h"
#include "platform/render/TrailRenderer.h"
#include "support/TestWorld.h"

namespace stacks_test {

using platform::Vec3;

struct LifeCounts {
    int created = 0, spawned = 0, despawned = 0, destroyed = 0;
};

class Box final : public AnimatedPooledObject<Box> {
public:
    // Shared by all boxes, not kept per box: two boxes spawned once each give spawned == 2.
    static inline LifeCounts counts;
    static void Describe(platform::TypeBuilder<Box>& t) { DescribeFields(t); }

    void Create() override { ++counts.created; }
    // The override replaces the inherited Spawn, so it has to forward to it; counting alone would
    // skip the base class's work. Despawn follows the same pattern.
    void Spawn() override {
        AnimatedPooledObject::Spawn();
        ++counts.spawned;
    }
    void Despawn() override {
        AnimatedPooledObject::Despawn();
        ++counts.despawned;
    }
    void Destroy() override { ++counts.destroyed; }
};

// A second pooled type, to show pools of different types never share objects.
class Crate final : public AnimatedPooledObject<Crate> {
public:
    static void Describe(platform::TypeBuilder<Crate>& t) { DescribeFields(t); }
};

template <class T>
class TestPool final : public GlobalObjectPool<T> {
public:
    // The base class depends on T, so an unqualified DescribeFields would not be looked up there;
    // naming it through TestPool delays the lookup until T is known.
    static void Describe(platform::TypeBuilder<TestPool>& t) { TestPool::DescribeFields(t); }
    // Before the creation hook, which builds the inner pool from them.
    void SetSizes(int startSize, int maxSize) {
        // this-> is needed for the same reason: the inherited members belong to a base that
        // depends on T.
        this->_startSize = startSize;
        this->_maxSize = maxSize;
    }
};

class TrailedBox final : public TrailedAnimatedPooledObject<TrailedBox> {
public:
    static void Describe(platform::TypeBuilder<TrailedBox>& t) { DescribeFields(t); }
    void SetTrail(platform::TrailRenderer* t) { trail.Reset(t); }
};

class Column final : public SingleColumnStack<Box> {
public:
    static void Describe(platform::TypeBuilder<Column>& t) { DescribeFields(t); }
    // Returned by reference so that a test's assignment changes the stack's own settings; a copy
    // would be altered and thrown away.
    ObjectTravelAnimationSettings& Receive() { return _receiveAnimationSettings; }
    ObjectTravelAnimationSettings& Adjust() { return _adjustAnimationSettings; }
    void SetAnimateAdjustment(bool on) { _animateAdjustment = on; }
};

class Grid final : public MultiColumnStack<Box> {
public:
    static void Describe(platform::TypeBuilder<Grid>& t) { DescribeFields(t); }
    ObjectTravelAnimationSettings& Receive() { return _receiveAnimationSettings; }
    void SetRows(int x, int z) { _xRows = x, _zRows = z; }
};

class SwayColumn final : public ShiftedSingleColumnStack<Box> {
public:
    static void Describe(platform::TypeBuilder<SwayColumn>& t) { DescribeFields(t); }
};

class BoxInitializer final : public PooledObjectStackInitializer<Box> {
public:
    static void Describe(platform::TypeBuilder<BoxInitializer>& t) { DescribeFields(t); }
    void SetStartingAmount(int n) { _startingAmount = n; }
};

// A carrier whose movement intensity the test sets.
class FakeMover final : public platform::Behaviour, public IMovingObject {
public:
    float intensity = 0;
    float MoveIntensity() const override { return intensity; }
};

// Runs before each test on the one registry that Instance() returns, so repeating it within a
// process has to stay harmless.
inline void RegisterTestTypes() {
    auto& r = platform::TypeRegistry::Instance();
    platform::RegisterEngineTypes(r);
    platform::RegisterPresentationTypes(r);
    RegisterStacksTypes(r);
    r.Component<Box>("StacksTest_Box");
    r.Component<Crate>("StacksTest_Crate");
    // Each instantiation of TestPool is a separate type and needs its own entry and name.
    r.Component<TestPool<Box>>("StacksTest_BoxPool");
    r.Component<TestPool<Crate>>("StacksTest_CratePool");
    r.Component<TrailedBox>("StacksTest_TrailedBox");
    r.Component<Column>("StacksTest_Column");
    r.Component<Grid>("StacksTest_Grid");
    r.Component<SwayColumn>("StacksTest_SwayColumn");
    r.Component<BoxInitializer>("StacksTest_BoxInitializer");
    r.Component<FakeMover>("StacksTest_FakeMover");
}

class StacksWorld : public testing_support::TestWorld {
protected:
    void SetUp() override {
        RegisterTestTypes();
        // The tallies are static and outlive a test, so without this reset a test would also count
        // the boxes of the ones before it.
        Box::counts = {};
        platform::SceneData::SetDataRoot(SS_ASSETS_DIR);
    }

    // A free box somewhere in the world, as if it had been handed over by someone else.
    Box& MakeBox(const std::string& name, Vec3 worldPosition = Vec3(0.0f)) {
        platform::SceneObject& o = Make(name);
        // The position is set before the component is added, so the box is already in place when
        // it comes into being.
        o.GetTransform().SetPosition(worldPosition);
        return o.AddComponent<Box>();
    }

    // Builds a scene from JSON text (objects configured the way data files configure them).
    void BuildScene(const std::string& text) {
        std::vector<platform::DataError> errors;
        platform::Scene& s = engine.BeginScene("StacksTest", 0);
        const bool ok =
            platform::SceneData::BuildSceneFromJson(platform::Json::parse(text), "test.json", errors);
        // The load is finished before the result is checked, because a failing ASSERT returns at
        // once and would leave the begun scene unfinished.
        engine.FinishSceneLoad(s);
        // ASSERT_TRUE leaves only this helper; the calling test goes on after a failure unless it
        // checks for one itself.
        ASSERT_TRUE(ok) << (errors.empty() ? std::string("?") : errors[0].ToString());
    }

    template <class T>
    T* Find(const std::string& objectName) {
        // A missing object yields null instead of a failure, so callers check the result before
        // using it.
        platform::SceneObject* o = engine.FindObject(objectName);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

// Component-wise comparison with a tolerance, printing both vectors on failure.
inline ::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    // Each axis is held to eps on its own and the limit is inclusive. With the default, a
    // difference of 0.00005 on all three axes passes and 0.001 on one fails; a NaN fails too,
    // since its comparison is false.
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

}  // namespace stacks_test
