#pragma once
// A queue actor that glides along the queue's path itself: the queue gives it a distance along the
// path, its path follower takes it there and reports the arrival.
#include "game/movement/BezierPathFollower.h"
#include "game/queues/QueueActor.h"

class QueueActorPathBase : public QueueActor {
public:
    static void Describe(platform::TypeBuilder<QueueActorPathBase>& t);

    virtual void UpdateDistanceOnPath(float distance);
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnCharacterControllerReachedDestination();

    BezierPathFollower* PathFollower() const { return _bezierPathFollower.Get(); }
    // Moves the arrival subscription over when the actor is enabled.
    void SetPathFollower(BezierPathFollower* follower);

protected:
    platform::Ref<BezierPathFollower> _bezierPathFollower;

private:
    void SubscribeArrival();
    void UnsubscribeArrival();
    platform::Ref<BezierPathFollower> _subscribedFollower;
};
