/*
 * Polls the touches every frame and turns a qualifying tap into a single SetDestination call on
 * `_target`. No tap is remembered between frames, and a ray that hits nothing sends the walker no
 * new destination.
 */
#include "game/movement/GroundClickDestinationProvider.h"

#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

void GroundClickDestinationProvider::Describe(platform::TypeBuilder<GroundClickDestinationProvider>& t) {
    t.Field("_target", &GroundClickDestinationProvider::_target);
}

void GroundClickDestinationProvider::Update() {
    if (platform::Input::TouchCount() < 2) return;
    const platform::Touch& first = platform::Input::GetTouch(0);
    // A first finger already resting when the second lands is past Began, so it sends nothing.
    if (first.phase != platform::TouchPhase::Began) return;
    CharacterControllerDestination* target = _target.Get();
    const platform::Camera* camera = platform::Camera::Main();
    const platform::PhysicsWorld* physics = platform::PhysicsWorld::TryGet();
    if (!target || !camera || !physics) return;
    if (auto hit = physics->RaycastFromScreen(*camera, first.position)) target->SetDestination(hit->point);
}
