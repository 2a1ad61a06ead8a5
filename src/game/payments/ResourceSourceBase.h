#pragma once
// A valued object source that spends a resource: asked for an object, it takes one from the global
// pool, makes it worth what was asked (never more than the resource holds) and takes that value off
// the resource at once. The money is then in the object until it lands somewhere.
#include <algorithm>

#include "game/economy/Amounts.h"
#include "game/economy/Resource.h"
#include "game/foundation/KelvoLogger.h"
#include "game/payments/IValuedObjectSource.h"
#include "game/stacks/GlobalObjectPool.h"
#include "platform/core/Engine.h"
#include "platform/reflect/TypeRegistry.h"

template <class T>
class ResourceSourceBase : public platform::Behaviour, public IValuedObjectSource<T> {
public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        t.Field("_resource", &ResourceSourceBase::_resource, platform::Required)
            .Field("_defaultResourceValue", &ResourceSourceBase::_defaultResourceValue);
    }

    Resource* GetResource() const { return _resource.Get(); }
    void SetResource(Resource* resource) { _resource.Reset(resource); }

    platform::Event<T*>& OnGiveObject() override { return _onGiveObject; }

    // A source never hands out a note worth less than nothing: with an empty (or overdrawn) resource
    // the note is worth 0 and the resource is left alone. Nothing without a pool or a resource.
    T* GetObject(int desiredValue) override {
        Resource* resource = _resource.Get();
        if (!resource) return nullptr;  // data always names one; a source built in code may not
        auto* pool = GlobalObjectPool<T>::GetPool();
        if (!pool) {
            KelvoLogger::Error("No pool to hand out objects from the resource source",
                               &this->GetSceneObject());
            return nullptr;
        }
        // With every object of the pool out (the pool says so once) the money stays in the resource.
        T* object = pool->GetObject();
        if (!object) return nullptr;
        const int value = std::max(0, std::min(desiredValue, resource->Amount()));
        object->Transform().SetPosition(this->GetTransform().Position());
        object->SetValue(value);
        _onGiveObject.Invoke(object);
        if (value != 0)
            resource->SetAmount(AddAmount(resource->Amount(), -static_cast<long long>(value), "the money"));
        return object;
    }
    bool HasObject(int minimumValue) override {
        const Resource* resource = _resource.Get();
        return resource && resource->Amount() >= minimumValue && PoolCanGive();
    }
    T* GetObject() override { return GetObject(_defaultResourceValue); }
    bool HasObject() override {
        const Resource* resource = _resource.Get();
        return resource && resource->Amount() > 0 && PoolCanGive();
    }

protected:
    // Takers wait while the pool has every object out. Without a pool they are let through, so that
    // GetObject says what is missing.
    static bool PoolCanGive() {
        auto* pool = GlobalObjectPool<T>::GetPool();
        return !pool || pool->CanGetObject();
    }

    platform::Ref<Resource> _resource;
    int _defaultResourceValue = 5;
    platform::Event<T*> _onGiveObject;
};
