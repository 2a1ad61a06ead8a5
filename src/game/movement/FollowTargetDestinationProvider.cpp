/*
 * Runs on each pass of the base class's routine: it first renews the destination, then derives the
 * walking intensity from the distance left.
 */
#include "game/movement/FollowTargetDestinationProvider.h"

#include "game/movement/FollowIntensity.h"

void FollowTargetDestinationProvider::Describe(platform::TypeBuilder<FollowTargetDestinationProvider>& t) {
    t.Base<FollowTargetProviderBase>()
        .Field("_controller", &FollowTargetDestinationProvider::_controller)
        .Field("_speedByRemainingDistance", &FollowTargetDestinationProvider::_speedByRemainingDistance);
}

void FollowTargetDestinationProvider::Provide() {
    const platform::Transform* target = FollowTransform();
    CharacterControllerDestination* controller = _controller.Get();
    if (!target || !controller) return;
    // Each call re-arms the controller's DestinationReached, even when the target has not moved.
    controller->SetDestination(target->Position());
    // Negative once inside the stopping distance, so the curve is evaluated there too; 5 remaining
    // with a stopping distance of 2 gives 3.
    const float left = controller->RemainingDistance() - controller->StoppingDistance();
    controller->SetMoveIntensity(FollowIntensity(_speedByRemainingDistance, left));
}
