/*
 * Samples cubic segments into a polyline and answers distance queries on it. The setters only
 * store values; Path compares them and the object's placement with those of the last sampling and
 * calls Sample on a difference. Sample builds points in local space, moves them to world space and
 * hands them to SetPoints. That fills two parallel arrays, the points and their running distances,
 * which the queries search and interpolate.
 */
#include "platform/paths/BezierPath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

namespace {
// Never more samples than this per segment, however small the spacing: a typo in the spacing must
// not stall the game.
constexpr int kMaxStepsPerSegment = 256;
// Points closer than this are one point of a path.
constexpr float kSamePoint = 1e-6f;

Vec3 Cubic(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}
}  // namespace

// ---- VertexPath ---------------------------------------------------------------------------------

void VertexPath::SetPoints(std::vector<Vec3> points) {
    _points.clear();
    _cumulative.clear();
    for (const Vec3& p : points) {
        // Measured from the last point kept, not the last one given, so tiny steps are dropped
        // only until they lead kSamePoint away from it.
        if (!_points.empty() && Distance(_points.back(), p) < kSamePoint) continue;
        _cumulative.push_back(_points.empty() ? 0.f : _cumulative.back() + Distance(_points.back(), p));
        _points.push_back(p);
    }
}

// Needs at least two points, since size() - 2 would wrap around below that; the callers check
// first. With running distances 0, 2, 5, a distance of 2 gives segment 1, and 5 gives index 2, cut
// back to 1.
size_t VertexPath::SegmentAt(float distance) const {
    // The last point whose distance is at most `distance`, kept one short of the end.
    auto it = std::upper_bound(_cumulative.begin(), _cumulative.end(), distance);
    size_t i = it == _cumulative.begin() ? 0 : static_cast<size_t>(it - _cumulative.begin()) - 1;
    return std::min(i, _points.size() - 2);
}

Vec3 VertexPath::GetPointAtDistance(float distance) const {
    if (_points.empty()) return Vec3{0};
    if (_points.size() == 1 || std::isnan(distance)) return _points.front();
    const float d = Clamp(distance, 0.0f, Length());
    const size_t i = SegmentAt(d);
    const float span = _cumulative[i + 1] - _cumulative[i];
    // With running distances 0, 2, 5 and d = 3.5, the segment is 1 and t = 1.5 / 3 = 0.5.
    const float t = span > 0 ? (d - _cumulative[i]) / span : 0;
    return LerpUnclamped(_points[i], _points[i + 1], Clamp01(t));
}

Vec3 VertexPath::GetDirectionAtDistance(float distance) const {
    if (_points.size() < 2) return {0, 0, 1};
    const float d = std::isnan(distance) ? 0.f : Clamp(distance, 0.0f, Length());
    const size_t i = SegmentAt(d);
    return Normalized(_points[i + 1] - _points[i]);
}

float VertexPath::GetClosestDistanceAlongPath(Vec3 point) const {
    if (_points.size() < 2) return 0;
    float best = 0;
    float bestDist2 = kInfinity;
    for (size_t i = 0; i + 1 < _points.size(); ++i) {
        const Vec3 a = _points[i];
        const Vec3 ab = _points[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        // Projects the point onto the segment and clamps to its ends: with a at the origin, ab =
        // (4, 0, 0) and point (3, 2, 0), t = 12 / 16 = 0.75.
        const float t = len2 > 0 ? Clamp01(glm::dot(point - a, ab) / len2) : 0.f;
        const Vec3 onSegment = a + ab * t;
        const Vec3 off = point - onSegment;
        const float dist2 = glm::dot(off, off);
        // Strictly less, so equally near places resolve to the earliest one along the path.
        if (dist2 < bestDist2) {
            bestDist2 = dist2;
            best = _cumulative[i] + (_cumulative[i + 1] - _cumulative[i]) * t;
        }
    }
    return best;
}

// ---- BezierPath ---------------------------------------------------------------------------------

void BezierPath::Describe(TypeBuilder<BezierPath>& t) {
    t.Field("anchors", &BezierPath::_anchors)
        .Field("controls", &BezierPath::_controls)
        .Field("closed", &BezierPath::_closed)
        .Field("spacing", &BezierPath::_spacing)
        // Fewer than two distinct anchors make a path of no length: whatever is laid along it (a queue
        // line, a glide) piles up on one point.
        .Validate([](const BezierPath& path, Validation& v) {
            const std::vector<Vec3>& anchors = path._anchors;
            // Comparing with the first anchor is enough: if none differs from it, they count as
            // one point however many there are.
            const bool twoDistinct = std::any_of(anchors.begin(), anchors.end(), [&](const Vec3& a) {
                return Distance(a, anchors.front()) >= kSamePoint;
            });
            if (!twoDistinct)
                v.Error("anchors", "a path needs at least two distinct points, found " +
                                       std::to_string(anchors.empty() ? 0 : 1));
        });
}

void BezierPath::SetAnchors(std::vector<Vec3> anchors) {
    _anchors = std::move(anchors);
}
void BezierPath::SetControls(std::vector<Vec3> controls) {
    _controls = std::move(controls);
    _warnedControls = false;
}
void BezierPath::SetClosed(bool closed) {
    _closed = closed;
}
void BezierPath::SetSpacing(float spacing) {
    _spacing = spacing;
}

const VertexPath& BezierPath::Path() const {
    // Compared rather than flagged: loading and copying write the fields directly, and the object
    // may move.
    const glm::mat4& placement = GetTransform().LocalToWorld();
    if (!_sampled || placement != _sampledWith || _anchors != _sampledAnchors ||
        _controls != _sampledControls || _closed != _sampledClosed || _spacing != _sampledSpacing)
        Sample();
    return _path;
}

void BezierPath::Sample() const {
    const Transform& t = GetTransform();
    _sampledWith = t.LocalToWorld();
    _sampledAnchors = _anchors;
    _sampledControls = _controls;
    _sampledClosed = _closed;
    _sampledSpacing = _spacing;
    _sampled = true;

    const size_t n = _anchors.size();
    std::vector<Vec3> local;
    if (n < 2) {
        if (n == 1) local.push_back(_anchors[0]);
    } else {
        const size_t segments = _closed ? n : n - 1;
        // Three anchors need 4 controls when open and 6 when closed, because the closing segment
        // needs its pair too.
        const bool ownControls = _controls.size() == segments * 2;
        if (!_controls.empty() && !ownControls && !_warnedControls) {
            log::Warn("path on '{}': {} control points for {} segments (two each); drawn smooth instead",
                      GetSceneObject().Name(), _controls.size(), segments);
            _warnedControls = true;
        }
        auto anchor = [&](long i) {
            const long count = static_cast<long>(n);
            // Adding count keeps a negative index in range: with 3 anchors, -1 becomes (-1 + 3) %
            // 3 = 2.
            if (_closed) return _anchors[static_cast<size_t>(((i % count) + count) % count)];
            return _anchors[static_cast<size_t>(std::clamp(i, 0L, count - 1))];
        };
        const float spacing = _spacing > 0 && !std::isnan(_spacing) ? _spacing : 0.1f;
        for (size_t s = 0; s < segments; ++s) {
            const long i = static_cast<long>(s);
            const Vec3 a = anchor(i), d = anchor(i + 1);
            Vec3 b, c;
            if (ownControls) {
                b = _controls[2 * s];
                c = _controls[2 * s + 1];
            } else {
                // Catmull-Rom tangents: the curve passes through the anchors without kinks.
                b = a + (d - anchor(i - 1)) / 6.0f;
                // For anchors at 0, 6 and 12 on a line, an open path's first segment gets b = 0 +
                // (6 - 0) / 6 = 1 and c = 6 - (12 - 0) / 6 = 4; the start anchor stands in for the
                // one before it.
                c = d - (anchor(i + 2) - a) / 6.0f;
            }
            // The control polygon is never shorter than the curve, so it gives a cheap upper
            // estimate: length 1 with spacing 0.3 makes ceil(3.33) = 4 steps.
            const float hull = Distance(a, b) + Distance(b, c) + Distance(c, d);
            const int steps = std::clamp(static_cast<int>(std::ceil(hull / spacing)), 1, kMaxStepsPerSegment);
            // Later segments start on the previous one's last sample, so only the first adds its
            // start.
            if (s == 0) local.push_back(a);
            for (int k = 1; k <= steps; ++k)
                local.push_back(Cubic(a, b, c, d, static_cast<float>(k) / steps));
        }
    }
    // Placement is applied after sampling, so the spacing ignores the object's scale, while the
    // distances SetPoints measures are in world units.
    for (Vec3& p : local) p = t.TransformPoint(p);
    _path.SetPoints(std::move(local));
}

}  // namespace platform
