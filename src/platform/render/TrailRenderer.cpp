#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

namespace {
// Enough for a second of points at 60 frames per second, so a trail does not allocate as it grows.
constexpr size_t kReservedPoints = 64;
}  // namespace

TrailRenderer::TrailRenderer() {
    _points.reserve(kReservedPoints);
}

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
    t.Field("emitting", &TrailRenderer::_emitting)
        .Field("time", &TrailRenderer::_time)
        .Field("minVertexDistance", &TrailRenderer::_minVertexDistance)
        .Field("startWidth", &TrailRenderer::_startWidth)
        .Field("endWidth", &TrailRenderer::_endWidth)
        .Field("startColor", &TrailRenderer::_startColor)
        .Field("endColor", &TrailRenderer::_endColor)
        .Operation("Clear", &TrailRenderer::Clear)
        .Operation("SetEmitting", &TrailRenderer::SetEmitting);
}

void TrailRenderer::LateUpdate() {
    const double now = Time::GameTimeDouble();
    const double oldest = now - _time;
    auto firstKept =
        std::find_if(_points.begin(), _points.end(), [oldest](const Point& p) { return p.time >= oldest; });
    _points.erase(_points.begin(), firstKept);
    if (!_emitting) return;
    const Vec3 here = GetTransform().Position();
    if (_points.empty() || Distance(_points.back().position, here) >= _minVertexDistance)
        _points.push_back({here, now});
}

void TrailRenderer::OnDisable() {
    // A pooled object that comes back elsewhere must not draw a streak from where it was.
    _points.clear();
}

}  // namespace platform
