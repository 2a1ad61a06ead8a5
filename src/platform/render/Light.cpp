/*
 * Reflects the sun's settings by name and derives its direction from the object's transform, with
 * a fixed fallback for scenes without a light.
 */
#include "platform/render/Light.h"

#include "platform/core/Transform.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::_color)
        .Field("intensity", &Light::_intensity)
        .Field("shadowStrength", &Light::_shadowStrength)
        .Field("skyColor", &Light::_skyColor)
        .Field("groundColor", &Light::_groundColor)
        .Field("fog", &Light::_fog)
        .Field("fogStart", &Light::_fogStart)
        .Field("fogEnd", &Light::_fogEnd);
}

Vec3 Light::Direction() const {
    return Normalized(GetTransform().Forward());
}

// Static, so it needs no Light or transform: the forward axis of a fixed Euler rotation,
// normalised.
Vec3 Light::DefaultDirection() {
    return Normalized(Forward(Euler(55, 30, 0)));
}

}  // namespace platform
