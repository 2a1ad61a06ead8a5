#pragma once
// A first-in-first-out line of actors served one at a time. A routine owned by the queue takes the
// front actor, walks it to the serving spot, waits for its arrival, holds it while the queue is
// paused, lets it act, sends it away and takes the next one, with short pauses between the steps.
// Waiting actors move up one place only when the next actor is taken, not when one leaves.
//
// Concrete queues say where each place is (OnUpdateActorData) and prepare the actor before it acts
// (OnBeforeCurrentActorActs, e.g. hand it the stack to take from). Closed types describe their
// fields with `ActorQueue<T>::DescribeFields(t)` (or a derived base's).
#include <deque>

#include "game/foundation/KelvoLogger.h"
#include "game/queues/QueueActor.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"

template <class TQueueActor>
class ActorQueue : public platform::Behaviour {
public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        t.Field("_delayAfterActorReachesDestination", &ActorQueue::_delayAfterActorReachesDestination)
            .Field("_delayAfterActorFinishesActing", &ActorQueue::_delayAfterActorFinishesActing)
            .Field("_delayAfterActorLeavesQueue", &ActorQueue::_delayAfterActorLeavesQueue)
            .Field("_isPaused", &ActorQueue::_isPaused);
    }

    // Takes effect only at the moment the front actor is about to act.
    virtual bool IsPaused() const { return _isPaused; }
    virtual void SetIsPaused(bool paused) { _isPaused = paused; }
    bool HasActors() const;
    int WaitingCount() const { return static_cast<int>(_actorQueue.size()); }
    // The actor being served, or the last one served until the next is taken.
    TQueueActor* CurrentActor() const { return _currentActor.Get(); }
    // The i-th waiting actor (0: the next to be served).
    TQueueActor* WaitingActor(int index) const { return _actorQueue[static_cast<size_t>(index)].Get(); }

    virtual void OnCurrentActorReachedDestination();
    virtual void OnCurrentActorFinishedActing();
    void Awake() override {}
    virtual void OnBeforeCurrentActorActs() = 0;
    // Appends the actor to the line and sends it to its place at once.
    virtual void Join(TQueueActor* newActor);
    virtual void OnNewActorJoinedQueue(TQueueActor* actor);
    virtual void UpdateEveryActorData();
    virtual void OnUpdateActorData(int actorIndex, TQueueActor* actor) = 0;

    void Start() override { StartRoutine(QueueManagement()); }

protected:
    std::deque<platform::Ref<TQueueActor>> _actorQueue;
    float _delayAfterActorReachesDestination = 0.1f;
    float _delayAfterActorFinishesActing = 0.1f;
    float _delayAfterActorLeavesQueue = 0.1f;
    bool _isPaused = false;
    platform::Ref<TQueueActor> _currentActor;
    bool _currentActorReachedDestination = false;
    bool _currentActorFinishedActing = false;

private:
    platform::Routine QueueManagement();
    // Actors must not be destroyed while they wait; if one is anyway, it drops out of the line
    // instead of being served as a dead object.
    void DropDeadActors();
};

template <class TQueueActor>
bool ActorQueue<TQueueActor>::HasActors() const {
    for (const auto& actor : _actorQueue) {
        if (actor) return true;
    }
    return false;
}

template <class TQueueActor>
void ActorQueue<TQueueActor>::OnCurrentActorReachedDestination() {
    if (TQueueActor* actor = _currentActor.Get()) {
        actor->DestinationReached.Unsubscribe(this, &ActorQueue::OnCurrentActorReachedDestination);
    }
    _currentActorReachedDestination = true;
}

template <class TQueueActor>
void ActorQueue<TQueueActor>::OnCurrentActorFinishedActing() {
    if (TQueueActor* actor = _currentActor.Get()) {
        actor->ActionFinished.Unsubscribe(this, &ActorQueue::OnCurrentActorFinishedActing);
    }
    _currentActorFinishedActing = true;
}

template <class TQueueActor>
void ActorQueue<TQueueActor>::Join(TQueueActor* newActor) {
    if (!newActor) {
        KelvoLogger::Warning("Nobody to join the queue.", &GetSceneObject());
        return;
    }
    _actorQueue.emplace_back(newActor);
    OnNewActorJoinedQueue(newActor);
}

template <class TQueueActor>
void ActorQueue<TQueueActor>::OnNewActorJoinedQueue(TQueueActor* actor) {
    // With an actor being served at the front, the newcomer lines up behind the last waiting one.
    int index = static_cast<int>(_actorQueue.size());
    if (!_currentActor) index -= 1;
    OnUpdateActorData(index, actor);
}

template <class TQueueActor>
void ActorQueue<TQueueActor>::UpdateEveryActorData() {
    for (size_t i = 0; i < _actorQueue.size(); ++i) {
        if (TQueueActor* actor = _actorQueue[i].Get()) OnUpdateActorData(static_cast<int>(i), actor);
    }
}

template <class TQueueActor>
void ActorQueue<TQueueActor>::DropDeadActors() {
    std::erase_if(_actorQueue, [](const platform::Ref<TQueueActor>& actor) { return !actor; });
}

template <class TQueueActor>
platform::Routine ActorQueue<TQueueActor>::QueueManagement() {
    // The delays as they are now; later changes of the fields do not reach the running line.
    const platform::WaitSeconds afterReaching{_delayAfterActorReachesDestination};
    const platform::WaitSeconds afterActing{_delayAfterActorFinishesActing};
    const platform::WaitSeconds afterLeaving{_delayAfterActorLeavesQueue};
    // A served actor destroyed halfway through (which it must not be) ends its turn instead of
    // holding the line for ever.
    auto gone = [this] { return !_currentActor; };

    for (;;) {
        _currentActorReachedDestination = false;
        _currentActorFinishedActing = false;
        co_await platform::WaitUntil([this] { return HasActors(); });
        DropDeadActors();

        UpdateEveryActorData();
        _currentActor = _actorQueue.front();
        _actorQueue.pop_front();
        _currentActor->DestinationReached.Subscribe(this, &ActorQueue::OnCurrentActorReachedDestination);

        co_await platform::WaitUntil([&] { return _currentActorReachedDestination || gone(); });
        if (gone()) continue;
        co_await afterReaching;
        co_await platform::WaitWhile([&] { return IsPaused() && !gone(); });
        if (gone()) continue;

        _currentActor->ActionFinished.Subscribe(this, &ActorQueue::OnCurrentActorFinishedActing);
        OnBeforeCurrentActorActs();
        if (TQueueActor* actor = _currentActor.Get()) actor->Act();
        co_await platform::WaitUntil([&] { return _currentActorFinishedActing || gone(); });
        if (gone()) continue;
        co_await afterActing;
        if (TQueueActor* actor = _currentActor.Get()) actor->Leave();
        co_await afterLeaving;
    }
}
