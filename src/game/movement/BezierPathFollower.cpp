/*
 * Each update moves a guide distance along the path, clamps it to the requested one, and either
 * reports arrival and stops the controller or steers towards the guide point. The reached flag
 * gates all of this, and setting a new distance re-arms it.
 */
#include "game/movement/BezierPathFollower.h"

#include <cmath>

#include "platform/core/Time.h"

void BezierPathFollower::Describe(platform::TypeBuilder<BezierPathFollower>& t) {
    t.Field("_controller", &BezierPathFollower::_controller)
        .Field("_currentDistanceOnPath", &BezierPathFollower::_currentDistanceOnPath)
        .Field("_desiredDistanceOnPath", &BezierPathFollower::_desiredDistanceOnPath)
        .Field("_hasReachedDesiredDistance", &BezierPathFollower::_hasReachedDesiredDistance)
        .Field("_path", &BezierPathFollower::_path)
        .Operation("SetDesiredDistanceOnPath", &BezierPathFollower::SetDesiredDistanceOnPath);
}

void BezierPathFollower::SetDesiredDistanceOnPath(float desiredDistance) {
    _desiredDistanceOnPath = desiredDistance;
    // Asking for the distance already held counts as reached without raising the event.
    _hasReachedDesiredDistance = _currentDistanceOnPath == desiredDistance;
}

void BezierPathFollower::SetPath(platform::BezierPath* path) {
    _path.Reset(path);
    // A null path keeps the old distance.
    if (path) _currentDistanceOnPath = path->GetClosestDistanceAlongPath(GetTransform().Position());
}

void BezierPathFollower::Update() {
    if (_hasReachedDesiredDistance) return;
    const platform::BezierPath* path = _path.Get();
    CharacterControllerDirection* controller = _controller.Get();
    if (!path || !controller) return;

    _currentDistanceOnPath +=
        platform::Time::DeltaTime() * controller->MoveIntensity() * controller->BaseMoveSpeed();
    // Also handles a target behind the guide: at 7 with 5 requested, the distance drops to 5 and
    // counts as reached.
    if (_currentDistanceOnPath > _desiredDistanceOnPath) _currentDistanceOnPath = _desiredDistanceOnPath;
    const platform::Vec3 p = path->GetPointAtDistance(_currentDistanceOnPath);
    _hasReachedDesiredDistance = _currentDistanceOnPath >= _desiredDistanceOnPath;
    if (_hasReachedDesiredDistance) {
        // The flag is already set here, so a handler that requests a further distance can clear it
        // again and walking resumes next update.
        DestinationReached.Invoke();
        controller->SetMoveIntensity(0);
        return;
    }
    const platform::Vec3 here = GetTransform().Position();
    const platform::Vec3 toGuide{p.x - here.x, 0, p.z - here.z};
    const float horizontal = std::sqrt(toGuide.x * toGuide.x + toGuide.z * toGuide.z);
    // Dividing by a length near zero would give a meaningless direction.
    controller->SetMoveDirection(horizontal > 0.00001f ? toGuide / horizontal : platform::Vec3{0});
    controller->SetMoveIntensity(1);
}
