/*
 * Enters the movement module's enums, components, asset and step record in the type registry, each
 * under a string name. The names are written out as literals, separate from the C++ identifiers,
 * so renaming a class leaves its registered name as it was. Data that refers to a type by name
 * depends on that string staying the same.
 */
#include "game/movement/MovementTypes.h"

#include "game/movement/BezierPathFollower.h"
#include "game/movement/CharacterControllerDestination.h"
#include "game/movement/CharacterControllerDirection.h"
#include "game/movement/CharacterControllerDirectionWithRigidbody.h"
#include "game/movement/DirectionalMovementInputProvider.h"
#include "game/movement/FollowTargetDestinationProvider.h"
#include "game/movement/FollowTargetDirectionProvider.h"
#include "game/movement/FollowTargetProviderBase.h"
#include "game/movement/GroundClickDestinationProvider.h"
#include "game/movement/JoystickInputBinder.h"
#include "game/movement/JoystickInputSO.h"
#include "game/movement/ScriptedJoystickInput.h"

void RegisterMovementTypes(platform::TypeRegistry& r) {
    // The name and number pairs are spelled out by hand, so an enumerator added to either enum is
    // not registered until it gets a pair here.
    r.Enum<CharacterControllerDestination::RotationUpdater>(
        "RotationUpdater", {{"None", 0}, {"Controller", 1}, {"NavigationAgent", 2}});
    r.Enum<TargetUpdateMode>("TargetUpdateMode", {{"OnUpdate", 0}, {"OnFixedUpdate", 1}, {"PerInterval", 2}});

    // Walkers.
    r.Component<CharacterControllerDirection>("CharacterControllerDirection");
    r.Component<CharacterControllerDirectionWithRigidbody>("CharacterControllerDirectionWithRigidbody");
    r.Component<CharacterControllerDestination>("CharacterControllerDestination");

    // Input.
    r.Asset<JoystickInputSO>("JoystickInputSO");
    r.Component<JoystickInputBinder>("JoystickInputBinder");
    r.Component<DirectionalMovementInputProvider>("DirectionalMovementInputProvider");
    // A plain value rather than a component: steps live inside the `_steps` list of
    // ScriptedJoystickInput, whose Describe exposes that list as a field.
    r.Record<ScriptedJoystickStep>("ScriptedJoystickStep");
    r.Component<ScriptedJoystickInput>("ScriptedJoystickInput");

    // Followers.
    r.Abstract<FollowTargetProviderBase>("FollowTargetProviderBase");
    r.Component<FollowTargetDirectionProvider>("FollowTargetDirectionProvider");
    r.Component<FollowTargetDestinationProvider>("FollowTargetDestinationProvider");
    r.Component<GroundClickDestinationProvider>("GroundClickDestinationProvider");
    r.Component<BezierPathFollower>("BezierPathFollower");
}
