#pragma once
// Builds one pool per playable id from the database when the scene starts, and plays playables by id.
// Components that play the same effect often resolve the id's pool once (in their creation hook) and
// play from it; the manager is a singleton and builds its pools earlier than any of them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "game/presentation/PlayablePooledObject.h"
#include "game/presentation/PlayablePooledObjectDatabase.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"

// Where the objects of one playable id are created (none: at the scene root).
struct PlayableIdToDefaultParent {
    std::string PlayableId;
    platform::Ref<platform::Transform> DefaultParent;

    static void Describe(platform::TypeBuilder<PlayableIdToDefaultParent>& t) {
        t.Field("PlayableId", &PlayableIdToDefaultParent::PlayableId, platform::Unique)
            .Field("DefaultParent", &PlayableIdToDefaultParent::DefaultParent);
    }
};

class PlayableManager : public Singleton<PlayableManager> {
    using Base = Singleton<PlayableManager>;

public:
    using Pool = platform::ObjectPool<PlayablePooledObject>;

    // A handle on one id's pool. It does not keep the pool alive: once the manager is gone (the scene
    // changed) the handle hands out nothing.
    class PlayableObjectPool {
    public:
        explicit PlayableObjectPool(std::weak_ptr<Pool> objectPool) : _objectPool(std::move(objectPool)) {}

        // An active playable, not yet played; it returns to its pool by its lifetime.
        PlayablePooledObject* GetObject();
        // The same, seen as T; none if it is of another class (the object is still taken).
        template <class T>
        T* GetObject() {
            return dynamic_cast<T*>(GetObject());
        }
        // Takes one, lets the caller position or configure it, then plays it.
        void Play(const std::function<void(PlayablePooledObject&)>& beforePlay);
        void PlayAtPosition(const platform::Vec3& position);

    private:
        std::weak_ptr<Pool> _objectPool;
    };

    static void Describe(platform::TypeBuilder<PlayableManager>& t) {
        t.Field("_objectPoolDatabase", &PlayableManager::_objectPoolDatabase, platform::Required)
            .Field("_defaultParentList", &PlayableManager::_defaultParentList);
    }

    static PlayableManager* Instance() { return InstanceOrNull(); }

    // The pool of an id, or none for an id that is not in the database.
    static std::shared_ptr<PlayableObjectPool> GetPool(const std::string& key);
    // An active playable of that id (not yet played), or none for an id without a pool.
    static PlayablePooledObject* GetPlayable(const std::string& key);
    // Takes one, moves it to the world position and plays it. An unknown id is reported and skipped.
    static void PlayAtPosition(const std::string& key, const platform::Vec3& position);

    void Awake() override;

    // For tests and tools (before the creation hook, which reads them).
    void SetDatabase(PlayablePooledObjectDatabase* database) { _objectPoolDatabase.Reset(database); }
    void SetDefaultParents(std::vector<PlayableIdToDefaultParent> list) {
        _defaultParentList = std::move(list);
    }
    std::shared_ptr<Pool> InnerPool(const std::string& key) const;
    // Every id's pool, by id.
    const std::map<std::string, std::shared_ptr<Pool>>& Pools() const { return _objectPools; }

private:
    void CreateObjectPool(const PlayablePooledObjectEntry& entry);

    platform::Ref<PlayablePooledObjectDatabase> _objectPoolDatabase;
    std::vector<PlayableIdToDefaultParent> _defaultParentList;
    std::map<std::string, std::shared_ptr<Pool>> _objectPools;
    std::map<std::string, std::shared_ptr<PlayableObjectPool>> _publicObjectPools;
};
