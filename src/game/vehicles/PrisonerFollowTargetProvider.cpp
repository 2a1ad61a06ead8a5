/*
 * Ends the base follow first, then sets the move intensity to 1 and updates the agent's speed.
 */
#include "game/vehicles/PrisonerFollowTargetProvider.h"

void PrisonerFollowTargetProvider::StopProviding() {
    FollowTargetDestinationProvider::StopProviding();
    if (CharacterControllerDestination* controller = _controller.Get()) {
        controller->SetMoveIntensity(1);
        controller->UpdateAgentSpeed();
    }
}
