#pragma once
// The money note: a trailed flying pooled object worth some money, with its pool and the stacks that
// hold notes.
#include "game/economy/IValueHolder.h"
#include "game/stacks/AnimatedPooledObject.h"
#include "game/stacks/GlobalObjectPool.h"
#include "game/stacks/PooledObjectStackInitializer.h"
#include "game/stacks/RandomizedObjectStack.h"
#include "game/stacks/ShiftedObjectStacks.h"
#include "game/stacks/SingleColumnStack.h"


class Demo_MoneyObject final : public TrailedAnimatedPooledObject<Demo_MoneyObject>,
                               public IValueHolder<int> {
public:
    static void Describe(platform::TypeBuilder<Demo_MoneyObject>& t) {
        DescribeFields(t);
        t.Field("_value", &Demo_MoneyObject::_value);
    }

    int Value() const override { return _value; }
    void SetValue(int value) override { _value = value; }

    // A note handed out again starts clean wherever it was consumed: at the scene root, unscaled and
    // unrotated.
    void Despawn() override {
        TrailedAnimatedPooledObject::Despawn();
        platform::Transform& t = Transform();
        t.SetParent(nullptr, true);
        t.SetLocalScale(platform::Vec3(1.0f));
        t.SetLocalRotation(platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

private:
    int _value = 0;
};

class Demo_MoneyObjectPool final : public GlobalObjectPool<Demo_MoneyObject> {
public:
    static void Describe(platform::TypeBuilder<Demo_MoneyObjectPool>& t) { DescribeFields(t); }
};

class MoneyObjectStackInitializer final : public PooledObjectStackInitializer<Demo_MoneyObject> {
public:
    static void Describe(platform::TypeBuilder<MoneyObjectStackInitializer>& t) { DescribeFields(t); }
};

class MoneySingleColumnStack final : public SingleColumnStack<Demo_MoneyObject> {
public:
    static void Describe(platform::TypeBuilder<MoneySingleColumnStack>& t) { DescribeFields(t); }
};

// The floor money pile other components hand money to.
class MoneyStack final : public RandomizedObjectStack<Demo_MoneyObject> {
public:
    static void Describe(platform::TypeBuilder<MoneyStack>& t) { DescribeFields(t); }
};

class Demo_ShiftedMoneyStack final : public ShiftedMultiColumnObjectStack<Demo_MoneyObject> {
public:
    static void Describe(platform::TypeBuilder<Demo_ShiftedMoneyStack>& t) { DescribeFields(t); }
};
