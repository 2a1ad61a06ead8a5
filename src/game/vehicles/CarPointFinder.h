#pragma once
// Drives an enemy car from waypoint to waypoint: each time its destination controller reports the
// waypoint reached, the car heads for a random neighbour of it other than the one it came from.
#include "game/movement/CharacterControllerDestination.h"
#include "game/vehicles/CarPoint.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class CarPointFinder : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<CarPointFinder>& t);

    // Starts at `point` and drives to any of its neighbours.
    void Initialize(CarPoint* point);
    // The current waypoint becomes the previous one, `next` the current one, and the car drives there.
    void GoToPoint(CarPoint* next);
    // On to a neighbour of the current waypoint, not straight back unless it is a dead end.
    void ChooseNextPoint();

    CarPoint* CurrentPoint() const { return _currentPoint.Get(); }
    CarPoint* PreviousPoint() const { return _previousPoint.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::Ref<CharacterControllerDestination> _destinationController;
    platform::Ref<CarPoint> _currentPoint;
    platform::Ref<CarPoint> _previousPoint;
    // The controller listened on, so the listener comes off the same one.
    platform::Ref<CharacterControllerDestination> _listenedController;
};
