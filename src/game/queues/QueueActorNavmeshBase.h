#pragma once
// A queue actor that walks over the navigation surface: the queue gives it a destination and the
// direction to face while it stands there; on every arrival it turns to that facing and reports.
#include "game/movement/CharacterControllerDestination.h"
#include "game/queues/QueueActor.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

class QueueActorNavmeshBase : public QueueActor {
public:
    static void Describe(platform::TypeBuilder<QueueActorNavmeshBase>& t);

    virtual void UpdateDestination(platform::Vec3 position);
    virtual void UpdateLookDirection(platform::Vec3 lookDirection);
    void OnEnable() override;
    void OnDisable() override;
    // Every arrival raises DestinationReached, also after the actor has left its queue: the queue
    // listens only while it serves the actor.
    virtual void OnCharacterControllerReachedDestination();

    CharacterControllerDestination* CharacterController() const { return _characterController.Get(); }
    // Moves the arrival subscription over when the actor is enabled.
    void SetCharacterController(CharacterControllerDestination* controller);
    platform::Quat StandingRotation() const { return _standingRotation; }
    // Leaves the character facing where the turn has got to.
    void StopStandingTurn() { _standingRotationTween.Kill(false); }

protected:
    platform::Ref<CharacterControllerDestination> _characterController;
    float _lookRotationAdjustDuration = 0.2f;
    platform::Quat _standingRotation{1, 0, 0, 0};
    platform::Tween _standingRotationTween;

private:
    void SubscribeArrival();
    void UnsubscribeArrival();
    // The controller subscribed to, so the same one is left even if the field changes meanwhile.
    platform::Ref<CharacterControllerDestination> _subscribedController;
};
