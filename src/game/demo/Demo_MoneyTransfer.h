#pragma once
// Moves money notes between a pile and a character at a fixed interval while the character is in
// range (the range's trigger calls Give_Begin/Give_End or Receive_Begin/Receive_End). The first note
// moves at once after entering, then one per interval.
#include "game/stacks/Demo_MoneyObject.h"
#include "game/stacks/ObjectTransfer.h"
#include "platform/core/Engine.h"
#include "platform/reflect/TypeRegistry.h"

namespace demo_detail {
// One note from source to receiver every `interval`, while both are there and the source has notes.
void TickTransfer(IObjectSource<Demo_MoneyObject>* source, IObjectReceiver<Demo_MoneyObject>* receiver,
                  float interval, float& time);
}  // namespace demo_detail

class Demo_MoneyFromStackToPlayer final : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Demo_MoneyFromStackToPlayer>& t);

    void Awake() override;
    void Update() override;
    void Give_Begin(platform::SceneObject* go);
    void Give_End(platform::SceneObject* go);

    platform::Ref<IObjectSource<Demo_MoneyObject>> Source;      // on this object
    platform::Ref<IObjectReceiver<Demo_MoneyObject>> Receiver;  // the character in range, if any
    float Interval = 0.1f;

private:
    float _time = 0;
};

class Demo_MoneyFromPlayerToStack final : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Demo_MoneyFromPlayerToStack>& t);

    void Awake() override;
    void Update() override;
    void Receive_Begin(platform::SceneObject* go);
    void Receive_End(platform::SceneObject* go);

    platform::Ref<IObjectReceiver<Demo_MoneyObject>> Receiver;  // on this object
    platform::Ref<IObjectSource<Demo_MoneyObject>> Source;      // the character in range, if any
    float Interval = 0.1f;

private:
    float _time = 0;
};
