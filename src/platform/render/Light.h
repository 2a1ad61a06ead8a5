#pragma once
// The sun of a scene: one directional light, shining along its object's forward direction, with
// the soft shadows it casts, the sky and ground colours of the ambient light, and an optional
// distance fog in the camera's background colour. A scene without one gets a warm afternoon sun
// from behind the player's left shoulder.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;

class Light : public Behaviour {
public:
    const platform::Color& GetColor() const { return _color; }
    void SetColor(const platform::Color& c) { _color = c; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i < 0 ? 0 : i; }
    // 0: no shadows, 1: shadowed ground gets only the ambient light.
    float ShadowStrength() const { return _shadowStrength; }
    void SetShadowStrength(float s) { _shadowStrength = Clamp01(s); }
    const platform::Color& SkyColor() const { return _skyColor; }
    const platform::Color& GroundColor() const { return _groundColor; }
    bool Fog() const { return _fog; }
    void SetFog(bool on) { _fog = on; }
    float FogStart() const { return _fogStart; }
    float FogEnd() const { return _fogEnd; }

    // The light shines along this (world space, unit length).
    Vec3 Direction() const;
    // The direction of the default sun, when the scene has no light.
    static Vec3 DefaultDirection();

    static void Describe(TypeBuilder<Light>& t);

private:
    platform::Color _color{1.0f, 0.96f, 0.88f, 1};
    float _intensity = 0.72f;
    float _shadowStrength = 0.7f;
    platform::Color _skyColor{0.46f, 0.5f, 0.58f, 1};
    platform::Color _groundColor{0.3f, 0.27f, 0.26f, 1};
    bool _fog = false;
    float _fogStart = 30;
    float _fogEnd = 90;
};

}  // namespace platform
