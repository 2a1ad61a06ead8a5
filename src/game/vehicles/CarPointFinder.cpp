/*
 * Keeps an enemy car driving from waypoint to waypoint. Initialize sets the starting one and sends
 * the car to a neighbour. Once Start has subscribed, each DestinationReached runs ChooseNextPoint,
 * which asks the current waypoint for the next and passes it to GoToPoint. _currentPoint is where
 * the car is heading and _previousPoint is the waypoint before it.
 */
#include "game/vehicles/CarPointFinder.h"

#include "game/foundation/KelvoLogger.h"

void CarPointFinder::Describe(platform::TypeBuilder<CarPointFinder>& t) {
    t.Field("_destinationController", &CarPointFinder::_destinationController)
        .Field("_currentPoint", &CarPointFinder::_currentPoint)
        .Field("_previousPoint", &CarPointFinder::_previousPoint)
        .Operation("Initialize", &CarPointFinder::Initialize)
        .Operation("GoToPoint", &CarPointFinder::GoToPoint)
        .Operation("ChooseNextPoint", &CarPointFinder::ChooseNextPoint);
}

void CarPointFinder::Awake() {
    // A car that leaves the field empty means the controller on the car itself.
    if (!_destinationController) _destinationController.Reset(GetComponent<CharacterControllerDestination>());
}

void CarPointFinder::Start() {
    CharacterControllerDestination* controller = _destinationController.Get();
    if (!controller) {
        KelvoLogger::Warning("The enemy car has no destination controller to drive between waypoints with.",
                             &GetSceneObject());
        return;
    }
    controller->DestinationReached.Subscribe(this, &CarPointFinder::ChooseNextPoint);
    // Kept apart from _destinationController, so that OnDestroy unsubscribes from this same
    // controller even if that field has changed since.
    _listenedController.Reset(controller);
}

void CarPointFinder::OnDestroy() {
    if (CharacterControllerDestination* controller = _listenedController.Get())
        controller->DestinationReached.Unsubscribe(this, &CarPointFinder::ChooseNextPoint);
    _listenedController.Reset();
}

void CarPointFinder::Initialize(CarPoint* point) {
    if (!point) {
        KelvoLogger::Warning("The enemy car was given no waypoint to start from.", &GetSceneObject());
        return;
    }
    _currentPoint.Reset(point);
    // The start is already current here, so starting at A with neighbour B leaves A as previous
    // and B as current. Null rules out no neighbour for the first leg.
    GoToPoint(point->GetNextPoint(nullptr));
}

void CarPointFinder::GoToPoint(CarPoint* next) {
    // No way on (reported by the waypoint): the car stays where it was heading.
    if (!next) return;
    // Must come before the reset below: otherwise both fields would name the new waypoint and the
    // one just left could not be ruled out.
    _previousPoint = _currentPoint;
    _currentPoint.Reset(next);
    if (CharacterControllerDestination* controller = _destinationController.Get()) {
        controller->SetDestination(next->GetTransform().Position());
    } else {
        KelvoLogger::Warning("The enemy car has no destination controller to drive with.", &GetSceneObject());
    }
}

void CarPointFinder::ChooseNextPoint() {
    CarPoint* current = _currentPoint.Get();
    if (!current) {
        KelvoLogger::Warning("The enemy car has no waypoint to drive on from.", &GetSceneObject());
        return;
    }
    // On arrival at B from A, the choice is among B's neighbours other than A; picking C makes B
    // previous and C current.
    GoToPoint(current->GetNextPoint(_previousPoint.Get()));
}
