/*
 * The fixture registers the reflected types before each test, and its helpers then build a pool
 * from the bottom up: MakeTemplate makes an inactive object, Entry wraps it with its pool sizes,
 * and MakeManager puts the entries in a database and activates a PlayableManager over it. Inner
 * looks into the resulting pools through the manager's singleton, so it gives null until a manager
 * exists. The databases live in the process-wide AssetDatabase, which TearDown empties so that one
 * test's assets do not reach the next.
 */
#pragma once
// Shared pieces of the presentation tests: a headless world with the game's presentation types
// registered, a playable that counts its plays, and a database built in code.
#include <string>
#include <vector>

#include "game/foundation/FoundationTypes.h"
#include "support/LogCapture.h"
#include "game/presentation/PlayableManager.h"
#include "game/presentation/PlayablePooledObject.h"
#include "game/presentation/PresentationGameTypes.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/PresentationTypes.h"
#include "support/TestWorld.h"

namespace presentation_test {

using platform::Vec3;

class CountingPlayable : public PlayablePooledObject {
public:
    static void Describe(platform::TypeBuilder<CountingPlayable>& t) { t.Base<PlayablePooledObject>(); }

    int plays = 0;
    int creates = 0;
    Vec3 playedAt{0.0f};

    // The base is not called, so a play here only leaves its traces: the count and the world
    // position at that moment. Moving the object afterwards does not change playedAt.
    void Play() override {
        ++plays;
        playedAt = GetTransform().Position();
    }
    // The base's own creation work still runs, and the count goes up only after it has returned.
    void Create() override {
        PlayablePooledObject::Create();
        ++creates;
    }
    void SetLifetime(bool hasLifetime, float lifeTime) {
        _hasLifetime = hasLifetime;
        _lifeTime = lifeTime;
    }
};

// A second playable class, for typed look-ups of the wrong class.
class OtherPlayable final : public PlayablePooledObject {
public:
    static void Describe(platform::TypeBuilder<OtherPlayable>& t) { t.Base<PlayablePooledObject>(); }
    void Play() override {}
};

// Runs before every test against one process-wide registry, so the same registrations are repeated
// within a test run. The two test classes name PlayablePooledObject as their base and come after
// the engine and game types.
inline void RegisterTestTypes() {
    auto& r = platform::TypeRegistry::Instance();
    platform::RegisterEngineTypes(r);
    platform::RegisterPresentationTypes(r);
    RegisterFoundationTypes(r);
    RegisterGamePresentationTypes(r);
    r.Component<CountingPlayable>("PresentationTest_CountingPlayable");
    r.Component<OtherPlayable>("PresentationTest_OtherPlayable");
}

class PresentationWorld : public testing_support::TestWorld {
protected:
    testing_support::LogCapture log;

    void SetUp() override { RegisterTestTypes(); }
    void TearDown() override { platform::AssetDatabase::Instance().Clear(); }

    // An inactive template object with one component of type T.
    template <class T>
    T& MakeTemplate(const std::string& name) {
        platform::SceneObject& o = Make(name);
        o.SetActive(false);
        return o.AddComponent<T>();
    }

    // A playable manager over a database of (id, template, start size, max size) entries.
    PlayableManager& MakeManager(std::vector<PlayablePooledObjectEntry> entries,
                                 std::vector<PlayableIdToDefaultParent> parents = {}) {
        auto& database = platform::AssetDatabase::Instance().Add<PlayablePooledObjectDatabase>(
            "TestPlayables" + std::to_string(platform::AssetDatabase::Instance().Count()));
        // The database's name ends in the current asset count, so a second manager made in the
        // same test gets a database with a different name.
        database.SetEntries(std::move(entries));
        platform::SceneObject& o = Make("PlayableManager");
        o.SetActive(false);  // the database is read by the creation hook
        auto& manager = o.AddComponent<PlayableManager>();
        manager.SetDatabase(&database);
        manager.SetDefaultParents(std::move(parents));
        // Activation comes last because it runs the creation hook, which needs the database and
        // the default parents in place.
        o.SetActive(true);
        return manager;
    }

    static std::shared_ptr<PlayableManager::Pool> Inner(const std::string& key) {
        return PlayableManager::Instance() ? PlayableManager::Instance()->InnerPool(key) : nullptr;
    }

    static PlayablePooledObjectEntry Entry(std::string key, PlayablePooledObject& templ, int startSize = 4,
                                           int maxSize = 10) {
        PlayablePooledObjectEntry e;
        e.Key = std::move(key);
        e.Value.Reset(&templ);
        e.StartSize = startSize;
        e.MaxSize = maxSize;
        return e;
    }
};

// Compares axis by axis, bounds included, so the points may lie slightly further apart than eps in
// a straight line. A difference of 0.0005 on one axis fails with the default eps but passes with
// 1e-3. A NaN coordinate fails, since its comparison is false.
inline ::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

}  // namespace presentation_test
