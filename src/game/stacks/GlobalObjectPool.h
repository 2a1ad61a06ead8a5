#pragma once
// One global pool per pooled object type (money notes, shields, loot are independent singletons). It
// hands out copies of a template and takes them back.
#include <memory>
#include <string>

#include "game/foundation/KelvoLogger.h"
#include "game/foundation/PooledObject.h"
#include "game/foundation/Singleton.h"
#include "platform/reflect/SceneData.h"
#include "platform/reflect/TypeRegistry.h"

// What any global pool tells about itself, whatever its object type (the run report and the
// developer panel list them all).
class IGlobalObjectPool {
public:
    virtual ~IGlobalObjectPool() = default;
    // The most objects of the pool that existed at once.
    virtual int LargestSize() const = 0;
    // Stored and handed out now, and the most it may have.
    virtual int CountAll() const = 0;
    virtual int MaxSize() const = 0;
};

template <class TPooledObject>
class GlobalObjectPool : public Singleton<GlobalObjectPool<TPooledObject>>, public IGlobalObjectPool {
    using Base = Singleton<GlobalObjectPool<TPooledObject>>;

public:
    using Pool = platform::ObjectPool<TPooledObject>;

    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        t.Field("_pooledObject", &GlobalObjectPool::_pooledObject, platform::Required)
            // The start size is allocated up front; the maximum bounds the objects that exist at once,
            // stored and handed out. A pool of none could never hand anything out.
            .Field("_startSize", &GlobalObjectPool::_startSize, platform::FieldRange{0, 10000})
            .Field("_maxSize", &GlobalObjectPool::_maxSize, platform::FieldRange{1, 100000});
    }

    // The pool of this object type, or nothing when the scene has none (callers must not go on).
    static GlobalObjectPool* GetPool() { return Base::InstanceOrNull(); }

    // An active object taken from the pool; callers place, parent and animate it. Null once `_maxSize`
    // objects of the pool are out (said once per pool): callers skip, wait or stop, and keep whatever
    // the object would have carried.
    TPooledObject* GetObject() {
        if (!_objectPool) return nullptr;
        TPooledObject* o = _objectPool->Get();
        if (!o && !_objectPool->CanGet()) ReportFull();
        return o;
    }
    // Whether GetObject would hand out an object now; asking a full pool counts as being turned away.
    bool CanGetObject() {
        if (!_objectPool) return false;
        if (_objectPool->CanGet()) return true;
        ReportFull();
        return false;
    }
    int MaxSize() const override { return _maxSize; }
    // Stored and handed out: never more than MaxSize().
    int CountAll() const override { return _objectPool ? _objectPool->CountAll() : 0; }

    // Binds an object created elsewhere to this pool.
    void InitializeObject(TPooledObject* pooledObject) {
        if (pooledObject) pooledObject->SetPool(_objectPool);
    }

    void Awake() override {
        Base::Awake();
        if (!this->IsRegisteredInstance()) return;  // a duplicate is on its way out
        _objectPool = std::make_shared<Pool>(
            [this] { return CreateAction(); }, [this](TPooledObject* o) { GetAction(o); },
            [this](TPooledObject* o) { ReleaseAction(o); }, [this](TPooledObject* o) { DestroyAction(o); },
            _startSize, _maxSize);
    }

    int LargestSize() const override { return _objectPool ? _objectPool->LargestCountAll() : 0; }

    // For tests and tools.
    const std::shared_ptr<Pool>& InnerPool() const { return _objectPool; }
    void SetTemplate(TPooledObject* templ) { _pooledObject.Reset(templ); }

protected:
    void ReportFull() {
        if (_reportedFull) return;
        _reportedFull = true;
        KelvoLogger::Warning("The pool '" + this->GetSceneObject().Name() + "' has all of its _maxSize " +
                                 std::to_string(_maxSize) +
                                 " objects out; it hands out more only as they come back",
                             &this->GetSceneObject());
    }

    virtual TPooledObject* CreateAction() {
        TPooledObject* templ = _pooledObject.Get();
        if (!templ) return nullptr;
        platform::SceneObject& copy = platform::Instantiate(templ->GetSceneObject());
        auto* o = copy.GetComponent<TPooledObject>();
        if (!o) return nullptr;
        o->SetPool(_objectPool);
        o->Create();
        return o;
    }
    virtual void GetAction(TPooledObject* o) { o->Spawn(); }
    virtual void ReleaseAction(TPooledObject* o) { o->Despawn(); }
    virtual void DestroyAction(TPooledObject* o) {
        o->Destroy();
        platform::Engine::Destroy(o->GetSceneObject());
    }

    platform::Ref<TPooledObject> _pooledObject;
    int _startSize = 20;
    int _maxSize = 1000;
    std::shared_ptr<Pool> _objectPool;
    bool _reportedFull = false;
};
