#pragma once
// Paths the game lays things along: queue lines, glide paths, the tutorial strip. A BezierPath is a
// chain of cubic Bezier segments through anchor points, written in its object's local space; its
// VertexPath is the curve sampled into a polyline in world space, which answers the questions the
// game asks: length, point and direction at a distance (clamped to the ends), and the distance along
// the path closest to a point.
//
//   {"type": "BezierPath", "anchors": [[0, 0, 0], [0, 0, 5], [4, 0, 8]], "spacing": 0.1}
//
// Without "controls" the curve runs smoothly through the anchors (each anchor's tangent points from
// the anchor before it to the one after it). With them, two control points per segment: the first
// leaves the segment's start anchor, the second arrives at its end anchor.
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;

class VertexPath {
public:
    VertexPath() = default;
    explicit VertexPath(std::vector<Vec3> points) { SetPoints(std::move(points)); }
    // Consecutive duplicates are dropped; a single point is a path of length 0.
    void SetPoints(std::vector<Vec3> points);

    float Length() const { return _cumulative.empty() ? 0.f : _cumulative.back(); }
    Vec3 GetPointAtDistance(float distance) const;
    // Unit length; +Z for a path without length.
    Vec3 GetDirectionAtDistance(float distance) const;
    float GetClosestDistanceAlongPath(Vec3 point) const;

    const std::vector<Vec3>& Points() const { return _points; }

private:
    size_t SegmentAt(float distance) const;  // index of the segment's first point

    std::vector<Vec3> _points;
    std::vector<float> _cumulative;  // distance from the start to each point
};

class BezierPath : public Behaviour {
public:
    const std::vector<Vec3>& Anchors() const { return _anchors; }
    void SetAnchors(std::vector<Vec3> anchors);
    const std::vector<Vec3>& Controls() const { return _controls; }
    // Two per segment, or none for the smooth curve; any other count is ignored with a warning.
    void SetControls(std::vector<Vec3> controls);
    bool Closed() const { return _closed; }
    void SetClosed(bool closed);
    // The longest step between samples, in local units.
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing);

    // Sampled again when the anchors, controls or the object's placement changed since last time.
    const VertexPath& Path() const;

    // Shorthands for the same questions on Path().
    float Length() const { return Path().Length(); }
    Vec3 GetPointAtDistance(float d) const { return Path().GetPointAtDistance(d); }
    Vec3 GetDirectionAtDistance(float d) const { return Path().GetDirectionAtDistance(d); }
    float GetClosestDistanceAlongPath(Vec3 p) const { return Path().GetClosestDistanceAlongPath(p); }

    static void Describe(TypeBuilder<BezierPath>& t);

private:
    void Sample() const;

    std::vector<Vec3> _anchors;
    std::vector<Vec3> _controls;
    bool _closed = false;
    float _spacing = 0.1f;

    mutable VertexPath _path;
    mutable glm::mat4 _sampledWith{0.0f};
    mutable std::vector<Vec3> _sampledAnchors, _sampledControls;
    mutable bool _sampledClosed = false;
    mutable float _sampledSpacing = 0;
    mutable bool _sampled = false;
    mutable bool _warnedControls = false;
};

}  // namespace platform
