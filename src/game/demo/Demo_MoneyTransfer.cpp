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
// A character carries its notes on its back: the stack may sit on a child of the object the trigger
// reports.
template <class T>
T* Find(platform::SceneObject* go) {
    return go ? go->GetComponentInChildren<T>() : nullptr;
}
}  // namespace

void Demo_MoneyFromStackToPlayer::Describe(platform::TypeBuilder<Demo_MoneyFromStackToPlayer>& t) {
    t.Field("Source", &Demo_MoneyFromStackToPlayer::Source)
        .Field("Receiver", &Demo_MoneyFromStackToPlayer::Receiver)
        .Field("Interval", &Demo_MoneyFromStackToPlayer::Interval)
        // Called by the range's trigger with the character that entered or left.
        .Operation("Give_Begin", &Demo_MoneyFromStackToPlayer::Give_Begin)
        .Operation("Give_End", &Demo_MoneyFromStackToPlayer::Give_End);
}

void Demo_MoneyFromStackToPlayer::Awake() {
    if (!Source) Source.Reset(GetComponent<IObjectSource<Demo_MoneyObject>>());
}

void Demo_MoneyFromStackToPlayer::Update() {
    demo_detail::TickTransfer(Source.Get(), Receiver.Get(), Interval, _time);
}

void Demo_MoneyFromStackToPlayer::Give_Begin(platform::SceneObject* go) {
    // The countdown goes on from where it stood: it starts at 0, so the first note moves at once, and
    // stepping out and back in does not move the next note any sooner.
    Receiver.Reset(Find<IObjectReceiver<Demo_MoneyObject>>(go));
}

void Demo_MoneyFromStackToPlayer::Give_End(platform::SceneObject* go) {
    // Only the character that left ends the transfer; another one may have entered since.
    if (Receiver.Get() == Find<IObjectReceiver<Demo_MoneyObject>>(go)) Receiver.Reset();
}

void Demo_MoneyFromPlayerToStack::Describe(platform::TypeBuilder<Demo_MoneyFromPlayerToStack>& t) {
    t.Field("Receiver", &Demo_MoneyFromPlayerToStack::Receiver)
        .Field("Source", &Demo_MoneyFromPlayerToStack::Source)
        .Field("Interval", &Demo_MoneyFromPlayerToStack::Interval)
        .Operation("Receive_Begin", &Demo_MoneyFromPlayerToStack::Receive_Begin)
        .Operation("Receive_End", &Demo_MoneyFromPlayerToStack::Receive_End);
}

void Demo_MoneyFromPlayerToStack::Awake() {
    if (!Receiver) Receiver.Reset(GetComponent<IObjectReceiver<Demo_MoneyObject>>());
}

void Demo_MoneyFromPlayerToStack::Update() {
    demo_detail::TickTransfer(Source.Get(), Receiver.Get(), Interval, _time);
}

void Demo_MoneyFromPlayerToStack::Receive_Begin(platform::SceneObject* go) {
    Source.Reset(Find<IObjectSource<Demo_MoneyObject>>(go));
}

void Demo_MoneyFromPlayerToStack::Receive_End(platform::SceneObject* go) {
    if (Source.Get() == Find<IObjectSource<Demo_MoneyObject>>(go)) Source.Reset();
}
