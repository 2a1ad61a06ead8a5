/*
 * Forwards distances from the queue to a path follower and re-raises the follower's arrival as the
 * actor's DestinationReached. The subscription is made on enable and dropped on disable, through
 * the follower remembered in _subscribedFollower.
 */
#include "game/queues/QueueActorPathBase.h"

void QueueActorPathBase::Describe(platform::TypeBuilder<QueueActorPathBase>& t) {
    t.Base<QueueActor>().Field("_bezierPathFollower", &QueueActorPathBase::_bezierPathFollower);
}

void QueueActorPathBase::OnEnable() {
    SubscribeArrival();
}

void QueueActorPathBase::OnDisable() {
    UnsubscribeArrival();
}

void QueueActorPathBase::SubscribeArrival() {
    if (BezierPathFollower* follower = _bezierPathFollower.Get()) {
        follower->DestinationReached.Subscribe(this,
                                               &QueueActorPathBase::OnCharacterControllerReachedDestination);
        // Remembered separately because _bezierPathFollower may be replaced before the
        // subscription is dropped.
        _subscribedFollower.Reset(follower);
    }
}

void QueueActorPathBase::UnsubscribeArrival() {
    if (BezierPathFollower* follower = _subscribedFollower.Get()) {
        follower->DestinationReached.Unsubscribe(
            this, &QueueActorPathBase::OnCharacterControllerReachedDestination);
    }
    _subscribedFollower.Reset();
}

void QueueActorPathBase::UpdateDistanceOnPath(float distance) {
    if (BezierPathFollower* follower = _bezierPathFollower.Get())
        follower->SetDesiredDistanceOnPath(distance);
}

void QueueActorPathBase::OnCharacterControllerReachedDestination() {
    RaiseDestinationReachedEvent();
}

void QueueActorPathBase::SetPathFollower(BezierPathFollower* follower) {
    const bool live = IsActiveAndEnabled();
    // While the actor is disabled only the field changes, and OnEnable subscribes to the new
    // follower later. A null follower leaves the actor without arrivals.
    if (live) UnsubscribeArrival();
    _bezierPathFollower.Reset(follower);
    if (live) SubscribeArrival();
}
