#pragma once
// Moves a direct walker along a Bezier path up to a requested distance, and reports arrival. A guide
// point runs ahead along the path at the speed the character walked with in the previous frame; the
// character is steered towards it. The follower only moves forward: a distance behind the current one
// counts as reached at once.
#include "game/movement/CharacterControllerDirection.h"
#include "platform/core/Component.h"
#include "platform/events/Event.h"
#include "platform/paths/BezierPath.h"
#include "platform/reflect/TypeRegistry.h"

class BezierPathFollower : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<BezierPathFollower>& t);

    // Raised when the guide point reaches the desired distance.
    platform::Event<> DestinationReached;

    // Give the path first: the current distance is where the follower stands along it.
    void SetDesiredDistanceOnPath(float desiredDistance);
    void SetPath(platform::BezierPath* path);

    platform::BezierPath* Path() const { return _path.Get(); }
    float CurrentDistanceOnPath() const { return _currentDistanceOnPath; }
    float DesiredDistanceOnPath() const { return _desiredDistanceOnPath; }
    bool HasReachedDesiredDistance() const { return _hasReachedDesiredDistance; }
    CharacterControllerDirection* Controller() const { return _controller.Get(); }
    void SetController(CharacterControllerDirection* controller) { _controller.Reset(controller); }

    void Update() override;

protected:
    platform::Ref<CharacterControllerDirection> _controller;
    float _currentDistanceOnPath = 0;
    float _desiredDistanceOnPath = 0;
    bool _hasReachedDesiredDistance = true;
    platform::Ref<platform::BezierPath> _path;
};
