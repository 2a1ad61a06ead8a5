/*
 * Keeps three kinds of pointer on their tutorial target: an arrow in the world, a strip along the
 * ground and an arrow on the overlay. ShowTarget switches a pointer to a target or to none, and
 * LateUpdate then follows the target frame by frame, doing nothing while there is none. The two
 * arrows also supply a bobbing tween through CreateTween, which runs on _animatedPointerTransform
 * apart from the following. The vector helpers at the top guard against dividing by a length close
 * to zero.
 */
#include "game/tutorial/TutorialPointers.h"

#include <cmath>

#include "game/foundation/KelvoLogger.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

namespace {

// Lengths up to this count as zero, so no vector is divided by them.
constexpr float kNoDistance = 0.00001f;

// The unit vector from `from` to `to`, or zero when they (nearly) coincide.
platform::Vec3 DirectionTo(platform::Vec3 from, platform::Vec3 to) {
    const platform::Vec3 offset = to - from;
    const float length = glm::length(offset);
    return length <= kNoDistance ? platform::Vec3{0.0f} : offset / length;
}

// Spherical interpolation of two vectors: the direction turns along the great circle while the length
// changes linearly; (nearly) opposite or zero vectors fall back to a straight interpolation.
platform::Vec3 SlerpVector(platform::Vec3 a, platform::Vec3 b, float t) {
    t = platform::Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la <= kNoDistance || lb <= kNoDistance) return platform::Lerp(a, b, t);
    const platform::Vec3 ua = a / la, ub = b / lb;
    const float cosine = platform::Clamp(glm::dot(ua, ub), -1.0f, 1.0f);
    // Near 0 or 180 degrees the sine below approaches zero and the division would blow up. The
    // limit of 0.9995 lies about 1.8 degrees from either end.
    if (cosine > 0.9995f || cosine < -0.9995f) return platform::Lerp(a, b, t);
    const float angle = std::acos(cosine);
    const float s = std::sin(angle);
    // For vectors at a right angle and t = 0.5 both weights are about 0.707, which gives the unit
    // vector halfway between them. Lengths are blended separately: 2 and 4 give 3.
    const platform::Vec3 direction = ua * (std::sin((1 - t) * angle) / s) + ub * (std::sin(t * angle) / s);
    return direction * platform::Lerp(la, lb, t);
}

}  // namespace

// ---- World arrow --------------------------------------------------------------------------------

void TutorialPointerWorldspace::Describe(platform::TypeBuilder<TutorialPointerWorldspace>& t) {
    // _lerpSpeed is limited to 0 to 1 because LateUpdate uses it as the fraction of the way to
    // cover.
    t.Base<AnimatedTutorialPointerBase<TutorialTargetWorldspace>>()
        .Field("_followTransform", &TutorialPointerWorldspace::_followTransform, platform::Required)
        .Field("_distanceFromSourceFar", &TutorialPointerWorldspace::_distanceFromSourceFar)
        .Field("_groundOffsetFar", &TutorialPointerWorldspace::_groundOffsetFar)
        .Field("_lerpSpeed", &TutorialPointerWorldspace::_lerpSpeed,
               platform::FieldRange{.min = 0, .max = 1});
}

// The end point is a fixed local position on the z axis, not an offset from where the arrow
// stands, so its local x and y go to 0 as well. Without an arrow the tween is empty.
platform::Tween TutorialPointerWorldspace::CreateTween() {
    platform::Transform* arrow = _animatedPointerTransform.Get();
    if (!arrow) return {};
    return Bobbing(
        platform::DOLocalMove(*arrow, platform::Vec3{0, 0, 1} * _arrowMoveDistance, _arrowMoveDuration));
}

// Both comparisons are strict, so at exactly the close distance the state stays as it was. With a
// close distance of 5, the arrow turns close at 4.9, stays close at 5 and turns far at 5.1.
void TutorialPointerWorldspace::HandlePerspective(float distance) {
    const TutorialTargetWorldspace* target = LiveTarget();
    if (!target) return;
    if (!_isClose && distance < target->CloseDistance())
        _isClose = true;
    else if (_isClose && distance > target->CloseDistance())
        _isClose = false;
}

void TutorialPointerWorldspace::LateUpdate() {
    const TutorialTargetWorldspace* target = LiveTarget();
    const platform::Transform* follow = _followTransform.Get();
    if (!target || !follow) return;
    const platform::Vec3 source = follow->Position();
    const platform::Vec3 goal = target->Position();
    // Has to run before the branch below, which reads the _isClose it sets.
    HandlePerspective(platform::Distance(source, goal));

    platform::Vec3 goalPosition, goalDirection;
    if (_isClose) {
        // Close by, the arrow hangs at an offset from the target and points straight down at it.
        goalPosition = goal + target->CloseDistanceOffset();
        goalDirection = {0, -1, 0};
    } else {
        const platform::Vec3 dir = DirectionTo(source, goal);
        // Far away, the arrow stays near the followed character and shows the way. From a source
        // at the origin, a goal at (0, 0, 10), a distance of 2 and an offset of (0, 1, 0) place it
        // at (0, 1, 2).
        goalPosition = source + dir * _distanceFromSourceFar + _groundOffsetFar;
        goalDirection = dir;
    }
    platform::Transform& self = GetTransform();
    // Each frame covers the fraction _lerpSpeed of what is left: at 0 the arrow never moves, at 1
    // it arrives at once.
    self.SetPositionAndRotation(
        SlerpVector(self.Position(), goalPosition, _lerpSpeed),
        platform::Slerp(self.Rotation(), platform::LookRotation(goalDirection), _lerpSpeed));
}

// ---- Ground strip -------------------------------------------------------------------------------

void TutorialPointerPath::Describe(platform::TypeBuilder<TutorialPointerPath>& t) {
    t.Base<TutorialPointerBase<TutorialTargetWorldspace>>()
        .Field("_followTransform", &TutorialPointerPath::_followTransform, platform::Required)
        .Field("_pathTransform", &TutorialPointerPath::_pathTransform, platform::Required)
        .Field("_meshTransform", &TutorialPointerPath::_meshTransform)
        .Field("_scaleAdjustMultiplier", &TutorialPointerPath::_scaleAdjustMultiplier)
        .Field("_distanceFromSource", &TutorialPointerPath::_distanceFromSource)
        .Field("_groundOffsetY", &TutorialPointerPath::_groundOffsetY)
        .Field("_pathMaterial", &TutorialPointerPath::_pathMaterial);
}

void TutorialPointerPath::Awake() {
    // Looked up once, as LateUpdate needs it every frame. Despite the field's name, the property
    // is _Scale, and the text must match the one in the shader.
    _materialSpeedParamId = platform::Shader::PropertyToID("_Scale");
}

void TutorialPointerPath::Start() {
    const platform::Transform* mesh = _meshTransform.Get();
    const platform::Vec3 scale = mesh ? mesh->LocalScale() : platform::Vec3{1.0f};
    // A mesh flattened to nothing along z would make the marks infinitely long; keep them unstretched.
    const float aspect = std::abs(scale.z) > kNoDistance ? scale.x / scale.z : 1.0f;
    // Worked out once, so a later change of the mesh's scale has no effect. With an adjustment of
    // 1 and a scale of (2, 1, 4) the aspect is 0.5 and the result 1; without a mesh it is the
    // adjustment itself.
    _scaleMultiplier = _scaleAdjustMultiplier * scale.x * aspect;
}

void TutorialPointerPath::ShowTarget(TutorialTargetWorldspace* target) {
    TutorialPointerBase::ShowTarget(target);
    // LateUpdate stops placing the strip once the target is gone, so an active one would stay
    // lying where it was last put.
    if (platform::Transform* path = _pathTransform.Get()) path->GetSceneObject().SetActive(target != nullptr);
}

void TutorialPointerPath::LateUpdate() {
    const TutorialTargetWorldspace* target = LiveTarget();
    const platform::Transform* follow = _followTransform.Get();
    platform::Transform* path = _pathTransform.Get();
    if (!target || !follow || !path) return;
    const platform::Vec3 source = follow->Position();
    const platform::Vec3 offset = target->Position() - source;
    const float length = glm::length(offset);
    const platform::Vec3 dir = length <= kNoDistance ? platform::Vec3{0.0f} : offset / length;

    const platform::Vec3 scale = path->LocalScale();
    // Only z follows the distance to the target; the strip's width and height stay as set in the
    // scene.
    path->SetLocalScale({scale.x, scale.y, length});
    // Height is left out of the turn, so the strip stays level when the target is higher or lower:
    // a direction of (0.6, 0.8, 0) and a distance of 2 give (1.2, 0, 0).
    const platform::Vec3 flat{dir.x * _distanceFromSource, 0, dir.z * _distanceFromSource};
    path->SetPositionAndRotation(source + dir * _distanceFromSource + platform::Vec3{0, _groundOffsetY, 0},
                                 platform::LookRotation(flat));
    // The strip is stretched by length, so the material gets a factor that grows with it: a length
    // of 6 and a multiplier of 0.5 pass 3.
    if (platform::Renderer* renderer = _pathMaterial.Get())
        renderer->GetMaterial().SetVector(_materialSpeedParamId, {1, length * _scaleMultiplier, 0, 0});
}

// ---- Overlay arrow ------------------------------------------------------------------------------

void TutorialPointerUIElement::Describe(platform::TypeBuilder<TutorialPointerUIElement>& t) {
    t.Base<AnimatedTutorialPointerBase<TutorialTargetUIElement>>();
}

platform::Tween TutorialPointerUIElement::CreateTween() {
    platform::Transform* arrow = _animatedPointerTransform.Get();
    if (!arrow) return {};
    // The overlay places elements by their rectangles, so the bob moves the rectangle.
    if (auto* rect = arrow->GetSceneObject().GetComponent<platform::RectTransform>()) {
        // The tween can outlive the rectangle, so its callbacks hold a reference they can test:
        // once it is empty, reading gives 0 and writing does nothing.
        platform::Ref<platform::RectTransform> r(rect);
        const float from = rect->AnchoredPosition().y;
        return Bobbing(platform::DOFloat(
            *rect, [r] { return r ? r->AnchoredPosition().y : 0.0f; },
            [r](float y) {
                // x is read afresh on every write, so the bob changes y alone and leaves sideways
                // moves intact.
                if (r) r->SetAnchoredPosition({r->AnchoredPosition().x, y});
            },
            from - _arrowMoveDistance, _arrowMoveDuration));
    }
    // Without a rectangle, the same downward bob runs on the local position: from y = 100 with a
    // distance of 20 it goes to 80.
    platform::Vec3 to = arrow->LocalPosition();
    to.y -= _arrowMoveDistance;
    return Bobbing(platform::DOLocalMove(*arrow, to, _arrowMoveDuration));
}

// Gives the pivot's point on the canvas, which LateUpdate compares with the target's position. A
// rectangle at x = 100, 50 wide, with a pivot of 0.5 gives 125.
platform::Vec3 TutorialPointerUIElement::CanvasPosition() const {
    if (const auto* rect = GetSceneObject().GetComponent<platform::RectTransform>()) {
        const platform::Rect r = rect->CanvasRect();
        const platform::Vec2 pivot = rect->Pivot();
        return {r.x + r.width * pivot.x, r.y + r.height * pivot.y, 0};
    }
    return GetTransform().Position();
}

void TutorialPointerUIElement::MoveTo(platform::Vec3 point) {
    auto* rect = GetSceneObject().GetComponent<platform::RectTransform>();
    if (!rect) {
        GetTransform().SetPosition(point);
        return;
    }
    // Where the rectangle's anchors sit on the canvas; the anchored position is the pivot's offset.
    platform::Rect parent{};
    if (const platform::Transform* up = GetTransform().Parent())
        if (const auto* parentRect = up->GetSceneObject().GetComponent<platform::RectTransform>())
            parent = parentRect->CanvasRect();
    // With a parent at x = 0, 1920 wide, and an anchor of 0.5, the anchor lies at 960, so a point
    // at 1000 becomes an anchored x of 40. Without a parent rectangle the anchor is (0, 0) and the
    // point is used as it is. Only AnchorMin is read, which fits a rectangle whose two anchors
    // coincide.
    const platform::Vec2 anchor{parent.x + parent.width * rect->AnchorMin().x,
                                parent.y + parent.height * rect->AnchorMin().y};
    rect->SetAnchoredPosition(platform::Vec2{point.x, point.y} - anchor);
}

// Placed at once instead of waiting for the next LateUpdate, so the arrow does not first appear at
// its previous spot.
void TutorialPointerUIElement::ShowTarget(TutorialTargetUIElement* target) {
    AnimatedTutorialPointerBase::ShowTarget(target);
    if (target) MoveTo(target->Position() + target->PointerPositionOffset());
}

void TutorialPointerUIElement::LateUpdate() {
    const TutorialTargetUIElement* target = LiveTarget();
    if (!target) return;
    const platform::Vec3 goal = target->Position();
    // Measured before MoveTo, from where the pointer stands now; afterwards it would give the
    // direction from the new spot instead.
    const platform::Vec3 dir = DirectionTo(CanvasPosition(), goal);
    MoveTo(goal + target->PointerPositionOffset());
    // The overlay draws its arrow upright; the turn is kept for what reads the pointer's axes.
    GetTransform().SetRotation(platform::FromToRotation({0, 1, 0}, dir));
}
