/*
 * DisableCamera returns at once and leaves the wait to a routine, which deactivates this
 * component's own object when `delay` seconds have passed.
 */
#include "game/vehicles/DelayVirtualCamera.h"

void DelayVirtualCamera::Describe(platform::TypeBuilder<DelayVirtualCamera>& t) {
    t.Field("delay", &DelayVirtualCamera::delay, platform::FieldRange{0, 3600})
        .Operation("DisableCamera", &DelayVirtualCamera::DisableCamera);
}

void DelayVirtualCamera::DisableCamera() {
    StartRoutine(DisableLater());
}

platform::Routine DelayVirtualCamera::DisableLater() {
    co_await platform::WaitSeconds{delay};
    GetSceneObject().SetActive(false);
}
