/*
 * Glides a car into the stop's pose with two tweens on its transform, one for position and one for
 * rotation, started together.
 */
#include "game/vehicles/CarStop.h"

#include "game/foundation/KelvoLogger.h"
#include "game/vehicles/Car.h"
#include "platform/tween/Tween.h"

void CarStop::Describe(platform::TypeBuilder<CarStop>& t) {
    t.Field("_alignPosition", &CarStop::_alignPosition)
        .Field("_jumpOutPosition", &CarStop::_jumpOutPosition)
        .Operation("Align", &CarStop::Align);
}

void CarStop::Align(Car* car) {
    const platform::Transform* pose = _alignPosition.Get();
    if (!car || !pose) {
        KelvoLogger::Warning(car ? "The parking stop has no align position; the car stays where it is."
                                 : "A parking stop was asked to align no car.",
                             &GetSceneObject());
        return;
    }
    platform::Transform& body = car->GetTransform();
    // Move and turn together, the turn the short way round.
    platform::DOMove(body, pose->Position(), kAlignSeconds);
    // Both tweens share kAlignSeconds, 0.4, so place and heading arrive together; with different
    // times the car would still turn after stopping, or the reverse.
    platform::DORotate(body, pose->EulerAngles(), kAlignSeconds);
}
