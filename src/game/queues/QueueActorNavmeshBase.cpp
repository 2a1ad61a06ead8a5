/*
 * Passes a queue's orders on to a character controller and turns the controller's arrival into the
 * actor's own event. UpdateLookDirection only stores a facing; the turn towards it starts on
 * arrival. The arrival subscription lasts while the component is enabled, and
 * _subscribedController records where it was made.
 */
#include "game/queues/QueueActorNavmeshBase.h"

void QueueActorNavmeshBase::Describe(platform::TypeBuilder<QueueActorNavmeshBase>& t) {
    t.Base<QueueActor>()
        .Field("_characterController", &QueueActorNavmeshBase::_characterController)
        .Field("_lookRotationAdjustDuration", &QueueActorNavmeshBase::_lookRotationAdjustDuration)
        .Field("_standingRotation", &QueueActorNavmeshBase::_standingRotation);
}

void QueueActorNavmeshBase::OnEnable() {
    SubscribeArrival();
}

void QueueActorNavmeshBase::OnDisable() {
    UnsubscribeArrival();
}

void QueueActorNavmeshBase::SubscribeArrival() {
    if (CharacterControllerDestination* controller = _characterController.Get()) {
        controller->DestinationReached.Subscribe(
            this, &QueueActorNavmeshBase::OnCharacterControllerReachedDestination);
        _subscribedController.Reset(controller);
    }
}

void QueueActorNavmeshBase::UnsubscribeArrival() {
    if (CharacterControllerDestination* controller = _subscribedController.Get()) {
        controller->DestinationReached.Unsubscribe(
            this, &QueueActorNavmeshBase::OnCharacterControllerReachedDestination);
    }
    // Clearing the record makes a second call do nothing.
    _subscribedController.Reset();
}

void QueueActorNavmeshBase::UpdateDestination(platform::Vec3 position) {
    // A turn still running from the last arrival would otherwise go on rotating the character as
    // it walks off.
    StopStandingTurn();
    if (CharacterControllerDestination* controller = _characterController.Get())
        controller->SetDestination(position);
}

void QueueActorNavmeshBase::UpdateLookDirection(platform::Vec3 lookDirection) {
    _standingRotation = platform::LookRotation(lookDirection, {0, 1, 0});
}

void QueueActorNavmeshBase::OnCharacterControllerReachedDestination() {
    // The tween is stored before the event is raised, so a listener that sends the actor on at
    // once can still stop it through UpdateDestination.
    _standingRotationTween =
        platform::DORotate(GetTransform(), platform::ToEuler(_standingRotation), _lookRotationAdjustDuration);
    RaiseDestinationReachedEvent();
}

void QueueActorNavmeshBase::SetCharacterController(CharacterControllerDestination* controller) {
    const bool live = IsActiveAndEnabled();
    if (live) UnsubscribeArrival();
    _characterController.Reset(controller);
    if (live) SubscribeArrival();
}
