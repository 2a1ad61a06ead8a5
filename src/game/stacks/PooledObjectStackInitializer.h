#pragma once
// Fills the stack next to it with a starting amount of pooled objects when the scene begins.
#include <vector>

#include "game/foundation/KelvoLogger.h"
#include "game/stacks/GlobalObjectPool.h"
#include "game/stacks/ObjectStackBase.h"

template <class TPooledObject>
class PooledObjectStackInitializer : public platform::Behaviour {
public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        // One pooled object (a scene object tree) is made per unit at start.
        t.Field("_startingAmount", &PooledObjectStackInitializer::_startingAmount,
                platform::FieldRange{0, 10000});
    }

    void Start() override { InitializeStack(); }

    virtual void InitializeStack() {
        auto* stack = GetComponent<ObjectStackBase<TPooledObject>>();
        if (!stack) {
            KelvoLogger::Warning("No stack of this object type next to the stack initializer",
                                 &GetSceneObject());
            return;
        }
        std::vector<TPooledObject*> objects;
        if (_startingAmount > 0) {
            auto* pool = GlobalObjectPool<TPooledObject>::GetPool();
            if (!pool) {
                KelvoLogger::Warning("No pool of this object type in the scene", &GetSceneObject());
                return;
            }
            objects.reserve(static_cast<size_t>(_startingAmount));
            for (int i = 0; i < _startingAmount; ++i) {
                TPooledObject* o = pool->GetObject();
                if (!o) break;  // the pool has every object out (and said so): the stack starts with fewer
                objects.push_back(o);
            }
        }
        stack->InitializeWithObjects(objects);
    }

protected:
    int _startingAmount = 10;
};
