/*
 * Re-aims the node on each update, with world y as up; without a main camera its rotation is left
 * alone.
 */
#include "game/presentation/CameraLooker.h"

#include "platform/render/Camera.h"

void CameraLooker::Update() {
    if (platform::Camera* camera = platform::Camera::Main())
        GetTransform().LookAt(camera->GetTransform().Position(), platform::Vec3{0, 1, 0});
}
