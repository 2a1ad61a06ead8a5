/*
 * Aims in a straight line at the target on each pass of the base class's routine; the controller
 * then moves and turns in its own Update using the stored values.
 */
#include "game/movement/FollowTargetDirectionProvider.h"

#include "game/movement/FollowIntensity.h"

void FollowTargetDirectionProvider::Describe(platform::TypeBuilder<FollowTargetDirectionProvider>& t) {
    t.Base<FollowTargetProviderBase>()
        .Field("_controller", &FollowTargetDirectionProvider::_controller)
        .Field("_speedByRemainingDistance", &FollowTargetDirectionProvider::_speedByRemainingDistance)
        .Field("_stoppingDistance", &FollowTargetDirectionProvider::_stoppingDistance);
}

void FollowTargetDirectionProvider::Provide() {
    const platform::Transform* target = FollowTransform();
    CharacterControllerDirection* controller = _controller.Get();
    if (!target || !controller) return;
    const platform::Vec3 d = target->Position() - controller->GetTransform().Position();
    const float dist = glm::length(d);
    // Avoids dividing by zero when both stand on the same spot; the zero direction then leaves the
    // controller's facing alone. An offset of (3, 4, 0) has length 5 and gives x = 0.6.
    const platform::Vec3 dir = dist > 0.00001f ? d / dist : platform::Vec3{0};
    // The 3D unit vector with its height dropped: a target above or below walks slower.
    controller->SetMoveDirection({dir.x, 0, dir.z});
    // The distance includes height, so a target straight overhead still counts as far away.
    controller->SetMoveIntensity(FollowIntensity(_speedByRemainingDistance, dist - _stoppingDistance));
}
