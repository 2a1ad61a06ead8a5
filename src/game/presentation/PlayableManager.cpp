/*
 * Turns the database into one object pool per id on Awake and serves playables from those pools
 * through static lookups by id. A caller either names the id on each play or keeps the handle from
 * GetPool and plays through it. Both routes take an object from the pool, set it up, and only then
 * call Play. The manager's maps are filled in Awake, so lookups made earlier find nothing.
 */
#include "game/presentation/PlayableManager.h"

#include "game/foundation/KelvoLogger.h"
#include "platform/reflect/SceneData.h"

PlayablePooledObject* PlayableManager::PlayableObjectPool::GetObject() {
    // The lock holds the pool for the length of this call, or yields null once its owner has gone.
    auto pool = _objectPool.lock();
    return pool ? pool->Get() : nullptr;
}

void PlayableManager::PlayableObjectPool::Play(const std::function<void(PlayablePooledObject&)>& beforePlay) {
    PlayablePooledObject* playable = GetObject();
    if (!playable) return;
    // The callback is optional; an empty one goes straight to Play.
    if (beforePlay) beforePlay(*playable);
    playable->Play();
}

void PlayableManager::PlayableObjectPool::PlayAtPosition(const platform::Vec3& position) {
    PlayablePooledObject* playable = GetObject();
    if (!playable) return;
    // The move must come before Play, since a playable may read its own position there, as
    // PlayableTextFadeAway does to work out its end height.
    playable->GetTransform().SetPosition(position);
    playable->Play();
}

std::shared_ptr<PlayableManager::PlayableObjectPool> PlayableManager::GetPool(const std::string& key) {
    PlayableManager* manager = Instance();
    if (!manager) return nullptr;
    auto it = manager->_publicObjectPools.find(key);
    return it == manager->_publicObjectPools.end() ? nullptr : it->second;
}

PlayablePooledObject* PlayableManager::GetPlayable(const std::string& key) {
    auto pool = GetPool(key);
    // An unknown id gives null without a log entry, unlike PlayAtPosition, so callers must check
    // the result.
    return pool ? pool->GetObject() : nullptr;
}

void PlayableManager::PlayAtPosition(const std::string& key, const platform::Vec3& position) {
    auto pool = GetPool(key);
    if (!pool) {
        KelvoLogger::Error("No playable pool for id '" + key + "'.",
                           Instance() ? &Instance()->GetSceneObject() : nullptr);
        return;
    }
    pool->PlayAtPosition(position);
}

std::shared_ptr<PlayableManager::Pool> PlayableManager::InnerPool(const std::string& key) const {
    auto it = _objectPools.find(key);
    return it == _objectPools.end() ? nullptr : it->second;
}

void PlayableManager::Awake() {
    Base::Awake();
    if (!IsRegisteredInstance()) return;  // a duplicate is on its way out

    _objectPools.clear();
    _publicObjectPools.clear();
    PlayablePooledObjectDatabase* database = _objectPoolDatabase.Get();
    if (!database) return;  // data always names one; a manager built in code may not
    for (const PlayablePooledObjectEntry& entry : database->Entries()) CreateObjectPool(entry);
}

void PlayableManager::CreateObjectPool(const PlayablePooledObjectEntry& entry) {
    // The check keeps the pool already built, with its template and sizes; overwriting it would
    // drop the pool behind handles already made.
    if (_objectPools.count(entry.Key)) {
        KelvoLogger::Error(
            "Playable id '" + entry.Key + "' is in the database twice; the first entry is used.",
            _objectPoolDatabase.Get());
        return;
    }
    // No pool is stored for this id, so GetPool returns null for it.
    if (!entry.Value) {
        KelvoLogger::Error("Playable id '" + entry.Key + "' has no template.", _objectPoolDatabase.Get());
        return;
    }

    platform::Ref<platform::Transform> defaultParent;
    // The first matching item wins; with no match the parent stays empty.
    for (const PlayableIdToDefaultParent& item : _defaultParentList) {
        if (item.PlayableId == entry.Key) {
            defaultParent = item.DefaultParent;
            break;
        }
    }

    // The create callback hands each new object its own pool, which does not exist yet while the
    // callbacks are made.
    auto self = std::make_shared<std::weak_ptr<Pool>>();
    // The callback outlives this function, so it captures copies of the references and not the
    // entry itself.
    platform::Ref<PlayablePooledObject> templ = entry.Value;
    auto create = [templ, defaultParent, self]() -> PlayablePooledObject* {
        PlayablePooledObject* original = templ.Get();
        if (!original) return nullptr;
        platform::SceneObject& copy = platform::Instantiate(original->GetSceneObject(), defaultParent.Get());
        auto* playable = copy.GetComponent<PlayablePooledObject>();
        if (!playable) return nullptr;
        // The pool is set before Create so that creation code can already rely on it. The link is
        // weak because the pool owns this callback, and a shared pointer here would form a cycle
        // that keeps the pool alive.
        playable->SetPool(*self);
        playable->Create();
        return playable;
    };
    auto pool = std::make_shared<Pool>(
        std::move(create), [](PlayablePooledObject* o) { o->Spawn(); },
        [](PlayablePooledObject* o) { o->Despawn(); },
        [](PlayablePooledObject* o) {
            // The object's own cleanup runs first, while its scene object still exists.
            o->Destroy();
            platform::Engine::Destroy(o->GetSceneObject());
        },
        entry.StartSize, entry.MaxSize);
    *self = pool;

    // This map holds the owning pointer, while the public handle built next stores only a weak
    // one.
    _objectPools[entry.Key] = pool;
    _publicObjectPools[entry.Key] = std::make_shared<PlayableObjectPool>(pool);
}
