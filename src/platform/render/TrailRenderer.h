#pragma once
// A ribbon left behind a moving object (a car's tyre marks, a thrown object's streak). While it
// emits, it drops a point each frame the object has moved at least minVertexDistance; points older
// than `time` seconds fade out of the trail. The renderer draws the points, oldest first.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;

class TrailRenderer : public Behaviour {
public:
    struct Point {
        Vec3 position;
        double time;  // game time it was dropped
    };

    TrailRenderer();

    bool Emitting() const { return _emitting; }
    // Stopping leaves the trail to fade; starting again continues from where the object is now.
    void SetEmitting(bool emitting) { _emitting = emitting; }
    float TrailTime() const { return _time; }
    void SetTrailTime(float seconds) { _time = seconds < 0 ? 0 : seconds; }
    // Removes every point (after a jump, so the trail does not streak across the scene).
    void Clear() { _points.clear(); }

    const std::vector<Point>& Points() const { return _points; }
    float StartWidth() const { return _startWidth; }
    float EndWidth() const { return _endWidth; }
    const platform::Color& StartColor() const { return _startColor; }
    const platform::Color& EndColor() const { return _endColor; }

    void LateUpdate() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<TrailRenderer>& t);

private:
    bool _emitting = true;
    float _time = 0.5f;
    float _minVertexDistance = 0.1f;
    float _startWidth = 0.2f;
    float _endWidth = 0;
    platform::Color _startColor;
    platform::Color _endColor = {1, 1, 1, 0};
    std::vector<Point> _points;
};

}  // namespace platform
