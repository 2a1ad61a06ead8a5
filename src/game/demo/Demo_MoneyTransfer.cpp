#include "game/demo/Demo_MoneyTransfer.h"

namespace demo_detail {
void TickTransfer(IObjectSource<Demo_MoneyObject>* source, IObjectReceiver<Demo_MoneyObject>* receiver,
                  float interval, float& time) {
    if (!source || !receiver || !source->HasObject()) return;
    time -= platform::Time::DeltaTime();
    if (time > 0) return;
    if (Demo_MoneyObject* note = source->GetObject()) receiver->ReceiveObject(note);
    time = interval;
}
}  // namespace demo_detail

namespace {
template <class T>
T* Find(platform::SceneObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}
}  // namespace

void Demo_MoneyFromStackToPlayer::Describe(platform::TypeBuilder<Demo_MoneyFromStackToPlayer>& t) {
    t.Field("Source", &Demo_MoneyFromStackToPlayer::Source)
        .Field("Receiver", &Demo_MoneyFromStackToPlayer::Receiver)
        .Field("Interval", &Demo_MoneyFromStackToPlayer::Interval);
}

void Demo_MoneyFromStackToPlayer::Awake() {
    if (!Source) Source.Reset(GetComponent<IObjectSource<Demo_MoneyObject>>());
}

void Demo_MoneyFromStackToPlayer::Update() {
    demo_detail::TickTransfer(Source.Get(), Receiver.Get(), Interval, _time);
}

void Demo_MoneyFromStackToPlayer::Give_Begin(platform::SceneObject* go) {
    Receiver.Reset(Find<IObjectReceiver<Demo_MoneyObject>>(go));
    _time = 0;  // the first note moves at once
}

void Demo_MoneyFromStackToPlayer::Give_End(platform::SceneObject* go) {
    // Only the character that left ends the transfer; another one may have entered since.
    if (Receiver.Get() == Find<IObjectReceiver<Demo_MoneyObject>>(go)) Receiver.Reset();
}

void Demo_MoneyFromPlayerToStack::Describe(platform::TypeBuilder<Demo_MoneyFromPlayerToStack>& t) {
    t.Field("Receiver", &Demo_MoneyFromPlayerToStack::Receiver)
        .Field("Source", &Demo_MoneyFromPlayerToStack::Source)
        .Field("Interval", &Demo_MoneyFromPlayerToStack::Interval);
}

void Demo_MoneyFromPlayerToStack::Awake() {
    if (!Receiver) Receiver.Reset(GetComponent<IObjectReceiver<Demo_MoneyObject>>());
}

void Demo_MoneyFromPlayerToStack::Update() {
    demo_detail::TickTransfer(Source.Get(), Receiver.Get(), Interval, _time);
}

void Demo_MoneyFromPlayerToStack::Receive_Begin(platform::SceneObject* go) {
    Source.Reset(Find<IObjectSource<Demo_MoneyObject>>(go));
    _time = 0;
}

void Demo_MoneyFromPlayerToStack::Receive_End(platform::SceneObject* go) {
    if (Source.Get() == Find<IObjectSource<Demo_MoneyObject>>(go)) Source.Reset();
}
